// Moving a song by hand from the song-cell menu: the pick, the release within the play queue or
// between database lists, and the two items' captions and states as the menu opens.
// User-interface thread.
#include <QAction>
#include <QItemSelectionModel>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/App.h"
#include "app/Settings.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/Dialogs.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridFill.h"
#include "playlist/SongGridModel.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
constexpr uint8_t kQueue = 10;
constexpr uint8_t kOrdineOrderCode = 11;
constexpr int kTextPick = 595;
constexpr int kTextRelease = 596;

struct Cell {
  int row = 0;
  int column = 0;
};

// The text of the order a list is shown in, as the release's ORDINE arithmetic understands it.
std::string OrderTextOf(App& app, uint8_t list) {
  const uint8_t code = app.playlist().OrderCodeOf(list);
  if (code == 0) return app.settings().ListOrder;
  return code == kOrdineOrderCode ? "ORDINE" : std::string();
}

Cell CurrentCell(App& app) {
  const QModelIndex at = app.mainw().MSfilesGrid->currentIndex();
  return {at.row(), at.column()};
}

// The queue fills the grid column by column in the column layout; the others have one column.
int64_t QueuePosition(App& app, const Cell& cell) {
  if (app.settings().PosSlist != 1) return cell.row;
  return int64_t(cell.column) * SongModelOf(app).rowCount() + cell.row;
}

// The far end of the selection that holds the current cell: the current cell is one corner of
// the selected block, the end is the opposite one.
Cell SelectionEnd(App& app) {
  SongGridView& grid = *app.mainw().MSfilesGrid;
  const QModelIndex at = grid.currentIndex();
  Cell end{at.row(), at.column()};
  if (!grid.selectionModel()) return end;
  for (const QItemSelectionRange& range : grid.selectionModel()->selection()) {
    if (!range.contains(at)) continue;
    end.row = at.row() == range.top() ? range.bottom() : range.top();
    end.column = at.column() == range.left() ? range.right() : range.left();
    break;
  }
  return end;
}

// The cell before the selection's end, counting column by column; none at the first cell.
std::optional<Cell> PreviousCell(App& app) {
  const Cell end = SelectionEnd(app);
  if (end.row >= 1) return Cell{end.row - 1, end.column};
  if (end.column >= 1) return Cell{SongModelOf(app).rowCount() - 1, end.column - 1};
  return std::nullopt;
}

void Say(App& app, const std::string& text, platform::MsgIcon icon) {
  app.dialogs().Message(kAppTitle, text, icon, platform::MsgButtons::Ok);
}

// A song's ORDINE; nothing when the ID is not exactly one row or the value is null.
std::optional<float> OrdineOf(platform::SqlDatabase& db, int32_t id, bool& failed) {
  if (id == 0 || failed) return std::nullopt;
  const auto rows = db.Query("SELECT Ordine FROM Songs WHERE ID = ?", {int64_t(id)});
  if (!rows) {
    failed = true;
    return std::nullopt;
  }
  if (rows->RecordCount() != 1 || platform::DbIsNull(rows->Field(0))) return std::nullopt;
  return float(platform::DbReal(rows->Field(0)));
}

// The value that puts a song between its new neighbours; computed in single precision, so many
// releases into the same gap end on equal values.
std::optional<float> NewOrdine(std::optional<float> previous, std::optional<float> target) {
  if (previous && target) return (*previous + *target) / 2.0f;
  if (previous) return *previous + 1.0f;
  if (target) return *target - 1.0f;
  return std::nullopt;
}

// Both changes or neither: a song never lands in the new list with its old ORDINE.
bool StoreRelease(platform::SqlDatabase& db, int32_t id, uint8_t list, float ordine) {
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started()) return false;
  const bool stored = songgrid::IsSongList(list) ? db.Execute("UPDATE Songs SET Songlist = ?, Ordine = ? WHERE ID = ?",
                                            {int64_t(list), double(ordine), int64_t(id)})
                               : db.Execute("UPDATE Songs SET Ordine = ? WHERE ID = ?", {double(ordine), int64_t(id)});
  return stored && transaction.Commit();
}

// The list read afresh with the view where it was, then the moved song made the current cell.
void ShowReleasedList(App& app, const Cell& remembered, int32_t movedId) {
  PlaylistState& playlist = app.playlist();
  Mainw& main = app.mainw();
  const uint8_t shown = playlist.SongListNumber;
  playlist.SongListNumber = 0;
  main.OpenSongList(shown);
  SongGridView& grid = *main.MSfilesGrid;
  SongGridModel& model = SongModelOf(app);
  const int columns = model.columnCount();
  const int column = remembered.column >= columns ? columns - 1 : remembered.column;
  grid.setCurrentIndex(model.index(std::min(remembered.row, model.rowCount() - 1), column));
  grid.ScrollToTopLeft(remembered.row, remembered.column > 1 ? remembered.column - 1 : 0);
  for (int c = 0; c <= columns; ++c) {
    for (int r = 0; r <= grid.currentIndex().row(); ++r) {
      if (playlist.SongGrid.At(r, c).id != movedId) continue;
      grid.setCurrentIndex(model.index(r, c));
      break;
    }
  }
}

}  // namespace

void BrowseW::SetPickReleaseItems() {
  const PlaylistState& playlist = app_.playlist();
  QAction& pick = *Item(QStringLiteral("PopPick"));
  QAction& release = *Item(QStringLiteral("PopRelease"));
  const uint8_t shown = playlist.SongListNumber;
  const Cell at = CurrentCell(app_);
  const std::string pickCaption = app_.LangText(kTextPick) + playlist.SongGrid.At(at.row, at.column).title;
  if (shown > 40 || app_.settings().PushSlists) {
    pick.setEnabled(false);
    release.setEnabled(false);
  } else if (Picked.Any()) {
    // A pick already made leaves the pick item as the last opening left it.
    pick.setText(QString::fromStdString(pickCaption));
    release.setText(QString::fromStdString(app_.LangText(kTextRelease) + Picked.title + " (list " +
                                           std::to_string(Picked.list) + ")"));
    // Songs move within the queue or between database lists, never from one to the other.
    release.setEnabled((shown == kQueue) == (Picked.list == kQueue));
  } else {
    pick.setText(QString::fromStdString(pickCaption));
    pick.setEnabled(true);
    release.setText(QString::fromStdString(app_.LangText(kTextRelease)));
    release.setEnabled(false);
  }
  // A release places the song by ORDINE, which only a list sorted by it shows.
  if (shown != kQueue && OrderTextOf(app_, shown) != "ORDINE") {
    pick.setEnabled(false);
    release.setEnabled(false);
  }
}

void BrowseW::PopPick_Click() {
  const PlaylistState& playlist = app_.playlist();
  const Cell at = CurrentCell(app_);
  const SongCell& cell = playlist.SongGrid.At(at.row, at.column);
  Picked = {};
  if (playlist.SongListNumber == kQueue) {
    const int64_t position = QueuePosition(app_, at);
    if (position < 0 || position >= playlist.F10List.Count) return;
    Picked = {int32_t(position), cell.title, kQueue};
    return;
  }
  // An empty cell has ID 0, which leaves nothing picked.
  if (cell.id != 0) Picked = {cell.id, cell.title, playlist.SongListNumber};
}

void BrowseW::PopRelease_Click() {
  if (!Picked.Any()) return;
  PlaylistState& playlist = app_.playlist();
  const Cell at = CurrentCell(app_);
  if (Picked.list == kQueue) {
    F10ListArray& queue = playlist.F10List;
    const int64_t target = QueuePosition(app_, at);
    if (target < 0 || target > queue.Count - 1) {
      Say(app_, "Cannot release here", platform::MsgIcon::Information);
      return;
    }
    // The queue may have changed since the pick: a position that no longer holds the picked
    // song would move another one.
    const int64_t from = Picked.ID;
    if (from >= queue.Count || queue.Entries[size_t(from)].title != Picked.title) {
      Say(app_, "Cannot release here", platform::MsgIcon::Information);
      Picked = {};
      return;
    }
    const auto first = queue.Entries.begin();
    if (from < target) std::rotate(first + from, first + from + 1, first + target + 1);
    else std::rotate(first + target, first + from, first + from + 1);
    aggiornaF10();
  } else {
    const SongCell& targetSong = playlist.SongGrid.At(at.row, at.column);
    const std::optional<Cell> previous = PreviousCell(app_);
    const int32_t previousId = previous ? playlist.SongGrid.At(previous->row, previous->column).id : 0;
    std::string error;
    auto db = platform::SqlDatabase::Open(DataBaseW::percDATABASE(app_), platform::SqlDatabase::Mode::Existing, &error);
    if (!db) {
      Say(app_, error, platform::MsgIcon::Critical);
      return;
    }
    bool failed = false;
    const std::optional<float> t = OrdineOf(*db, targetSong.id, failed);
    const std::optional<float> q = OrdineOf(*db, previousId, failed);
    if (failed) {
      Say(app_, db->LastError(), platform::MsgIcon::Critical);
      return;
    }
    const std::optional<float> ordine = NewOrdine(q, t);
    if (!ordine) {
      Say(app_, "Cannot Place Item here", platform::MsgIcon::None);
      return;
    }
    if (!StoreRelease(*db, Picked.ID, playlist.SongListNumber, *ordine)) {
      Say(app_, db->LastError(), platform::MsgIcon::Critical);
      return;
    }
    db.reset();
    ShowReleasedList(app_, at, Picked.ID);
  }
  Picked = {};
  app_.mainw().MatchSelectionToCurrentCell();
}
