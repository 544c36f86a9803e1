// The working database as a whole: new, open, save a copy, backup, restore and the merge of
// another database file, with the status frame's buttons that run them. User-interface thread.
#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/WidgetNames.h"
#include "import/OldDatabase.h"
#include "import/OldImport.h"
#include "mainwindow/PaintNow.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongDatabaseFile.h"

namespace {

using dbwidgets::Text;
using dbwidgets::Named;

constexpr char kAppTitle[] = "Lyravox";
// The open, merge and save dialogs share this filter.
constexpr char kFilter[] = "Lyravox Database (*.ro6pro)";
// One fixed name, so a new backup takes the place of the last one.
constexpr char kBackupFileName[] = "backupDB.lx60bk";
// These numbers are keys for LangText, which gives the text in the user's language.
constexpr int kTextOpenDatabase = 64;
constexpr int kTextSaveDatabase = 65;
constexpr int kTextNewDatabase = 66;
constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextDatabaseExists = 143;
constexpr int kTextBackupRecommended = 158;
constexpr int kTextSaveCurrentNow = 159;
constexpr int kTextCreateNewDatabase = 160;
constexpr int kTextOverwrite = 217;
constexpr int kTextFileSaved = 219;
constexpr int kTextErrorSaving = 247;
constexpr int kTextMakeBackup = 283;
constexpr int kTextBackupDone = 284;
constexpr int kTextRestoreQuestion = 285;
constexpr int kTextRestored = 286;
constexpr int kTextNoBackup = 287;
constexpr int kTextDatabaseBackUp = 288;
constexpr int kTextRestoreBackUp = 289;
constexpr int kTextAddDatabase = 594;
// A merge paints its progress every so many songs: painting each of 100,000 would take longer
// than the merge.
constexpr int64_t kMergePaintEvery = 200;

// The working file keeps one path whichever database is loaded: opening another copies its
// contents here, so views and merges can rely on this path.
std::string WorkingPath(App& app) { return JoinPath(app.folders().Database(), SongDatabase::kWorkingFileName); }

// One file, whatever the texts naming it ("./", "..", links).
bool SameFile(const std::string& a, const std::string& b) {
  // The error_code form does not throw. A path that cannot be examined counts as a different file,
  // so a save under a name that does not exist yet passes this test.
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// The grid does not repaint while an operation runs, and does again however it ends.
class GridFrozen {
 public:
  // The guard does not count: the first one to end turns painting on again, so two must not be
  // nested on the same grid.
  explicit GridFrozen(QWidget& grid) : grid_(grid) { grid_.setUpdatesEnabled(false); }
  // Runs on early returns too, such as the failure exits of salvaDB, so no path has to thaw the
  // grid itself.
  ~GridFrozen() { grid_.setUpdatesEnabled(true); }
  // A copy would thaw the grid when it died, while the first guard was still meant to hold it.
  GridFrozen(const GridFrozen&) = delete;
  GridFrozen& operator=(const GridFrozen&) = delete;

 private:
  QWidget& grid_;
};

}  // namespace

// BackUpDB and CmdRestore_Click both take the path from here, so what one writes is what the other
// looks for.
std::string DataBaseW::BackupPath(App& app) { return app.InProgramFolder(kBackupFileName); }

// ---- Buttons and the popup menu ----

void DataBaseW::BuildDatabaseFileButtons() {
  // FrameStatusDB must exist by now: it is the parent of the buttons, and its layout takes their
  // row.
  CmdApriDatabase = Named(new QPushButton(QStringLiteral("Open"), FrameStatusDB), "CmdApriDatabase");
  CommandSAVECOPY = Named(new QPushButton(QStringLiteral("Save"), FrameStatusDB), "CommandSAVECOPY");
  CMD_SVUOTA = Named(new QPushButton(QStringLiteral("New"), FrameStatusDB), "CMD_SVUOTA");
  CmdBackUp = Named(new QPushButton(QStringLiteral("Back up"), FrameStatusDB), "CmdBackUp");
  CmdRestore = Named(new QPushButton(QStringLiteral("Restore"), FrameStatusDB), "CmdRestore");
  // Hidden buttons take no room in the row, so the other three share its width. Their signals are
  // connected below all the same.
  CmdBackUp->hide();
  CmdRestore->hide();
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {CmdApriDatabase, CommandSAVECOPY, CMD_SVUOTA, CmdBackUp, CmdRestore}) {
    b->setMinimumWidth(40);
    // With the width ignored, a long caption cannot widen the frame. The buttons share the room
    // there is, down to the 40 pixel minimum.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(b);
  }
  // Below "Database functions"; the row after them takes the frame's spare height.
  if (auto* grid = qobject_cast<QGridLayout*>(FrameStatusDB->layout())) {
    grid->addLayout(row, 5, 0, 1, 2);
    grid->setRowStretch(5, 0);
    grid->setRowStretch(6, 1);
  }
  connect(CmdApriDatabase, &QPushButton::clicked, this, &DataBaseW::CmdApriDatabase_Click);
  connect(CommandSAVECOPY, &QPushButton::clicked, this, &DataBaseW::CommandSAVECOPY_Click);
  connect(CMD_SVUOTA, &QPushButton::clicked, this, &DataBaseW::CMD_SVUOTA_Click);
  connect(CmdBackUp, &QPushButton::clicked, this, &DataBaseW::CmdBackUp_Click);
  connect(CmdRestore, &QPushButton::clicked, this, &DataBaseW::CmdRestore_Click);
  // Both actions are created without text; PopOpenDB_Click fills it in just before the menu
  // appears.
  PopOpenDB = Named(new QMenu(this), "PopOpenDB");
  PopDBopen = PopOpenDB->addAction(QString());
  PopDBopen->setObjectName(QStringLiteral("PopDBopen"));
  PopDBadd = PopOpenDB->addAction(QString());
  PopDBadd->setObjectName(QStringLiteral("PopDBadd"));
  connect(PopOpenDB, &QMenu::aboutToShow, this, &DataBaseW::PopOpenDB_Click);
  connect(PopDBopen, &QAction::triggered, this, &DataBaseW::cambiaDB);
  connect(PopDBadd, &QAction::triggered, this, &DataBaseW::PopDBadd_Click);
}

// Needs the buttons from BuildDatabaseFileButtons. Their captions stay as built; the tooltips
// follow the language, so this must run again when it changes.
void DataBaseW::LocalizeDatabaseFileButtons() {
  CmdApriDatabase->setToolTip(Text(app_.LangText(kTextOpenDatabase)));
  CommandSAVECOPY->setToolTip(Text(app_.LangText(kTextSaveDatabase)));
  CMD_SVUOTA->setToolTip(Text(app_.LangText(kTextNewDatabase)));
  CmdBackUp->setToolTip(Text(app_.LangText(kTextDatabaseBackUp)));
  CmdRestore->setToolTip(Text(app_.LangText(kTextRestoreBackUp)));
}

// Runs on aboutToShow, so the menu follows a change of language without being told of it.
void DataBaseW::PopOpenDB_Click() {
  PopDBopen->setText(Text(app_.LangText(kTextOpenDatabase)));
  PopDBadd->setText(Text(app_.LangText(kTextAddDatabase)));
}

void DataBaseW::CmdApriDatabase_Click() { cambiaDB(); }

void DataBaseW::CommandSAVECOPY_Click() {
  ClearSelection();
  RefreshList();
  Selection.HideSelected = false;
  salvaDB();
}

void DataBaseW::CmdBackUp_Click() { BackUpDB(); }

// ---- The one way a whole file is replaced ----

bool DataBaseW::ReplaceWholeFile(const std::string& source, const std::string& target, std::string& error) {
  // One of the two paths is the working file, or both are, so both views let go of it before the
  // copy starts. This ends the connection: a SqlDatabase pointer or transaction taken from either
  // view before this call must not be used after it.
  app_.mainwData1().Close();
  app_.dataBaseWData1().Close();
  const bool replaced = SongDatabase::ReplaceWithCopy(source, target, &error);
  // Done whether or not the copy succeeded, so that after a failure the window still has its views
  // on the working file.
  ReopenViews();
  return replaced;
}

// Closed first, so that neither view goes on reading a file that is no longer the working one.
void DataBaseW::ReopenViews() {
  const std::string working = WorkingPath(app_);
  for (platform::DataControl* view : {&app_.dataBaseWData1(), &app_.mainwData1()}) {
    view->Close();
    view->SetDatabaseName(working);
    // The result is not looked at here. Code that needs the connection tests Database() for null
    // and takes the reason from the view's LastError().
    view->Database();
  }
}

// Callers run this after a failed replacement as well, since the views were closed and reopened
// either way.
void DataBaseW::ShowWorkingDatabase() {
  RefreshList();
  ShowDatabaseStats();
}

// ---- Open, new, save a copy ----

void DataBaseW::cambiaDB() {
  const std::string working = WorkingPath(app_);
  const auto chosen = app_.dialogs().OpenFile("Open database", working, kFilter);
  // Cancelling, picking the working file itself and naming a file that does not exist all end
  // without a message. The test for an empty choice must come first, because the others read the
  // chosen path.
  if (!chosen || SameFile(*chosen, working) || !app_.utility().FileExists(*chosen)) return;
  GridFrozen frozen(*DataGrid);
  std::string error;
  // The chosen file is the source and the working file the target, so later edits go to the
  // working file and not to the one picked here.
  if (ReplaceWholeFile(*chosen, working, error)) {
    app_.dialogs().Message(app_.LangText(kTextInfo), "Loaded: " + *chosen, platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
    // Set on success alone: salvaDB offers this name for the next save, and it must belong to the
    // songs now loaded.
    app_.dbWindowOptions().displayName = Utility::FileNameFromPath(*chosen, true);
    AddSongListName(app_);
  } else {
    app_.dialogs().Error(app_.LangText(kTextError), *chosen + " - " + error);
  }
  ShowWorkingDatabase();
}

void DataBaseW::CMD_SVUOTA_Click() {
  if (app_.dialogs().Message(app_.LangText(kTextInfo),
                             app_.LangText(kTextBackupRecommended) + "\r\n" + app_.LangText(kTextSaveCurrentNow),
                             platform::MsgIcon::None, platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    salvaDB();
  // Asked whatever became of the save, so No here still keeps the songs after a cancelled or
  // failed one.
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextCreateNewDatabase), platform::MsgIcon::None,
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    EmptyDatabase();
}

// Both tables are emptied together or not at all. Once they are, the database is the new one,
// even when its compaction then fails.
void DataBaseW::EmptyDatabase() {
  GridFrozen frozen(*DataGrid);
  const std::string working = WorkingPath(app_);
  std::string error;
  bool emptied = false;
  if (platform::SqlDatabase* db = app_.dataBaseWData1().Database()) {
    // The transaction lives in this block, so it is gone before ReplaceWholeFile closes the
    // connection it works on.
    platform::SqlDatabase::Transaction transaction(*db);
    emptied = transaction.Started() && db->Execute("DELETE FROM Songs") && db->Execute("DELETE FROM Locatori") &&
              transaction.Commit();
    // Read while the transaction still stands, before its end can run anything more on the
    // connection and change the last error.
    if (!emptied) error = db->LastError();
  } else {
    error = app_.dataBaseWData1().LastError();
  }
  // Stays false when the deletion fails too, so the one error box below serves both failures.
  bool compacted = false;
  if (emptied) {
    // SQLite by default keeps the pages freed by a DELETE in the file. Copying the file over
    // itself is the step that compacts it.
    compacted = ReplaceWholeFile(working, working, error);
    app_.dbWindowOptions().displayName =
        DatedDisplayName(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
  }
  if (!compacted) app_.dialogs().Error(app_.LangText(kTextError), working + " - " + error);
  ShowWorkingDatabase();
}

// Any failure, cancelling included, ends in the one box of possible causes. An existing file
// is replaced only by a whole checked copy: a failed save leaves it as it was.
void DataBaseW::salvaDB() {
  // Returns nothing, which lets the exits below show the box and leave with one "return
  // failed();".
  const auto failed = [this] {
    app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextErrorSaving), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
  };
  const std::string working = WorkingPath(app_);
  const auto chosen = app_.dialogs().SaveFile(
      "Save database", JoinPath(app_.folders().Database(), app_.dbWindowOptions().displayName), kFilter);
  if (!chosen) return failed();
  // The working file cannot be its own saved copy. This exit comes before displayName is changed,
  // so the old name stays.
  if (SameFile(*chosen, working)) {
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextDatabaseExists), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
    return;
  }
  GridFrozen frozen(*DataGrid);
  // A new name is copied without a question, as the left side already decides. For an existing
  // file, copy is true only on Yes.
  const bool copy = !app_.utility().FileExists(*chosen) ||
                    app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite),
                                           platform::MsgIcon::None, platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
  if (copy) {
    std::string error;
    // Here the working file is the source. On failure the method leaves before displayName takes
    // the chosen name, and the list is refreshed first because the views were reopened.
    if (!ReplaceWholeFile(working, *chosen, error)) {
      ShowWorkingDatabase();
      return failed();
    }
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextFileSaved), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
  }
  DbWindowOptions& options = app_.dbWindowOptions();
  options.displayName = Utility::FileNameFromPath(*chosen, true);
  ShowWorkingDatabase();
  DBSalvaOpzioni(app_);
}

// ---- Backup and restore ----

// The old backup stays until a whole checked new one takes its place.
void DataBaseW::BackUpDB() {
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextMakeBackup), platform::MsgIcon::None,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  GridFrozen frozen(*DataGrid);
  mousePause();
  // Nothing from here to LockControls(false) returns early. A new exit in between would have to
  // unlock the controls and call mouseReady itself.
  LockControls(true);
  DataGrid->hide();
  const std::string backup = BackupPath(app_);
  std::string error;
  if (ReplaceWholeFile(WorkingPath(app_), backup, error))
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextBackupDone), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
  else
    app_.dialogs().Error(app_.LangText(kTextError), backup + " - " + error);
  ShowWorkingDatabase();
  LockControls(false);
  mouseReady();
}

// The backup itself is only read: it can be restored again.
void DataBaseW::CmdRestore_Click() {
  const std::string backup = BackupPath(app_);
  if (!app_.utility().FileExists(backup)) {
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextNoBackup), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
    return;
  }
  // The date is put straight after the question's text, so the user can tell how old the backup is
  // before it replaces the working songs.
  const QString date = QLocale().toString(QFileInfo(Text(backup)).lastModified(), QLocale::ShortFormat);
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextRestoreQuestion) + date.toStdString(),
                             platform::MsgIcon::None, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  GridFrozen frozen(*DataGrid);
  mousePause();
  std::string error;
  // The result is kept so that mouseReady runs before either box opens.
  const bool restored = ReplaceWholeFile(backup, WorkingPath(app_), error);
  mouseReady();
  if (restored) {
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextRestored), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
    AddSongListName(app_);
  } else {
    app_.dialogs().Error(app_.LangText(kTextError), backup + " - " + error);
  }
  ShowWorkingDatabase();
}

// ---- Merge ----

void DataBaseW::PopDBadd_Click() {
  const std::string working = WorkingPath(app_);
  const auto chosen = app_.dialogs().OpenFile("Add a database", working, kFilter);
  // Merging the working file into itself would add its songs a second time, so it is turned away
  // with the same message as cancelling.
  if (!chosen || SameFile(*chosen, working)) {
    app_.dialogs().Message(kAppTitle, "Cancelled / Cannot merge with internal DATABASE!", platform::MsgIcon::None,
                           platform::MsgButtons::Ok);
    return;
  }
  if (app_.utility().FileExists(*chosen)) MergeDatabase(*chosen);
}

// The other file is only read, attached read-only to the window's own connection.
void DataBaseW::MergeDatabase(const std::string& path) {
  platform::SqlDatabase* db = app_.dataBaseWData1().Database();
  // With no connection the error is set from the start, both merge branches are skipped and the
  // box below shows the reason.
  std::string error = db ? std::string() : app_.dataBaseWData1().LastError();
  GridFrozen frozen(*DataGrid);
  mousePause();
  DataGrid->hide();
  if (db && OldDatabase::HasOldHeader(path)) {
    error = MergeOldFormat(*db, path);
  } else if (db) {
    // "merged" is the schema name under which MergeSongs finds the other file's tables; the two
    // must agree.
    if (!SongDatabase::AttachReadOnly(*db, path, "merged")) {
      error = db->LastError();
    } else {
      // An empty answer means the file can be merged; otherwise the text is the reason shown to
      // the user, and MergeSongs is not run.
      error = SongDatabase::WhyNotASongDatabase(*db, "merged");
      if (error.empty()) error = MergeSongs(*db);
      // Detached after a failed merge too, so the name "merged" is free for the next one. SQLite
      // refuses this while a transaction or a statement on that file is open; MergeSongs has ended
      // both when it returns. An earlier error is kept, as it is the cause.
      if (!db->Execute("DETACH DATABASE merged") && error.empty()) error = db->LastError();
    }
  }
  if (!error.empty()) app_.dialogs().Error(app_.LangText(kTextError), "Failed - Error #\r\n" + path + " - " + error);
  RefreshList();
  mouseReady();
}

// A file of the older format, told by its first page whatever its name, read whole.
std::string DataBaseW::MergeOldFormat(platform::SqlDatabase& db, const std::string& path) {
  std::string error;
  std::unique_ptr<OldDatabase::Source> source = OldDatabase::OpenFile(path, error);
  if (!source) return error;
  return OldImport::MergeSongs(*source, db, [this](int64_t n, int64_t total, const std::string& file) {
    // With 450 songs the label is painted at 1, 200, 400 and 450, so the first and the last count
    // are shown whatever the total.
    if (n != 1 && n % kMergePaintEvery != 0 && n != total) return;
    LabelInfoWait->setText(QStringLiteral("%1 / %2 : %3").arg(n).arg(total).arg(Text(file)));
    // The merge holds the user-interface thread, so an ordinary repaint would wait until it was
    // over.
    PaintNow(*LabelInfoWait);
  });
}

// Columns 2 to 40 by name, in the other file's ID order, in one transaction: a failure leaves
// Songs as it was.
std::string DataBaseW::MergeSongs(platform::SqlDatabase& db) {
  std::string names, places;
  // Starts at 1 to leave out the first column. The 39 names and 39 question marks are built in
  // step, and the values below follow the same order.
  for (size_t i = 1; i < SongDatabase::kSongColumns.size(); ++i) {
    names += std::string(i > 1 ? ", " : "") + SongDatabase::kSongColumns[i];
    places += i > 1 ? ", ?" : "?";
  }
  // Counted without the first column, so values[4] comes from kSongColumns[5]. A change to the
  // order of the columns must be followed here.
  constexpr int kFileField = 4;  // File, among the columns from Songlist on
  const auto total = db.Scalar("SELECT count(*) FROM merged.Songs");
  if (!total) return db.LastError();
  // An empty table is reported as an error, before a transaction is begun.
  if (platform::DbInt(*total) == 0) return std::to_string(OldImport::kNoCurrentRecord) + " - the table Songs holds no rows";
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started()) return db.LastError();
  {
    // The inner block ends this SELECT before the commit, so no statement is still reading the
    // other file by then.
    auto rows = db.Prepare("SELECT " + names + " FROM merged.Songs ORDER BY ID");
    if (!rows) return db.LastError();
    // Both files have a Songs table on this one connection; the main and merged prefixes tell them
    // apart.
    const std::string insert = "INSERT INTO main.Songs (" + names + ") VALUES (" + places + ")";
    // One buffer serves the whole loop, refilled for each row. The values are bound to the
    // question marks, so quotes in a title need no escaping.
    std::vector<platform::DbValue> values(SongDatabase::kSongColumns.size() - 1);
    for (int64_t n = 1; rows->Step(); ++n) {
      for (size_t c = 0; c < values.size(); ++c) values[c] = rows->Column(int(c));
      if (n == 1 || n % kMergePaintEvery == 0 || n == platform::DbInt(*total)) {
        LabelInfoWait->setText(QStringLiteral("%1 / %2 : %3").arg(n).arg(platform::DbInt(*total)).arg(
            Text(platform::DbText(values[kFileField]))));
        PaintNow(*LabelInfoWait);
      }
      // The first song that cannot be inserted ends the merge, and the songs added before it go
      // with the uncommitted transaction.
      if (!db.Execute(insert, values)) return db.LastError();
    }
    // Step() ends the loop both after the last row and on a read error. Without this test, a read
    // broken off half way would be committed as a whole merge.
    if (rows->Failed()) return db.LastError();
  }
  if (!transaction.Commit()) return db.LastError();
  // An empty text means success; MergeDatabase shows anything else as the error.
  return {};
}
