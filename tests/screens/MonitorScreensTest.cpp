// The karaoke monitor on a machine with two screens: its first show puts it, without a border,
// over the screen the main window is not on; a song that stops, in each layout, leaves the
// idle look alone on that screen. Runs on a real X server with two screens (see
// tests/CMakeLists.txt); with fewer screens it skips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "support/AppFixture.h"
#include "support/MonitorPlay.h"

namespace {

// The X server maps a shown window a moment later; Qt learns of it through its events. Bounded
// at 2 s of real time: this waits on the server, not on a timer of the program.
void WaitUntilExposed(QWidget& window) {
  const QDeadlineTimer deadline(2000);
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class MonitorScreens : public AppFixture {
 protected:
  MonitorScreens() {
    InstallProgramFolders();
    app().options().SetDefaultOptions();
    app().mainw();
  }
};

TEST_F(MonitorScreens, FirstShowCoversTheOtherScreenWithoutABorder) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2)
    GTEST_SKIP() << "needs two screens, the platform \"" << QGuiApplication::platformName().toStdString()
                 << "\" has " << screens.size();
  Mainw& main = app().mainw();
  // A window cannot move between X screens once shown: the screen comes first.
  main.setScreen(screens[0]);
  main.show();
  WaitUntilExposed(main);

  app().browseW().KaraMon_Click();
  KarMonitor& monitor = app().karMonitor();
  WaitUntilExposed(monitor);

  ASSERT_TRUE(monitor.isVisible());
  EXPECT_EQ(monitor.screen(), screens[1]);
  EXPECT_EQ(monitor.windowHandle()->screen(), screens[1]) << "the native window is on the second X screen";
  EXPECT_EQ(screens[1]->geometry(), QRect(0, 0, 1280, 720));
  EXPECT_EQ(monitor.geometry(), screens[1]->geometry());
  EXPECT_TRUE(monitor.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(main.screen(), screens[0]);
  EXPECT_EQ(main.windowHandle()->screen(), screens[0]);
}

// Demo songs played with the main window on the first screen and the monitor on the second.
class MonitorScreenSongs : public MonitorPlay {
 protected:
  void SetUp() override {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "needs two screens, there are " << screens.size();
    W().setScreen(screens[0]);
    W().show();
    WaitUntilExposed(W());
    ASSERT_TRUE(ShowMonitor());
    WaitUntilExposed(Mon());
    ASSERT_EQ(Mon().windowHandle()->screen(), screens[1]);
  }
};

TEST_F(MonitorScreenSongs, AfterAStopOrTheEndInEachLayoutTheSecondScreenShowsTheIdleLookAlone) {
  const std::pair<uint8_t, const char*> layouts[] = {{1, "classic"}, {2, "modern"}, {3, "reading"}, {4, "zoom"}};
  for (const auto& [mode, name] : layouts) {
    for (const SongStop& stop : Stops()) {
      SCOPED_TRACE(std::string(name) + ", " + stop.how);
      S().KaraokeMonitorMode = mode;
      PlayDemo("Frere Jacques.kar");
      for (int step = 0; step < 10; ++step) PlayOn(400);
      const Seen playing = Look();
      ASSERT_GT(playing.drawn, 200) << "the layout's lines are on the second screen";
      EXPECT_EQ(playing.stale, 0) << "lyrics drawn but not on the second screen";
      stop.stop(*this);
      EXPECT_FALSE(Mon().ImageLogo->isHidden());
      EXPECT_EQ(Look().drawn, 0) << "pixels of the song's lyrics stay around the idle logo";
      if (HasFailure()) return;
    }
  }
}

}  // namespace
