// The plug-in instrument's editor window as the Tools menu opens it: the tests' sine bundle's
// X11 editor inside the window at the size it asks for, closed with the window. The editor
// needs an X server: under xvfb-run with -platform xcb; offscreen only the window is checked.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/InstrumentHost.h"
#include "mainwindow/BrowseW.h"
#include "support/EventLoop.h"
#include "support/TestPaths.h"
#include "synth/VstiEngine.h"
#include "synth/windows/VSTcontainer.h"

namespace {

constexpr QRgb kEditorColour = 0x2E8B57;  // the sine editor's own
constexpr int kStream = 13;

class VstiEditor : public VstiEngine {
 protected:
  void TearDown() override {
    ::unsetenv("LYRAVOX_SINE_EDITOR_SIZE");
    AppFixture::TearDown();
  }
  VSTcontainer* Window() { return VSTcontainer::Current(&app().browseW()); }
  // "Display VSTi" of the Tools menu, with the editor asking for `size`.
  VSTcontainer* Display(const char* size) {
    ::setenv("LYRAVOX_SINE_EDITOR_SIZE", size, 1);
    EXPECT_TRUE(Start(SineBundleDir()));
    app().browseW().Item(QStringLiteral("popVsti"))->trigger();
    return Window();
  }
  // What the X screen shows at a point of the window's inside.
  static QRgb ScreenAt(const QWidget& w, QPoint at) {
    const QPoint global = w.mapToGlobal(at);
    const QImage shot = w.screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return shot.pixel(0, 0) & 0xFFFFFF;
  }
};

TEST(VstiWindow, TheWindowTakesTheEditorsSizeWithItsFrameOrFallsBackTo640By480) {
  struct Case {
    int width, height;
    double twipsWidth, twipsHeight;
  };
  const Case cases[] = {
      {1000, 700, 15045, 10800},  // the editor's own size with the frame
      {100, 50, 640 * 15, 480 * 15},  // 1545 x 1050: too small
      {1100, 700, 640 * 15, 480 * 15},  // 16545 wide: over 15360
      {1000, 800, 640 * 15, 480 * 15},  // 12300 high: over 11520
      {0, 0, 640 * 15, 480 * 15},  // an editor that told no size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const VSTcontainer::WindowTwips size = VSTcontainer::SizeForEditor(c.width, c.height, 15, 15);
    EXPECT_EQ(size.width, c.twipsWidth);
    EXPECT_EQ(size.height, c.twipsHeight);
  }
}

TEST_F(VstiEditor, DisplayVstiShowsTheEditorInsideTheWindowAtItsSizeAndClosingClosesIt) {
  struct Case {
    const char* editor;
    QSize inside;    // the window without its frame and caption
    QPoint outside;  // a point of the window the editor does not cover, or (-1, -1)
  };
  const Case cases[] = {
      {"1000x700", {1000, 700}, {-1, -1}},
      {"100x50", {637, 460}, {300, 300}},  // too small: 640 x 480 with the frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    VSTcontainer* w = Display(c.editor);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "VSTi");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
      EXPECT_FALSE(w->EditorShown());
      EXPECT_EQ(w->size(), QSize(637, 460)) << "no editor: the window falls back to 640 x 480";
      w->close();
      GTEST_SKIP() << "the editor is an X11 window: run this test under xvfb-run with -platform xcb";
    }
    EXPECT_TRUE(w->EditorShown());
    EXPECT_TRUE(app().instrumentHost().EditorOpen(kStream));
    EXPECT_TRUE(w->IdleTimer->isActive()) << "the editor's idle call runs on the window's timer";
    EXPECT_EQ(w->size(), c.inside);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ScreenAt(*w, {10, 10}) == kEditorColour; }))
        << std::hex << ScreenAt(*w, {10, 10});
    EXPECT_EQ(ScreenAt(*w, {c.inside.width() - 10, c.inside.height() - 10}) == kEditorColour, c.outside.x() < 0);
    if (c.outside.x() >= 0) EXPECT_EQ(ScreenAt(*w, c.outside), 0u) << "black around the editor";
    w->close();
    EXPECT_FALSE(app().instrumentHost().EditorOpen(kStream));
    EXPECT_TRUE(ProcessEventsUntil([&] { return Window() == nullptr; }));
  }
}

}  // namespace
