// The cache of all song lists and the count of the grid's songs. User-interface thread.
#include <QLabel>
#include <QTimer>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/PaintNow.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"

namespace {
constexpr int kTextPreloading = 408;
}  // namespace

// The main window is disabled meanwhile and the status label counts the lists; a list that
// cannot be read stays empty and the next one is read.
void Utility::LoadAllSongLists() {
  Mainw& main = app_.mainw();
  main.setEnabled(false);
  AllListsCache& cache = app_.playlist().ListsCache;
  cache.Clear();
  // At start the layout comes before the database window reads the lists' order codes.
  if (!app_.DataBaseWLoaded()) DataBaseW::AddSongListName(app_);
  main.LabelSave->show();
  for (uint8_t n = 1; n <= AllListsCache::kLists; ++n) {
    main.LabelSave->setText(QString::fromStdString(app_.LangText(kTextPreloading) + std::to_string(n) + "/40"));
    PaintNow(*main.LabelSave);
    app_.browseW().AggiornaFilesDaDB_ALL(n);
  }
  cache.Built = true;
  main.setEnabled(true);
  main.TimerNotify->start();
}

// Visits R rows of every column the grid holds and allocates nothing; a cell outside the
// grid reads as empty.
int32_t Utility::CountSongCells() const {
  const Settings& s = app_.settings();
  const SongGridArray& grid = app_.playlist().SongGrid;
  return booking::CountSongCells(grid, booking::RowsPerColumn(s.PosSlist, grid.GridRows, s.RowsSlist));
}
