// The picture level bar: the cover's length in whole hundredths of the picture, its direction,
// and what a resize or a value out of range leaves.
#include <gtest/gtest.h>

#include <QWidget>

#include "mainwindow/ProgressControl.h"
#include "mainwindow/Twips.h"

namespace {

// A bar of this size in twips (the test screen has 15 twips to the pixel).
class Bar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_DOUBLE_EQ(TwipsPerPixelY(host), 15.0);
    host.resize(200, 200);
    host.show();
  }
  ProgressControl& Make(int widthTwips, int heightTwips) {
    bar.resize(widthTwips / 15, heightTwips / 15);
    return bar;
  }
  QWidget host;
  ProgressControl bar{&host, "ProgressControl1"};
};

TEST_F(Bar, UprightCoverShortensInWholeHundredthsOfThePicture) {
  struct Case {
    int heightTwips;
    uint8_t position;
    double cover;
  };
  const Case cases[] = {
      {1185, 0, 1200},   // 11.85 rounds to 12: all of the picture covered
      {1140, 0, 1100},   // 11.4 rounds to 11: a strip of 40 twips shows at the bottom
      {1185, 100, 0},    // the whole picture
      {1185, 25, 900},
      {1050, 50, 500},   // 10.5 rounds to the even 10
      {1650, 50, 800},   // 16.5 rounds to the even 16
  };
  for (const Case& c : cases) {
    ProgressControl& p = Make(225, c.heightTwips);
    EXPECT_TRUE(p.SetPosition(c.position));
    EXPECT_EQ(p.Position(), c.position);
    EXPECT_DOUBLE_EQ(p.CoverHeightTwips(), c.cover) << c.heightTwips << " at " << int(c.position);
  }
}

TEST_F(Bar, LyingCoverSlidesRightAndOtherDirectionsChangeNothing) {
  ProgressControl& p = Make(255, 1185);
  p.SetHorientation(ProgressControl::kHorizontal);
  EXPECT_DOUBLE_EQ(p.CoverLeftTwips(), 30) << "a new direction shows position 10";
  p.SetPosition(50);
  EXPECT_DOUBLE_EQ(p.CoverLeftTwips(), 150);

  p.SetHorientation(ProgressControl::kVertical);
  p.SetPosition(40);
  const double cover = p.CoverHeightTwips();
  p.SetHorientation(2);
  EXPECT_EQ(p.Horientation(), 2);
  EXPECT_DOUBLE_EQ(p.CoverHeightTwips(), cover);
  p.SetPosition(90);
  EXPECT_DOUBLE_EQ(p.CoverHeightTwips(), cover) << "no position is drawn in an unknown direction";
  EXPECT_EQ(p.Position(), 90);
}

TEST_F(Bar, ResizeKeepsTheCoverAndAnUprightPositionPastTheTopFails) {
  ProgressControl& p = Make(225, 1185);
  p.SetPosition(60);
  EXPECT_DOUBLE_EQ(p.CoverHeightTwips(), 480);
  Make(225, 600);
  EXPECT_DOUBLE_EQ(p.CoverHeightTwips(), 480) << "kept until the next position";
  p.SetPosition(60);
  EXPECT_DOUBLE_EQ(p.CoverHeightTwips(), 240);

  EXPECT_FALSE(p.SetPosition(101));
  EXPECT_EQ(p.Position(), 101);
  EXPECT_DOUBLE_EQ(p.CoverHeightTwips(), 240);
}

}  // namespace
