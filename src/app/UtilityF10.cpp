// The play queue (song list 10): adding, deleting and emptying, and its .f10list files through
// the dialog layer. User-interface thread.
#include <algorithm>
#include <span>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "platform/Dialogs.h"
#include "playlist/F10ListFile.h"
#include "playlist/SongGridFill.h"

namespace {

constexpr int kErrorTitle = 112;    // "Error!"
constexpr int kWarningTitle = 115;  // "Warning!"
constexpr int kInvalidFile = 157;   // "*  - Invalid file"
constexpr int kOverwrite = 217;     // "Existing file, overwrite?"
constexpr uint8_t kQueueList = 10;
constexpr const char* kFilter = "Lyravox F10 List  (*.f10list)|*.f10list";

// The media explorer, while it shows, holds the song grid's place.
bool QueueShown(App& app) {
  return app.MainwLoaded() && app.playlist().SongListNumber == kQueueList && !app.viewFlags().explorerShown;
}

// A file added by its path: titled by its name, its type the path's last three characters as
// they stand.
SongCell EntryFromPath(const std::string& path) {
  SongCell cell;
  cell.title = Utility::FileNameFromPath(path, false);
  cell.path = path;
  cell.type = path.substr(path.size() > 3 ? path.size() - 3 : 0);
  return cell;
}

// While list 10 is shown, the grid is filled from the queue again and the current cell stays
// where it was, as the top-left cell, its text colour the selection's.
void RefreshShownQueue(App& app) {
  if (!QueueShown(app)) return;
  Mainw& main = app.mainw();
  SongGridView& grid = *main.MSfilesGrid;
  const QModelIndex at = grid.currentIndex();
  const int row = std::max(at.row(), 0);
  const int column = std::max(at.column(), 0);
  const bool hidden = grid.isHidden();
  grid.hide();
  app.browseW().aggiornaF10();
  grid.setVisible(!hidden);
  grid.ScrollToTopLeft(row, column);
  grid.setCurrentIndex(grid.model()->index(row, column));
  main.MatchSelectionToCurrentCell();
  if (grid.isVisible()) grid.setFocus();
}

}  // namespace

void Utility::AddToF10List(const std::string& path) {
  PlaylistState& playlist = app_.playlist();
  F10ListArray& queue = playlist.F10List;
  if (queue.Count < F10ListArray::kAddLimit) {
    if (!path.empty()) {
      queue.Entries[size_t(queue.Count++)] = EntryFromPath(path);
    } else if (app_.MainwLoaded()) {
      const QModelIndex at = app_.mainw().MSfilesGrid->currentIndex();
      const SongCell& cell = playlist.SongGrid.At(at.row(), at.column());
      if (!cell.title.empty()) queue.Entries[size_t(queue.Count++)] = cell;
    }
  }
  RefreshShownQueue(app_);
}

void Utility::DeleteFromF10List() {
  if (!app_.MainwLoaded()) return;
  const QModelIndex at = app_.mainw().MSfilesGrid->currentIndex();
  F10ListArray& queue = app_.playlist().F10List;
  if (at.isValid() && !at.data().toString().isEmpty()) {
    // The queue fills the grid column by column, "RowsSlist" to a column; the one-column
    // layouts have only column 0.
    const int64_t k = at.row() + int64_t(at.column()) * app_.settings().RowsSlist;
    if (k >= 0 && k < queue.Count) {
      const auto first = queue.Entries.begin();
      std::move(first + k + 1, first + queue.Count, first + k);
      queue.Entries[size_t(--queue.Count)] = {};
    }
  }
  RefreshShownQueue(app_);
}

void Utility::ClearF10List() {
  F10ListArray& queue = app_.playlist().F10List;
  std::fill(queue.Entries.begin(), queue.Entries.end(), SongCell{});
  queue.Count = 0;
  // The grid's cells go with the queue, so nothing of it can be played from the grid.
  if (QueueShown(app_)) app_.browseW().aggiornaF10();
}

bool Utility::ReadF10ListFile(const std::string& path) {
  std::vector<SongCell> read;
  if (!f10list::Read(path, read)) {
    app_.dialogs().Error(app_.LangText(kErrorTitle), app_.LangText(kInvalidFile));
    return false;
  }
  F10ListArray& queue = app_.playlist().F10List;
  queue.Count = int32_t(read.size());
  std::move(read.begin(), read.end(), queue.Entries.begin());
  std::fill(queue.Entries.begin() + queue.Count, queue.Entries.end(), SongCell{});
  return true;
}

bool Utility::WriteF10ListFile(const std::string& path) {
  const F10ListArray& queue = app_.playlist().F10List;
  if (f10list::Write(path, std::span(queue.Entries.data(), size_t(queue.Count)))) return true;
  app_.dialogs().Error(app_.LangText(kErrorTitle), "File access error.\r\nCannot save : " + path);
  return false;
}

void Utility::LoadF10ListFile() {
  const auto chosen = app_.dialogs().OpenFile(std::string(), std::string(), platform::ToolkitFilter(kFilter));
  if (!chosen) return;
  if (!chosen->empty()) ReadF10ListFile(*chosen);
  // Shown afresh even when list 10 is already shown.
  app_.playlist().SongListNumber = 0;
  if (app_.MainwLoaded()) app_.mainw().OpenSongList(kQueueList);
}

void Utility::SaveF10ListFile() {
  const auto chosen = app_.dialogs().SaveFile(std::string(), JoinPath(app_.folders().User(), "My_F10"),
                                              platform::ToolkitFilter(kFilter));
  if (!chosen || chosen->empty()) return;
  if (FileExists(*chosen) &&
      app_.dialogs().Message(app_.LangText(kWarningTitle), app_.LangText(kOverwrite), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  WriteF10ListFile(*chosen);
}
