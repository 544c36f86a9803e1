// Resizing pictures, and the please-wait window.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QScreen>

#include "app/ResizeSTDPIC.h"
#include "app/Utility.h"
#include "mainwindow/WaitingW.h"
#include "support/AppFixture.h"

namespace {

// A 16 x 16 icon: transparent on the left half, opaque red on the right.
QImage HalfTransparentIcon() {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) icon.setPixelColor(x, y, Qt::red);
  return icon;
}

// A 1000 x 500 bitmap: blue left half, green right half, a white top row.
QImage TwoColourBitmap() {
  QImage bitmap(1000, 500, QImage::Format_RGB32);
  bitmap.fill(Qt::blue);
  for (int y = 0; y < 500; ++y)
    for (int x = 500; x < 1000; ++x) bitmap.setPixelColor(x, y, Qt::green);
  for (int x = 0; x < 1000; ++x) bitmap.setPixelColor(x, 0, Qt::white);
  return bitmap;
}

struct RefusedCase {
  const char* name;
  QImage picture;
  int width, height;
};

TEST(ResizePicture, EmptyPictureOrNoSizeLeavesThePictureAsItWas) {
  const RefusedCase cases[] = {
      {"width 0", TwoColourBitmap(), 0, 250},
      {"height 0", TwoColourBitmap(), 500, 0},
      {"negative width", HalfTransparentIcon(), -48, 48},
      {"no picture", QImage(), 500, 250},
  };
  for (const RefusedCase& c : cases) {
    QImage picture = c.picture;
    EXPECT_FALSE(ResizeSTDPIC::ResizePicture(picture, c.width, c.height)) << c.name;
    EXPECT_EQ(picture, c.picture) << c.name;
  }
}

TEST(ResizePicture, BitmapIsStretchedWholeIntoTheNewSize) {
  QImage picture = TwoColourBitmap();
  ASSERT_TRUE(ResizeSTDPIC::ResizePicture(picture, 500, 250));
  EXPECT_EQ(picture.size(), QSize(500, 250));
  EXPECT_FALSE(picture.hasAlphaChannel());
  // The whole source: its left half in the left half, its right half in the right half.
  EXPECT_EQ(picture.pixelColor(100, 125), QColor(Qt::blue));
  EXPECT_EQ(picture.pixelColor(400, 125), QColor(Qt::green));
  EXPECT_GT(picture.pixelColor(100, 0).red(), 100);  // the white top row, blended with blue
}

TEST(ResizePicture, IconStaysAnIconWithItsTransparentPartsTransparent) {
  QImage picture = HalfTransparentIcon();
  ASSERT_TRUE(ResizeSTDPIC::ResizePicture(picture, 48, 48));
  EXPECT_EQ(picture.size(), QSize(48, 48));
  EXPECT_TRUE(picture.hasAlphaChannel());
  EXPECT_EQ(picture.pixelColor(5, 24).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(42, 24), QColor(Qt::red));
  // No dark fringe: where the two halves meet the colour stays red, only less opaque.
  const QColor edge = picture.pixelColor(24, 24);
  if (edge.alpha() > 0) {
    EXPECT_EQ(edge.red(), 255);
  }
}

TEST(ResizePicture, IndexedPictureWithTransparencyKeepsIt) {
  QImage gif(8, 8, QImage::Format_Indexed8);
  gif.setColorTable({qRgba(0, 0, 0, 0), qRgba(0, 0, 255, 255)});
  gif.fill(0);
  for (int x = 4; x < 8; ++x)
    for (int y = 0; y < 8; ++y) gif.setPixel(x, y, 1);
  ASSERT_TRUE(ResizeSTDPIC::ResizePicture(gif, 32, 32));
  EXPECT_EQ(gif.pixelColor(2, 16).alpha(), 0);
  EXPECT_EQ(gif.pixelColor(30, 16), QColor(Qt::blue));
}

class WaitingWindow : public AppFixture {};

TEST_F(WaitingWindow, ShowsItsTextsAndOnlyChangesThemWhileShown) {
  Utility& utility = app().utility();
  utility.ShowWaitingWindow("Download online catalogue", "Download online catalogue 12 %", 0);
  ASSERT_TRUE(app().WaitingWLoaded());
  WaitingW* window = &app().waitingW();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->TITLE->text().toStdString(), "Download online catalogue");
  EXPECT_EQ(window->SUBTITLE->text().toStdString(), "Download online catalogue 12 %");
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(124, 146, 165));
  EXPECT_EQ(window->geometry().center(), window->screen()->geometry().center());
  // The texts are painted at once, without the event loop.
  const QImage shot = window->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(window->width() / 2, window->height() - 5)), QColor(124, 146, 165));

  utility.ShowWaitingWindow("Download online catalogue", "Download online catalogue 98 %", 0);
  EXPECT_EQ(&app().waitingW(), window);  // the same window, new texts
  EXPECT_EQ(window->SUBTITLE->text().toStdString(), "Download online catalogue 98 %");

  utility.ShowWaitingWindow("ignored", "ignored", 1);  // neither a close nor a show
  ASSERT_TRUE(app().WaitingWLoaded());
  EXPECT_EQ(window->SUBTITLE->text().toStdString(), "Download online catalogue 98 %");

  utility.ShowWaitingWindow("ignored", "ignored", -1);
  EXPECT_FALSE(app().WaitingWLoaded());
  utility.ShowWaitingWindow("", "", -1);  // closing a closed window is nothing
  EXPECT_FALSE(app().WaitingWLoaded());
}

}  // namespace
