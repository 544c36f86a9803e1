// The database window's deletes: songs out of the database by the selection, all shown songs,
// and songs removed with their files from the disk; the status frame's buttons that start
// them. Rows go in one transaction each time, locators first, so that no song is left half
// deleted. User-interface thread.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "app/App.h"
#include "audio/AudioComponent.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "dbwindow/WidgetNames.h"
#include "mainwindow/PaintNow.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "sequencer/MidiEngine.h"

namespace {

using dbwidgets::Text;
using dbwidgets::Named;

// Songs leave by two routes that share DeleteSongs. DELETE_fromDB and DeleteShownSongs touch the
// database only and go through DeleteAndShowRest, which reloads the grid with the rows that
// remain. REMOVE_fromDB first makes the players let go of their files, then unlinks each file, and
// deletes the rows of those songs whose file is out of the way. A std::nullopt from the delete
// methods means failure, while 0 means that no song row matched, so callers must keep the two
// apart. The question to the user always comes before the first change.
constexpr int kTextDeleteCurrent = 69;
constexpr int kTextDeleteShown = 70;
constexpr int kTextOrphanFiles = 73;
constexpr int kTextChangeFrom = 86;
constexpr int kTextToNewPath = 87;
constexpr int kTextReplacePath = 88;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextDeleteElement = 153;
constexpr int kTextFromDatabase = 154;
constexpr int kTextDeleteSelected = 155;
constexpr int kTextItemsRemoved = 156;
constexpr int kTextDeleteAllShown = 163;
constexpr int kTextDuplicates = 380;
constexpr int kTextRemoveFiles = 405;
constexpr int kTextFileRemoved = 406;

// The players that may hold a song file: the two decks, the pre-listen player and the first
// synthesizer stream.
constexpr audio::AudioPlayerNumber kSongPlayers[] = {0, 1, 2, 13};

// Takes the regular file at `path` off the disk; a folder or anything else is never touched.
// True when no file stands there any more (also when none was there).
bool RemoveSongFile(const std::string& path) {
  // stat follows a symbolic link but unlink removes the link itself, so a linked song loses its
  // link and the target stays. An empty path returns true without touching the disk, and
  // REMOVE_fromDB then still deletes that song's row.
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  // ENOENT covers a file that vanished between the stat and the unlink; it is gone, which is what
  // the caller wants to know.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

// ---- Buttons ----

void DataBaseW::BuildSongToolButtons() {
  // The buttons are children of FrameStatusDB, which also destroys them. The frame needs its
  // QGridLayout before this runs, because without it the row of buttons is added nowhere.
  Command2 = Named(new QPushButton(QStringLiteral("Delete"), FrameStatusDB), "Command2");
  CommandSvuota = Named(new QPushButton(QStringLiteral("Delete shown"), FrameStatusDB), "CommandSvuota");
  CommandOrph = Named(new QPushButton(QStringLiteral("Orphans"), FrameStatusDB), "CommandOrph");
  CmdReplacePerc = Named(new QPushButton(QStringLiteral("Replace path"), FrameStatusDB), "CmdReplacePerc");
  CmdDuplicati = Named(new QPushButton(QStringLiteral("Duplicates"), FrameStatusDB), "CmdDuplicati");
  // These two are wired up like the others but start hidden, and a hidden widget takes no room in
  // the row. The handler of CmdReplacePerc is also called directly by editcell for the file
  // column.
  CmdReplacePerc->hide();
  CmdDuplicati->hide();
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* b : {Command2, CommandSvuota, CommandOrph, CmdReplacePerc, CmdDuplicati}) row->addWidget(b);
  if (auto* grid = qobject_cast<QGridLayout*>(FrameStatusDB->layout())) grid->addLayout(row, 6, 1, Qt::AlignTop);
  connect(Command2, &QPushButton::clicked, this, &DataBaseW::Command2_Click);
  connect(CommandSvuota, &QPushButton::clicked, this, &DataBaseW::CommandSvuota_Click);
  connect(CommandOrph, &QPushButton::clicked, this, &DataBaseW::CommandOrph_Click);
  connect(CmdReplacePerc, &QPushButton::clicked, this, &DataBaseW::CmdReplacePerc_Click);
  connect(CmdDuplicati, &QPushButton::clicked, this, &DataBaseW::CmdDuplicati_Click);
}

// Must run after BuildSongToolButtons, since it uses the buttons without a null check. Only the
// tool tips and the three labels follow the language; the captions stay as they were built.
void DataBaseW::LocalizeSongTools() {
  Command2->setToolTip(Text(app_.LangText(kTextDeleteCurrent)));
  CommandSvuota->setToolTip(Text(app_.LangText(kTextDeleteShown)));
  CommandOrph->setToolTip(Text(app_.LangText(kTextOrphanFiles)));
  CmdReplacePerc->setToolTip(Text(app_.LangText(kTextReplacePath)));
  CmdDuplicati->setToolTip(Text(app_.LangText(kTextDuplicates)));
  LabelRep->setText(Text(app_.LangText(kTextReplacePath)));
  LabelCambiada->setText(Text(app_.LangText(kTextChangeFrom)));
  LabelCambiaA->setText(Text(app_.LangText(kTextToNewPath)));
}

// ---- The rows ----

std::vector<int64_t> DataBaseW::ShownIds() const {
  // The IDs come in row order, and DeleteAndShowRest relies on that to keep the list sorted as the
  // user sees it.
  std::vector<int64_t> ids;
  ids.reserve(size_t(GridModel->rowCount()));
  for (int row = 0; row < GridModel->rowCount(); ++row) ids.push_back(GridModel->IdAt(row));
  return ids;
}

std::optional<int64_t> DataBaseW::DeleteSongs(platform::SqlDatabase& db, const std::vector<int64_t>& ids) {
  platform::SqlDatabase::Transaction transaction(db);
  // Each early return leaves before Commit, so a failure in the second DELETE does not keep the
  // locators' deletion of the first.
  if (!transaction.Started()) return std::nullopt;
  const platform::DbValue list = platform::JsonIdArray(ids);
  if (!db.Execute("DELETE FROM Locatori WHERE ID_Song IN (SELECT value FROM json_each(?))", {list})) return std::nullopt;
  if (!db.Execute("DELETE FROM Songs WHERE ID IN (SELECT value FROM json_each(?))", {list})) return std::nullopt;
  // Read straight after the DELETE on Songs, because the count belongs to the last statement run;
  // the locators are not in it. IDs that no longer exist do not count: five IDs of which four are
  // in the table give 4.
  const int64_t deleted = db.Changes();
  if (!transaction.Commit()) return std::nullopt;
  return deleted;
}

// The grid keeps its query, whatever view it is (a filter, the duplicates, a selection): it
// shows the same rows less the deleted ones.
std::optional<int64_t> DataBaseW::DeleteAndShowRest(const std::vector<int64_t>& ids) {
  platform::DataControl& data = app_.dataBaseWData1();
  platform::SqlDatabase* db = data.Database();
  const std::optional<int64_t> deleted = db ? DeleteSongs(*db, ids) : std::nullopt;
  // On failure the grid is left as it was, and the user has been told by the time std::nullopt
  // reaches the caller.
  if (!deleted) {
    ReportListWriteFailure("The songs were not deleted", db ? db->LastError() : data.LastError());
    return std::nullopt;
  }
  // A hash set keeps the filter linear in the number of rows. With 4, 7, 9, 12 shown and 7 and 12
  // deleted, the rest is 4, 9 in the same order.
  const std::unordered_set<int64_t> gone(ids.begin(), ids.end());
  std::vector<int64_t> rest;
  for (int64_t id : ShownIds())
    if (!gone.count(id)) rest.push_back(id);
  ShowRows(rest);
  return deleted;
}

void DataBaseW::ShowRows(const std::vector<int64_t>& ids) {
  // In json_each, key is the position in the array, so ordering by it keeps the order of the IDs
  // passed in. The WHERE drops IDs that are not in Songs.
  if (!GridModel->Load("SELECT value FROM json_each(?) WHERE value IN (SELECT ID FROM Songs) ORDER BY key",
                       {platform::JsonIdArray(ids)}))
    ShowDatabaseError(GridModel->LastError());
  LabelShown->setText(QStringLiteral("Shown : %1").arg(GridModel->rowCount()));
}

// ---- Delete ----

bool DataBaseW::DELETE_fromDB() {
  // Returns true only when at least one song row was deleted. AllSelected is tested first and so
  // wins over listed songs, which win over the current cell.
  DataGrid->setUpdatesEnabled(false);
  const auto ask = [this](const std::string& text) {
    return app_.dialogs().Message(app_.LangText(kTextWarning), text, platform::MsgIcon::None,
                                  platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
  };
  std::vector<int64_t> ids;
  if (Selection.AllSelected) {
    if (ask(app_.LangText(kTextDeleteSelected))) ids = ShownIds();
  } else if (!Selection.Empty()) {
    // The list as it stands, whether the grid shows its songs or not.
    if (ask(app_.LangText(kTextDeleteSelected))) ids = Selection.Ids();
  } else if (const int64_t id = GridModel->IdAt(DataGrid->currentIndex().row()); DataGrid->currentIndex().isValid() && id != 0) {
    // For song 42 the question reads as the first text, then "42", then the second text, so any
    // spacing must come from the language texts.
    if (ask(app_.LangText(kTextDeleteElement) + std::to_string(id) + app_.LangText(kTextFromDatabase))) ids = {id};
  }
  // A "No" leaves ids empty and the database untouched. A failed delete has already been reported,
  // so it is folded into 0 here.
  const int64_t deleted = ids.empty() ? 0 : DeleteAndShowRest(ids).value_or(0);
  Selection.AllSelected = false;
  Selection.CtrlDown = false;
  ShowSelectionCount();
  DataGrid->setUpdatesEnabled(true);
  return deleted > 0;
}

void DataBaseW::Command2_Click() {
  // A current cell is required even when songs are selected; without one nothing is deleted, but
  // the selection is still emptied below.
  if (DataGrid->currentIndex().isValid()) DELETE_fromDB();
  // Closed without storing: the box's leave would write its text.
  textFlexOpen_ = false;
  TextFlex->hide();
  SetCurrentCell(Selection.MarkerRow - 1, Selection.MarkerCol);
  Selection.Clear();
  GridModel->RowsSelectedChanged();
  DataGrid->setFocus();
}

void DataBaseW::CommandSvuota_Click() {
  // Closed without storing: the box's leave would write its text.
  textFlexOpen_ = false;
  TextFlex->hide();
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextDeleteAllShown), platform::MsgIcon::None,
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    DeleteShownSongs();
}

// Asks nothing itself, so a caller has to get the user's consent first, as CommandSvuota_Click
// does.
void DataBaseW::DeleteShownSongs() {
  const std::vector<int64_t> ids = ShownIds();
  // The test is for a failed delete, not for a count of 0. An empty grid skips the delete and goes
  // on to the closing message.
  if (!ids.empty() && !DeleteAndShowRest(ids)) return;
  app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextItemsRemoved), platform::MsgIcon::Information,
                         platform::MsgButtons::Ok);
}

// ---- Remove ----

void DataBaseW::ReleaseSongFiles() {
  // Playback is stopped everywhere before any player is closed, and the loaded MIDI file is
  // cleared last, once StopAll has run. Callers need this done before they unlink, because a song
  // about to be removed may be the one loaded.
  app_.midi().StopAll();
  audio::AudioComponent& component = app_.audioComponent();
  for (audio::AudioPlayerNumber player : kSongPlayers) component.Stop(player);
  for (audio::AudioPlayerNumber player : kSongPlayers) component.Close(player);
  app_.midi().midiFile().Clear();
}

// Only shown songs: a listed song the grid does not show stays.
std::vector<int64_t> DataBaseW::RemoveTargets() {
  if (Selection.AllSelected) return ShownIds();
  if (Selection.Empty()) {
    const QModelIndex current = DataGrid->currentIndex();
    if (!current.isValid() || GridModel->IdAt(current.row()) == 0) return {};
    // The current song joins the selection so that the filter below finds it; REMOVE_fromDB
    // empties the selection afterwards.
    Selection.Add(GridModel->IdAt(current.row()));
  }
  std::vector<int64_t> ids;
  for (int64_t id : ShownIds())
    if (Selection.Contains(id)) ids.push_back(id);
  return ids;
}

void DataBaseW::REMOVE_fromDB() {
  DataGrid->setUpdatesEnabled(false);
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextRemoveFiles), platform::MsgIcon::None,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes) {
    // This early way out must switch the grid's painting on again itself.
    DataGrid->setUpdatesEnabled(true);
    return;
  }
  ReleaseSongFiles();
  mousePause();
  const std::vector<int64_t> ids = RemoveTargets();
  std::unordered_map<int64_t, std::string> files;
  platform::DataControl& data = app_.dataBaseWData1();
  platform::SqlDatabase* db = data.Database();
  // The paths are read from the table in one query for all targets, before any row is deleted,
  // since the rows are their only source here.
  if (db)
    if (auto rows = db->Query("SELECT ID, File FROM Songs WHERE ID IN (SELECT value FROM json_each(?))",
                              {platform::JsonIdArray(ids)}))
      for (const auto& row : rows->Rows()) files[platform::DbInt(row[0])] = platform::DbText(row[1]);
  std::vector<int64_t> gone;
  std::string stayed;
  for (int64_t id : ids) {
    const std::string& path = files[id];
    LabelInfoWait->setText(QStringLiteral("DELETING :") + Text(path));
    PaintNow(*LabelInfoWait);
    // Files go before rows. A song whose file resists is left out of gone, so its row survives and
    // still names the file, and its path is listed for the message.
    if (RemoveSongFile(path)) gone.push_back(id);
    else stayed += "\n" + path;
  }
  // With no song in gone the result is 0 and not std::nullopt, so a run in which every file stayed
  // is not reported as a failed delete.
  const std::optional<int64_t> deleted = db && !gone.empty() ? DeleteSongs(*db, gone) : std::optional<int64_t>(0);
  // Copied before RefreshList goes back to the database, so that a later read cannot replace the
  // reason.
  const std::string reason = db ? db->LastError() : data.LastError();
  Selection.Clear();
  GridModel->RowsSelectedChanged();
  RefreshList();
  // One message at most is shown here: a failed delete outranks the list of files that stayed, and
  // that outranks the success text.
  if (!deleted) ReportListWriteFailure("The songs whose files were removed are still in the database", reason);
  else if (!stayed.empty())
    app_.dialogs().Message(app_.LangText(kTextWarning),
                           "These files could not be removed from the hard drive; their songs stay in the database:" +
                               stayed,
                           platform::MsgIcon::Warning, platform::MsgButtons::Ok);
  else
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextFileRemoved), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
  mouseReady();
  DataGrid->setUpdatesEnabled(true);
}
