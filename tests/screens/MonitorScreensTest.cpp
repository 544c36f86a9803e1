// The karaoke monitor on a machine with two screens: its first show puts it, without a border,
// over the screen the main window is not on. Runs on a real X server with two screens (see
// tests/CMakeLists.txt); with fewer screens it skips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "support/AppFixture.h"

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

}  // namespace
