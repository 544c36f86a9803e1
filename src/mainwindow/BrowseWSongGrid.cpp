// The song grid's fills from table Songs, from the cache of all lists and from a folder's song
// files, and the menu items of the folder views. User-interface
// thread; in timer mode 0 the tick shares it, so a long fill lets the timers run every few
// hundred songs. The grid's songs are swapped in whole at the end of a fill.
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "app/App.h"
#include "app/ViewFlags.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SkinPictures.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/Twips.h"
#include "platform/Dialogs.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongGridModel.h"
#include "songdb/SongDatabase.h"

namespace {


// Timer mode 0 ticks on this thread: let its timers run, but no input, which could start
// another fill or act on a half-filled list.
std::function<void()> KeepTicking(App& app) {
  if (app.settings().MTTaskMidiEngine != 0) return {};
  return [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
}

// The shape of a fill of database songs.
songgrid::GridShape ShapeOf(App& app, size_t songs) {
  return songgrid::ShapeFor(songs, app.settings().PosSlist, app.options().songGridLayout().RowsPerColumn);
}

// Puts a fill into the grid: its shape, one model reset, the layout's column width and row height,
// the first cell current and the view at the top left.
void ShowSongs(App& app, std::vector<SongCell>&& songs, const songgrid::GridShape& shape, uint8_t list,
               SongFillLook look = {}) {
  const Settings& s = app.settings();
  Mainw& main = app.mainw();
  SongGridView& grid = *main.MSfilesGrid;
  const SongGridLayout& layout = app.options().songGridLayout();
  PlaylistState& playlist = app.playlist();
  SongGridModel& model = SongModelOf(app);
  model.SetKaraokeIcon(app.skin().KaraokeIcon);
  playlist.SongGrid.Redim(layout.RowsPerColumn, layout.ColumnCount);
  model.Refill(std::move(songs), shape.rows, shape.columns, app.playlist().OrderCodeOf(list), look);
  grid.horizontalHeader()->setDefaultSectionSize(std::max(1, PixelsX(main, s.SlistWidth)));
  grid.verticalHeader()->setDefaultSectionSize(std::max(1, PixelsY(main, layout.RowHeight)));
  grid.setCurrentIndex(model.index(0, 0));
  grid.horizontalScrollBar()->setValue(0);
  grid.verticalScrollBar()->setValue(0);
}

std::unique_ptr<platform::SqlDatabase> OpenWorking(App& app, std::string* error) {
  return platform::SqlDatabase::Open(DataBaseW::percDATABASE(app), platform::SqlDatabase::Mode::Existing, error);
}

// The grid keeps the list it showed; the status label says why the new one is not there.
void ShowFillFailure(App& app, const std::string& reason) {
  if (app.MainwLoaded())
    app.mainw().ShowStatus("The song list could not be read: " +
                           (reason.empty() ? std::string("the database cannot be read") : reason));
}

// The most songs a fill may place: 120,000, and never more than the layout's capacities.
size_t FillLimit(App& app) {
  const SongGridLayout& layout = app.options().songGridLayout();
  SongGridArray capacity;
  capacity.Redim(layout.RowsPerColumn, layout.ColumnCount);
  const int32_t rows = app.settings().PosSlist == 1 ? layout.RowsPerColumn : capacity.RowBound;
  return std::min(songgrid::kMaxSongs, capacity.Capacity(rows));
}

bool Contains(const std::string& value, const std::string& text) {
  return text.empty() || QString::fromStdString(value).contains(QString::fromStdString(text), Qt::CaseInsensitive);
}

}  // namespace

SongGridModel& SongModelOf(App& app) {
  SongGridView& grid = *app.mainw().MSfilesGrid;
  if (auto* model = qobject_cast<SongGridModel*>(grid.model())) return *model;
  auto* model = new SongGridModel(app.playlist(), app.settings(), &grid);
  grid.setModel(model);
  return *model;
}

void BrowseW::AggiornaFilesDaDB(uint8_t list, const std::string& interpreter, const std::string& author,
                                const std::string& title, std::optional<int64_t> id) {
  PlaylistState& playlist = app_.playlist();
  playlist.SongListEmpty = 0;
  const songgrid::SongListFilters filters{interpreter, author, title, id};
  const auto query = songgrid::BuildSongListQuery(list, app_.playlist().OrderCodeOf(list), app_.settings().ListOrder, filters,
                                                  app_.viewFlags().twinDeckShown);
  std::vector<SongCell> songs;
  std::string reason;
  auto db = query ? OpenWorking(app_, &reason) : nullptr;
  const bool read = db && songgrid::ReadSongs(*db, *query, songgrid::CellTextOptions::From(app_.settings(), app_.playlist().OrderCodeOf(list)),
                                              FillLimit(app_), songs, *fillBuffers_, KeepTicking(app_));
  if (db && !read) reason = db->LastError();
  db.reset();
  if (!read || songs.empty()) {
    playlist.SongListEmpty = -1;
    if (query && !read) ShowFillFailure(app_, reason);
    return;
  }
  const songgrid::GridShape shape = ShapeOf(app_, songs.size());
  ShowSongs(app_, std::move(songs), shape, list);
}

void BrowseW::AggiornaFilesDaDB_ALL(uint8_t list, const std::string& interpreter, const std::string& author,
                                    const std::string& title) {
  PlaylistState& playlist = app_.playlist();
  playlist.SongListEmpty = 0;
  if (list < 1 || list > AllListsCache::kLists) {
    playlist.SongListEmpty = -1;
    return;
  }
  std::vector<SongCell>& cached = playlist.ListsCache.Lists[list];
  cached.clear();
  const auto query = songgrid::BuildSongListQuery(list, app_.playlist().OrderCodeOf(list), app_.settings().ListOrder,
                                                  {interpreter, author, title, {}}, false);
  // The start-up check reports a missing database once; the forty lists say nothing more.
  const std::string path = JoinPath(app_.folders().Database(), SongDatabase::kWorkingFileName);
  auto db = query && app_.utility().FileExists(path)
                ? platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, nullptr)
                : nullptr;
  const bool read = db && songgrid::ReadSongs(*db, *query, songgrid::CellTextOptions::From(app_.settings(), app_.playlist().OrderCodeOf(list)),
                                              songgrid::kMaxSongs, cached, *fillBuffers_);
  cached.shrink_to_fit();
  if (!read || cached.empty()) playlist.SongListEmpty = -1;
}

// Lists shown from the cache keep its order; a title filter is applied here, while the
// interpreter and author, which the cache does not keep, are searched in the database.
void BrowseW::AggiornaFilesPushed(uint8_t list, const std::string& interpreter, const std::string& author,
                                  const std::string& title) {
  PlaylistState& playlist = app_.playlist();
  if (!interpreter.empty() || !author.empty()) {
    AggiornaFilesDaDB(list, interpreter, author, title);
    return;
  }
  playlist.SongListEmpty = 0;
  const size_t limit = FillLimit(app_);
  std::vector<SongCell> songs;
  auto take = [&](const std::vector<SongCell>& from) {
    for (const SongCell& cell : from) {
      if (songs.size() >= limit) return;
      if (Contains(cell.title, title)) songs.push_back(cell);
    }
  };
  if (list == songgrid::kWholeDatabase) {
    for (int n = 1; n <= AllListsCache::kLists; ++n) take(playlist.ListsCache.Lists[size_t(n)]);
  } else if (list >= 1 && list <= AllListsCache::kLists) {
    take(playlist.ListsCache.Lists[list]);
  }
  if (songs.empty()) {
    playlist.SongListEmpty = -1;
    return;
  }
  const songgrid::GridShape shape = ShapeOf(app_, songs.size());
  ShowSongs(app_, std::move(songs), shape, list);
}

void BrowseW::Aggiornafiles(const std::string& folder, uint8_t list) {
  File1.Path = folder;
  if (!File1.Refresh()) {
    const std::string text = "'" + folder + "'Invalid directory. Choose valid directory.";
    app_.dialogs().Message("Error!", text, platform::MsgIcon::Information, platform::MsgButtons::Ok);
    // Reset in memory only: the next saving of the settings writes it.
    Settings& s = app_.settings();
    if (list == songgrid::kFolderList1) s.DefaultFolder = app_.ProgramFolder();
    if (list == songgrid::kFolderList2) s.DefaultFolder2 = app_.ProgramFolder();
    app_.mainw().OpenBrws(list);
    return;
  }
  if (File1.List.empty()) return;
  std::vector<SongCell> songs = songgrid::FolderCells(folder, File1.List);
  const songgrid::GridShape shape = songgrid::FolderShapeFor(File1.List.size(), songs.size(), app_.settings().PosSlist,
                                                             app_.options().songGridLayout().RowsPerColumn);
  ShowSongs(app_, std::move(songs), shape, list, {true, list == songgrid::kDemoSongs});
}

void BrowseW::aggiornaF10() {
  const F10ListArray& queue = app_.playlist().F10List;
  const size_t count = size_t(std::max(queue.Count, 0));
  std::vector<SongCell> songs(queue.Entries.begin(), queue.Entries.begin() + std::ptrdiff_t(count));
  // The queue and its file keep a CD+G entry's .cdg; the grid plays the MP3 of the same name.
  for (SongCell& cell : songs) songgrid::PointCdgAtMp3(cell);
  // One empty cell follows the last entry and ends the list; the grid ends with its column.
  const int32_t rows = std::max(app_.options().songGridLayout().RowsPerColumn, 1);
  const songgrid::GridShape shape = app_.settings().PosSlist == 1
                                        ? songgrid::GridShape{rows, int32_t(count / size_t(rows)) + 1}
                                        : songgrid::GridShape{int32_t(count) + 1, 1};
  ShowSongs(app_, std::move(songs), shape, 10, {true, false});
}

void BrowseW::WireFolderCommands() {
  const auto pick = [this](uint8_t list) {
    return [this, list](int) {
      if (app_.MainwLoaded()) app_.mainw().OpenBrws(list);
    };
  };
  const auto show = [this](uint8_t list) {
    return [this, list](int) {
      if (app_.MainwLoaded()) app_.mainw().OpenSongList(list);
    };
  };
  commands_[QStringLiteral("PopF11")] = pick(songgrid::kFolderList1);
  commands_[QStringLiteral("popMenuF11")] = pick(songgrid::kFolderList1);
  commands_[QStringLiteral("PopF12")] = pick(songgrid::kFolderList2);
  commands_[QStringLiteral("popMenuF12")] = pick(songgrid::kFolderList2);
  commands_[QStringLiteral("popSongDemo")] = show(songgrid::kDemoSongs);
}
