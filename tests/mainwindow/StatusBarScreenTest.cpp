// What the status bar shows, read from the window's own pixels (the backing store the screen is
// drawn from): a status message about a file deep in folders, and the selected song that stands
// in place of the playing title while the song grid has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "WindowSong.h"
#include "app/App.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/StatusLabel.h"
#include "monitor/KarMonitor.h"
#include "sequencer/MidiEngine.h"
#include "support/EventLoop.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

class StatusBarScreen : public WindowSong {
 protected:
  void SetUp() override {
    W().setWindowState(Qt::WindowNoState);
    W().show();
    Lay(1280, 800);
  }

  void Lay(int width, int height) {
    W().resize(width, height);
    W().Form_Resize();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Screen().size() == W().size(); }));
  }

  // The window as the screen shows it: what the last paints left in its backing store.
  QImage Screen() {
    QBackingStore* store = W().backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
    return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
  }

  // Where a control of the window lies on the window.
  QRect OnWindow(const QWidget& control) { return QRect(control.mapTo(&W(), QPoint(0, 0)), control.size()); }

  // The first and last columns of `area` (window pixels) that hold a pixel of `colour`, or
  // {-1, -1} when none does; columns count from the area's left edge.
  std::pair<int, int> InkColumns(const QRect& area, const QColor& colour) {
    const QImage screen = Screen();
    std::pair<int, int> ink{-1, -1};
    for (int x = 0; x < area.width(); ++x)
      for (int y = 0; y < area.height(); ++y) {
        const QColor seen = screen.pixelColor(area.left() + x, area.top() + y);
        const int distance = std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
                             std::abs(seen.blue() - colour.blue());
        if (distance > 48) continue;
        if (ink.first < 0) ink.first = x;
        ink.second = x;
        break;
      }
    return ink;
  }
};

// A message about a file deep in folders, as the loader leaves it: the path loses letters from
// its middle, the reason after it stays whole, and the line ends inside the label at both ends.
TEST_F(StatusBarScreen, LongPathIsShortenedInItsMiddleAndTheReasonStaysWhole) {
  const fs::path source =
      fs::path(SharedTestDataDir()) / "midi" / "jazz-soft-test-midi-files" / "test-not-a-midi-file.mid";
  if (!fs::exists(source)) GTEST_SKIP() << "no test data at " << source;
  const fs::path folder = fs::path(songs.path()) / "songs-sorted-by-decade" / "the-nineteen-seventies" /
                          "disco-and-dance-floor-classics" / "requested-twice";
  fs::create_directories(folder);
  const fs::path file = folder / source.filename();
  fs::copy_file(source, file);
  const QString reason = QStringLiteral(" - The file is not a MIDI file.");

  EXPECT_FALSE(M().OpenSong(file.string(), false, false));
  QLabel& status = *W().LabelSave;
  ASSERT_EQ(status.text(), QString::fromStdString(file.string()) + reason) << "the caption keeps the whole text";
  ASSERT_GT(status.fontMetrics().horizontalAdvance(status.text()), status.width()) << "a path too long to fit";

  const QRect area = OnWindow(status);
  const QColor text = status.palette().color(status.foregroundRole());
  ASSERT_TRUE(ProcessEventsUntil([&] { return InkColumns(area, text).first >= 0; }));
  const auto [first, last] = InkColumns(area, text);
  EXPECT_GE(first, 3) << "the line starts inside the label";
  EXPECT_LE(last, area.width() - 4) << "the line ends inside the label";

  const auto* fitting = dynamic_cast<const StatusLabel*>(&status);
  ASSERT_NE(fitting, nullptr);
  const QString shown = fitting->ShownText();
  EXPECT_TRUE(shown.endsWith(QStringLiteral(".mid") + reason)) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(QString::fromStdString(file.string()).left(8))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_NEAR(last - first + 1, status.fontMetrics().horizontalAdvance(shown), 4) << "what is drawn is that line";
}

// While the song grid has the focus the selected song stands in place of the playing title on
// its black field: one title, at every window size, also when the selected song is the playing
// one and the focus has come back to the grid after the karaoke monitor covered the window.
TEST_F(StatusBarScreen, SelectedSongCoversThePlayingTitle) {
  Open(home() + "/demosongs/Frere Jacques.kar");
  ASSERT_FALSE(W().LabelCurrent->text().isEmpty());
  BrowseW& menus = app().browseW();
  menus.RunCommand(QStringLiteral("popSongDemo"), -1);
  struct Case {
    const char* name;
    int row;  // of the demo songs; row 0 is the playing song
    bool monitorCovered;
  };
  const Case cases[] = {{"another song", 1, false}, {"the playing song, after the monitor", 0, true}};
  for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", " + c.name);
      Lay(size.width(), size.height());
      QApplication::setActiveWindow(&W());
      SongGridView& grid = *W().MSfilesGrid;
      grid.setFocus();
      grid.setCurrentIndex(grid.model()->index(c.row, 0));
      if (c.monitorCovered) {
        menus.RunCommand(QStringLiteral("KaraMon"), -1);
        ASSERT_TRUE(app().karMonitor().isVisible());
        menus.RunCommand(QStringLiteral("KaraMon"), -1);
        QApplication::setActiveWindow(&W());
      }
      ASSERT_TRUE(W().LbList->isVisible());
      ASSERT_FALSE(W().LbList->text().isEmpty());

      QApplication::processEvents();
      const QRect field = OnWindow(*W().LbList) & W().rect();
      const QImage screen = Screen();
      int coloured = 0;
      int lit = 0;
      for (int y = field.top(); y <= field.bottom(); ++y)
        for (int x = field.left(); x <= field.right(); ++x) {
          const QColor p = screen.pixelColor(x, y);
          const int spread = std::max({p.red(), p.green(), p.blue()}) - std::min({p.red(), p.green(), p.blue()});
          if (spread > 10) ++coloured;
          if (p.lightness() > 160) ++lit;
        }
      EXPECT_GT(lit, 0) << "the selected song's letters";
      EXPECT_EQ(coloured, 0) << "only white letters on black: no bar behind, no playing title through it";
    }
    W().Picture1->setFocus();
    EXPECT_FALSE(W().LbList->isVisible()) << "the playing title comes back";
  }
}

}  // namespace
