// The follower players of the second video path: which are built, their transport, state,
// release, placement and their restart at the end.
#include <gtest/gtest.h>

#include "audio/DX_VIDEO.h"
#include "video/VideoFixture.h"

using platform::VideoRect;
using platform::VideoState;

// Opens the followers on recording players and reads back what each was asked, so no film is
// decoded and ffmpeg is not needed. Open asks for both followers, which leaves the choice to the
// settings and to view.monitorShown; a test sets these first, as they are read when the players
// are built. MainGraph and MonitorGraph are looked up again after each Open rather than kept.
class VideoGraphs : public VideoFixture {
 protected:
  std::string Clip() {
    const std::string path = File("clip.mp4");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("a film", f);
    std::fclose(f);
    return path;
  }
  bool Open(const std::string& path) { return Dx().OpenVideoGraphs(path, &view.picture, &view.monitor, true, true); }
};

// Each round opens over the players of the one before. The second leaves a monitor follower and
// the third expects none, so a build has to drop what it does not build again. The last round
// builds neither and still succeeds.
TEST_F(VideoGraphs, WhichFollowersAreBuiltFollowsTheSettingsAndTheMonitor) {
  const std::string path = Clip();
  struct Case {
    bool onlyExternal, noMonitorVideo, monitorShown;
    bool main, monitor;
  };
  const Case cases[] = {
      {false, true, true, true, false},   // the default: never a monitor player
      {false, false, true, true, true},
      {false, false, false, true, false},  // the monitor is not shown
      {true, false, true, false, true},
      {true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.onlyExternal << c.noMonitorVideo << c.monitorShown);
    S().OnlyEXTvideo = c.onlyExternal;
    S().NonNint2ndVideo = c.noMonitorVideo;
    view.monitorShown = c.monitorShown;
    EXPECT_TRUE(Open(path));
    EXPECT_EQ(Dx().state().main.open, c.main);
    EXPECT_EQ(Dx().state().monitor.open, c.monitor);
    if (c.main) {
      EXPECT_EQ(MainGraph()->owner(), &view.picture);
    }
    if (c.monitor) {
      EXPECT_EQ(MonitorGraph()->owner(), &view.monitor);
      EXPECT_EQ(MonitorGraph()->Placement(), (VideoRect{0, 0, 640, 480}));
      EXPECT_TRUE(MonitorGraph()->Muted());
    }
  }
}

// The top is 12% and the height 76% of the picture's height, each rounded to the nearest pixel:
// for 768, 583.68 becomes 584, where cutting off the fraction would give 583.
TEST_F(VideoGraphs, TheMainFollowerLeavesTwelvePercentBandsAboveAndBelow) {
  struct Case {
    int width, height;
    VideoRect place;
  };
  const Case cases[] = {
      {800, 600, {0, 72, 800, 456}},
      {1024, 768, {0, 92, 1024, 584}},  // 92.16 and 583.68
      {640, 125, {0, 15, 640, 95}},     // 15 and 95 exactly
      {300, 225, {0, 27, 300, 171}},    // 27 and 171
      {100, 50, {0, 6, 100, 38}},       // 6 and 38
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(DX_VIDEO::MainGraphPlace(c.width, c.height), c.place);
  }
  view.picture.resize(800, 600);
  ASSERT_TRUE(Open(Clip()));
  EXPECT_EQ(MainGraph()->Placement(), (VideoRect{0, 72, 800, 456}));
}

TEST_F(VideoGraphs, AFailedBuildReleasesBothAndAnEmptyPathFails) {
  S().NonNint2ndVideo = false;
  view.monitorShown = true;
  const std::string path = Clip();
  ASSERT_TRUE(Open(path));
  // The good Open before the loop gives the empty path two live followers to release. The missing
  // file then starts with nothing open and must leave nothing half built.
  for (const std::string& bad : {std::string(), File("gone.mp4")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Open(bad));
    EXPECT_FALSE(Dx().state().main.open);
    EXPECT_FALSE(Dx().state().monitor.open);
    EXPECT_TRUE(players().Live().empty());
    EXPECT_EQ(Dx().GetVideoGraphState(), 0);
  }
}

TEST_F(VideoGraphs, TransportAndStateReachTheChosenOpenFollowers) {
  S().NonNint2ndVideo = false;
  view.monitorShown = true;
  ASSERT_TRUE(Open(Clip()));
  // The time goes in as milliseconds and reaches the player as seconds, 90500 becoming 90.5.
  Dx().PlayVideoGraphsFrom(true, false, 90500);
  EXPECT_EQ(MainGraph()->State(), VideoState::Running);
  EXPECT_DOUBLE_EQ(MainGraph()->Position(), 90.5);
  EXPECT_EQ(MonitorGraph()->State(), VideoState::Stopped);
  EXPECT_EQ(Dx().GetVideoGraphState(), 2);
  Dx().RunVideoGraphs(false, true);
  Dx().SeekVideoGraphs(90500, true, true);
  EXPECT_DOUBLE_EQ(MonitorGraph()->Position(), 90.5);
  Dx().StopVideoGraphs(true, false);
  // With both open, the state is the main follower's: 0 once it stops, though the monitor's still
  // runs.
  EXPECT_EQ(Dx().GetVideoGraphState(), 0);
  EXPECT_EQ(MonitorGraph()->State(), VideoState::Running);
  Dx().ReleaseVideoGraphs();
  EXPECT_TRUE(players().Live().empty());
  EXPECT_EQ(Dx().GetVideoGraphState(), 0);
  // Nothing open: every call is skipped.
  Dx().PlayVideoGraphsFrom(true, true, 0);
  Dx().SeekVideoGraphs(1000, true, true);
  EXPECT_EQ(Dx().GetVideoGraphState(), 0);
}

TEST_F(VideoGraphs, TheNotifyingFollowerStartsAgainAtItsEnd) {
  const std::string path = Clip();
  struct Case {
    bool onlyExternal;
    bool mainEnds;  // else the monitor's
    bool restarts;
  };
  const Case cases[] = {
      {false, true, true},    // the main player notifies and restarts
      {false, false, false},  // the monitor's stops on its last picture
      {true, false, true},    // without a main player the monitor's notifies
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.onlyExternal << c.mainEnds);
    S().OnlyEXTvideo = c.onlyExternal;
    S().NonNint2ndVideo = false;
    view.monitorShown = true;
    ASSERT_TRUE(Open(path));
    Dx().PlayVideoGraphsFrom(true, true, 0);
    // In the third case no main player exists, so the main flag passed above has nothing to act
    // on. The length is set before End because a follower that does not restart must stand at 12
    // seconds.
    platform::RecordingVideoPlayer* ending = c.mainEnds ? MainGraph() : MonitorGraph();
    ending->SetLength(12.0);
    ending->End();
    EXPECT_DOUBLE_EQ(ending->Position(), c.restarts ? 0.0 : 12.0);
    EXPECT_EQ(ending->State(), VideoState::Running);
  }
}

TEST_F(VideoGraphs, ResizingPlacesThePictureAndOnlyAVisibleFollower) {
  ASSERT_TRUE(Open(Clip()));
  view.window.resize(1000, 500);
  // A hidden follower keeps the place it got from the 180 x 270 picture, where 32.4 became 32 and
  // 205.2 became 205. The picture itself still takes the window's size.
  MainGraph()->SetPictureVisible(false);
  Dx().ResizeVideoWindows(1);
  EXPECT_EQ(view.picture.geometry(), QRect(0, 0, 1000, 500));
  EXPECT_EQ(MainGraph()->Placement(), (VideoRect{0, 32, 180, 205}));  // as built from 180 x 270
  MainGraph()->SetPictureVisible(true);
  Dx().ResizeVideoWindows(1);
  EXPECT_EQ(MainGraph()->Placement(), (VideoRect{0, 60, 1000, 380}));
  view.window.resize(800, 600);
  // With 3 the main picture is left alone and keeps 1000 x 500, although the window is now 800 x
  // 600.
  Dx().ResizeVideoWindows(3);
  EXPECT_EQ(view.picture.geometry(), QRect(0, 0, 1000, 500));
}
