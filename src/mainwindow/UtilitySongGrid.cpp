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
#include "playlist/SongFinder.h"

namespace {

constexpr int kTextPreloading = 408;

songfinder::GridShape ShownListShape(App& app) {
  const Settings& s = app.settings();
  const PlaylistState& lists = app.playlist();
  return {booking::RowsPerColumn(s.PosSlist, lists.SongGrid.GridRows, s.RowsSlist), lists.ShownListColumns};
}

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

std::string Utility::FindFirstLetter(int16_t character, int32_t column, int32_t row) const {
  return songfinder::FindFirstLetter(app_.playlist().SongGrid, ShownListShape(app_), character,
                                     app_.settings().SongListInterprPos, column, row);
}

std::string Utility::FindTitlePrefix(const std::string& typed, int32_t column, int32_t row) const {
  return songfinder::FindTitlePrefix(app_.playlist().SongGrid, ShownListShape(app_), typed, column, row);
}

std::string Utility::FindTitleAnywhere(const std::string& typed, int32_t column, int32_t row) const {
  return songfinder::FindTitleAnywhere(app_.playlist().SongGrid, ShownListShape(app_), typed, column, row);
}

std::string Utility::SearchListTitles(const std::string& text, int32_t column, int32_t row) const {
  return songfinder::SearchListTitles(app_.playlist().SongGrid, ShownListShape(app_), text, column, row);
}
