// The working database as a whole, as the database window's buttons and menus run it: opening
// another file, a new empty database, saving a copy, backup and restore, and the merge of
// another file. Only a checked song database ever replaces a file, and a failure leaves the
// file it would have replaced as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/BrowseW.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "songdb/SongDatabase.h"
#include "support/Failures.h"
#include "support/SongRows.h"
#include "support/TempFolder.h"
#include "DatabaseWindowFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::DbBytes;
using platform::DbValue;
using platform::MsgAnswer;
using platform::SqlDatabase;

// Number of a text in the program's language table. The restore question is this text with the
// backup's date and time added at the end.
constexpr int kTextRestoreQuestion = 285;
constexpr int kTextErrorSaving = 247;

// Names without their folder, subfolders included but not entered. Comparing two of these sets
// shows whether an operation left a temporary file behind or removed something.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A new song database at `path` with `statements` run on it.
void MakeDatabase(const std::string& path, const std::vector<std::string>& statements = {}) {
  std::string error;
  ASSERT_TRUE(SongDatabase::Create(path, &error)) << error;
  auto db = SqlDatabase::Open(path, SqlDatabase::Mode::Existing, &error);
  ASSERT_TRUE(db) << error;
  for (const std::string& sql : statements) ASSERT_TRUE(db->Execute(sql)) << sql << ": " << db->LastError();
}

// Adds to the window's fixture ways to look at the database from both sides: the file itself
// through a connection of its own or as bytes, and what the program's two views read from it. A
// replaced file is right when both sides agree.
class DatabaseFile : public DatabaseWindow {
 protected:
  void SetUp() override { InstallProgramFolders(); }

  std::string Working() { return JoinPath(app().folders().Database(), SongDatabase::kWorkingFileName); }
  // The backup lies in the program's home folder and not beside the working database, which is why
  // some tests list home() and others the database folder.
  std::string Backup() { return home() + "/backupDB.lx60bk"; }

  // A query's rows on a connection of its own to the file at `path`.
  std::vector<std::vector<DbValue>> Rows(const std::string& path, const std::string& sql) {
    // A connection of its own sees what has really been committed to the file, whatever the
    // program's views still hold.
    std::string error;
    auto db = SqlDatabase::Open(path, SqlDatabase::Mode::Existing, &error);
    EXPECT_TRUE(db) << path << ": " << error;
    // The failure is already recorded, so an empty result just spares the caller a null
    // connection. Count() turns it into -1.
    if (!db) return {};
    const auto rows = db->Query(sql);
    EXPECT_TRUE(rows) << sql << ": " << db->LastError();
    return rows ? rows->Rows() : std::vector<std::vector<DbValue>>{};
  }
  int64_t Count(const std::string& path, const std::string& table) {
    const auto rows = Rows(path, "SELECT count(*) FROM " + table);
    // -1 keeps a query that failed apart from a table with 0 rows.
    return rows.empty() ? -1 : platform::DbInt(rows[0][0]);
  }
  void SetTitle(int64_t id, const std::string& title) {
    // Writes through SongRows and not through the window, so the grid knows nothing of the new
    // title until it is refreshed.
    SongRows rows(app());
    ASSERT_TRUE(rows.Db().Execute("UPDATE Songs SET Title = ? WHERE ID = ?", {title, id}));
  }
  // The title as both views read it now; empty when they differ or cannot read it.
  std::string TitleInViews(int64_t id) {
    // After the working file has been replaced, both views must have been opened again. If one
    // still read the old file, the titles would differ and the result would be empty, which
    // matches none of the titles expected by the tests.
    std::string titles[2];
    int n = 0;
    for (platform::DataControl* view : {&app().dataBaseWData1(), &app().mainwData1()}) {
      platform::SqlDatabase* db = view->Database();
      if (!db) return "";
      const auto title = db->Scalar("SELECT Title FROM Songs WHERE ID = ?", {id});
      titles[n++] = title ? platform::DbText(*title) : "";
    }
    return titles[0] == titles[1] ? titles[0] : "";
  }
  // Both views read the working file.
  bool ViewsReadable() {
    // The query matters as much as the open connection: a view can hold a connection whose file no
    // longer answers.
    for (platform::DataControl* view : {&app().dataBaseWData1(), &app().mainwData1()}) {
      platform::SqlDatabase* db = view->Database();
      if (!db || !db->Scalar("SELECT count(*) FROM Songs")) return false;
    }
    return true;
  }
  std::string DisplayName() { return app().dbWindowOptions().displayName; }
  void Run(const char* command) { app().browseW().RunCommand(QString::fromLatin1(command), -1); }
  // The title and text of the last box shown.
  std::pair<std::string, std::string> LastBox() {
    // The list of shown dialogs holds the file dialogs too, so after a cancelled one this may give
    // that dialog and not a message.
    const auto& shown = dialogs().shown();
    if (shown.empty()) return {};
    return {shown.back().title, shown.back().text};
  }
};

// ---- Open another database ----

struct RefusedCase {
  const char* name;
  // Makes the file (in `folder`) and gives what the dialog answers.
  std::function<std::optional<std::string>(const std::string& folder, const std::string& working)> choose;
  // False for an answer that is no candidate at all: the working file itself, a cancelled dialog
  // or a path with no file. These end without a word.
  bool reported;  // an error box names the file
};

TEST_F(DatabaseFile, OpeningAnythingButAnotherSongDatabaseKeepsTheWorkingFile) {
  // The first song of a new table, so it has ID 1, the one read back after each case.
  SongRows(app()).Add({{"Title", std::string("Kept")}});
  OpenFromMenu();
  ASSERT_TRUE(app().DataBaseWLoaded());
  // Gives a function that writes the file when the case runs, as each case has a temporary folder
  // of its own. Name and bytes are captured by copy because the table outlives this call.
  const auto file = [](const char* name, const std::string& bytes) {
    return [name, bytes](const std::string& folder, const std::string&) -> std::optional<std::string> {
      WriteFileBytes(folder + "/" + name, bytes);
      return folder + "/" + name;
    };
  };
  // The same for a real song database that is then spoiled by SQL. It stays a valid SQLite file,
  // so only a look at its tables and columns can refuse it.
  const auto songDatabase = [](const char* name, std::vector<std::string> statements) {
    return [name, statements](const std::string& folder, const std::string&) -> std::optional<std::string> {
      MakeDatabase(folder + "/" + name, statements);
      return folder + "/" + name;
    };
  };
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(16384, '\0');
  for (char& c : noise) c = char(random());
  // An older database's file: the engine's own signature, then its pages.
  std::string jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
  // The length 20 is given above because the signature contains zero bytes, at which a plain
  // literal would end: 4 bytes, 15 letters and spaces, and 1 closing zero. The rest is filled up
  // to 8192 bytes, so size alone does not give the file away.
  jet.resize(8192, '\x2A');
  const RefusedCase cases[] = {
      {"its own path", [](const std::string&, const std::string& working) { return working; }, false},
      {"its own path through ./",
       [](const std::string&, const std::string& working) {
         // The same file under another spelling, as in "/db/./name" for "/db/name". Comparing the
         // two paths as text would miss it and the working file would be copied onto itself.
         const fs::path path(working);
         return (path.parent_path() / "." / path.filename()).string();
       },
       false},
      {"Cancel", [](const std::string&, const std::string&) { return std::nullopt; }, false},
      {"a missing file", [](const std::string& folder, const std::string&) { return folder + "/none.ro6pro"; }, false},
      {"random bytes", file("noise.ro6pro", noise), true},
      {"a 0-byte file", file("empty.ro6pro", ""), true},
      {"an older database", file("old.ro6pro", jet), true},
      {"an empty SQLite file", songDatabase("bare.ro6pro", {"DROP TABLE Songs", "DROP TABLE Locatori",
                                                            "DROP TABLE SongList", "DROP TABLE SAMPLES"}),
       true},
      {"no table Songs", songDatabase("nosongs.ro6pro", {"DROP TABLE Songs"}), true},
      {"SAMPLES without Perc", songDatabase("nosamplepath.ro6pro", {"ALTER TABLE SAMPLES DROP COLUMN Perc"}), true},
      {"a damaged song database",
       [](const std::string& folder, const std::string&) -> std::optional<std::string> {
         const std::string path = folder + "/damaged.ro6pro";
         std::vector<std::string> fill;
         // 200 titles of 300 characters are 60,000 bytes, so the file is certain to reach past the
         // block that is overwritten below.
         for (int n = 0; n < 200; ++n)
           fill.push_back("INSERT INTO Songs (Title) VALUES ('" + std::string(300, char('a' + n % 26)) + "')");
         MakeDatabase(path, fill);
         std::string bytes = ReadFileBytes(path);
         // Overwrites bytes 24576 to 28671 and leaves the header and the table definitions at the
         // start alone. The file still opens as a song database, and the damage shows only when
         // its contents are checked.
         bytes.replace(6 * 4096, 4096, std::string(4096, '\x41'));
         WriteFileBytes(path, bytes);
         return path;
       },
       true},
  };
  const std::string nameBefore = DisplayName();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = ReadFileBytes(Working());
    // Taken before the click, as a refused file must not leave a half-made copy beside the working
    // one.
    const auto folderBefore = FilesIn(app().folders().Database());
    TempFolder folder;
    const std::optional<std::string> chosen = c.choose(folder.path(), Working());
    dialogs().clearShown();
    // Queued before the click, which opens the dialog and takes the answer at once.
    dialogs().AnswerOpenFile(chosen);
    Db().CmdApriDatabase->click();
    EXPECT_EQ(ReadFileBytes(Working()), before);
    EXPECT_EQ(FilesIn(app().folders().Database()), folderBefore);
    EXPECT_TRUE(ViewsReadable());
    EXPECT_EQ(TitleInViews(1), "Kept");
    EXPECT_EQ(DisplayName(), nameBefore);
    // Should no dialog have been shown at all, the unsigned subtraction wraps to a huge number and
    // the next check fails, as it should.
    const size_t boxes = dialogs().shown().size() - 1;  // after the file dialog
    EXPECT_EQ(boxes, c.reported ? 1u : 0u);
    if (c.reported && boxes == 1) {
      EXPECT_EQ(LastBox().first, "Error!");
      // rfind with position 0 looks at the start alone, so this asks whether the text begins with
      // the chosen path and " - ". The reason that follows is left open. A reported case always
      // has a path, so the optional holds a value here.
      EXPECT_EQ(LastBox().second.rfind(*chosen + " - ", 0), 0u) << LastBox().second;
    }
  }
}

TEST_F(DatabaseFile, OpeningASongDatabaseMakesItTheWorkingOneAndLeavesItAsItWas) {
  SongRows(app()).Add({{"Title", std::string("Old")}});
  OpenFromMenu();
  TempFolder folder;
  // The signs #, ? and % have a meaning of their own in a URI, and è lies outside ASCII. The name
  // must come through the opening, the options and the label unchanged.
  const std::string other = folder.file("Friday #1? 100% è.ro6pro");
  // The three songs get the IDs 1 to 3 in this order, so ID 2 is "Two".
  MakeDatabase(other, {"INSERT INTO Songs (Title) VALUES ('One'), ('Two'), ('Three')",
                       "UPDATE SongList SET Nome = 'Party' WHERE ID = 5"});
  const std::string otherBytes = ReadFileBytes(other);
  const auto folderBefore = FilesIn(app().folders().Database());
  dialogs().AnswerOpenFile(other);
  Db().CmdApriDatabase->click();
  EXPECT_TRUE(ShowedDialog("Info", "Loaded: " + other));
  // The chosen file is a source and no more: its contents become the working database, and the
  // file itself is not written.
  EXPECT_EQ(ReadFileBytes(other), otherBytes);
  EXPECT_EQ(FilesIn(app().folders().Database()), folderBefore);
  EXPECT_EQ(TitleInViews(2), "Two");
  EXPECT_EQ(DisplayName(), "Friday #1? 100% è.ro6pro");
  EXPECT_EQ(Db().LabelDBName->text().toStdString(), "Friday #1? 100% è.ro6pro");
  EXPECT_EQ(Db().LabeldbTOTAL->text().toStdString(), "Total : 3");
  ASSERT_EQ(Db().GridModel->rowCount(), 3);
  // Column 3 is Title, the third column of the grid's query.
  EXPECT_EQ(Db().GridModel->Text(0, 3).toStdString(), "One");
  // The list names belong to the database, so the playlist's table has to be read again along with
  // the songs.
  EXPECT_EQ(app().playlist().SongListTable[5].name, "Party");
}

// ---- New empty database ----

TEST_F(DatabaseFile, NewEmptiesTheSongsAndKeepsTheListsAndSampleBanks) {
  {
    SongRows rows(app());
    for (const char* title : {"One", "Two", "Three"}) rows.Add({{"Title", std::string(title)}});
    rows.AddLocator(1, {{"Loc1", int64_t{1000}}});
    // The options hold bytes that are not valid text. If New passed them through a text
    // conversion, the comparison of the whole rows below would fail.
    ASSERT_TRUE(rows.Db().Execute("UPDATE SongList SET Nome = 'Party', OPZIONI = ? WHERE ID = 5", {DbBytes{"\x01\xFF\x03"}}));
    ASSERT_TRUE(rows.Db().Execute("UPDATE SAMPLES SET Perc = '/pads/kick.wav', Vol = 80 WHERE Bank = 2 AND Chan = 3"));
  }
  OpenFromMenu();
  const auto lists = Rows(Working(), "SELECT * FROM SongList ORDER BY ID");
  const auto samples = Rows(Working(), "SELECT * FROM SAMPLES ORDER BY Bank, Chan");
  // Makes sure that there is something to keep: two empty results would compare as equal too.
  ASSERT_EQ(lists.size(), 40u);
  ASSERT_EQ(samples.size(), 100u);
  const auto folderBefore = FilesIn(app().folders().Database());
  // Yes to saving first: the copy keeps the songs.
  TempFolder saved;
  // The answers are used in the order the dialogs come: save first, where to, the message that it
  // was saved, then the question whether to create the new database. One missing or out of place
  // would answer the wrong box.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  dialogs().AnswerSaveFile(saved.file("before.ro6pro"));
  dialogs().AnswerMessage(MsgAnswer::Ok);  // "File has been saved correctly"
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().CMD_SVUOTA->click();
  EXPECT_TRUE(ShowedDialog("Info", "A backup of the current database is recommended\r\nSave the current database now?"));
  EXPECT_TRUE(ShowedDialog("Warning!", "Create new database ? (Clear and compact)"));
  // Three songs in the copy prove that it was made before the tables were emptied.
  EXPECT_EQ(Count(saved.file("before.ro6pro"), "Songs"), 3);
  EXPECT_EQ(Count(Working(), "Songs"), 0);
  EXPECT_EQ(Count(Working(), "Locatori"), 0);
  EXPECT_EQ(Rows(Working(), "SELECT * FROM SongList ORDER BY ID"), lists);
  EXPECT_EQ(Rows(Working(), "SELECT * FROM SAMPLES ORDER BY Bank, Chan"), samples);
  // SQLite answers this check with the single row "ok" when it finds nothing wrong, and with a row
  // for each problem otherwise.
  EXPECT_EQ(Rows(Working(), "PRAGMA quick_check"), (std::vector<std::vector<DbValue>>{{std::string("ok")}}));
  // Renamed over the working file: nothing is left beside it.
  EXPECT_EQ(FilesIn(app().folders().Database()), folderBefore);
  // The new database has no file name of its own, so it is shown under a name made from today's
  // date in the system's short form.
  const std::string dated = DataBaseW::DatedDisplayName(
      QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
  EXPECT_EQ(DisplayName(), dated);
  EXPECT_EQ(Db().LabelDBName->text().toStdString(), dated);
  EXPECT_EQ(Db().LabeldbTOTAL->text().toStdString(), "Total : 0");
  EXPECT_EQ(Db().GridModel->rowCount(), 0);
  EXPECT_TRUE(ViewsReadable());
}

// The two tables are emptied together: when the second refuses, the first keeps its rows.
TEST_F(DatabaseFile, NewThatCannotEmptyBothTablesEmptiesNeitherAndSaysSo) {
  {
    SongRows rows(app());
    for (const char* title : {"One", "Two"}) rows.Add({{"Title", std::string(title)}});
    rows.AddLocator(1, {{"Loc1", int64_t{1000}}});
    // The trigger is part of the database, so it stops the delete on whichever connection runs it.
    // The songs have no such trigger, and just a shared transaction can bring them back.
    ASSERT_TRUE(rows.Db().Execute(
        "CREATE TRIGGER KeepLocators BEFORE DELETE ON Locatori BEGIN SELECT RAISE(ABORT, 'locators kept'); END"));
  }
  OpenFromMenu();
  const std::string nameBefore = DisplayName();
  // No to saving a copy first, then Yes to creating the new database.
  dialogs().AnswerMessage(MsgAnswer::No);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Run("popDB3");
  EXPECT_EQ(Count(Working(), "Songs"), 2);
  EXPECT_EQ(Count(Working(), "Locatori"), 1);
  EXPECT_EQ(LastBox().first, "Error!");
  // The trigger's own words must reach the user, so the engine's error text is passed on and not
  // replaced by a general message.
  EXPECT_NE(LastBox().second.find("locators kept"), std::string::npos) << LastBox().second;
  // The name may change only after the database has been replaced; changed earlier, it would
  // announce a new database while the old songs are still there.
  EXPECT_EQ(DisplayName(), nameBefore);
  EXPECT_EQ(Db().GridModel->rowCount(), 2);
}

// ---- Backup and restore ----

TEST_F(DatabaseFile, BackupAndRestoreBringTheRowBackAndKeepTheBackup) {
  const int64_t id = SongRows(app()).Add({{"Title", std::string("Before")}});
  OpenFromMenu();
  // Listed before the backup, so that the set below can demand exactly one more file and no
  // temporary one.
  const auto programFiles = FilesIn(home());
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().CmdBackUp->click();
  EXPECT_TRUE(ShowedDialog("Warning!", "Make a backup now?"));
  EXPECT_TRUE(ShowedDialog("Info", "Backup done properly."));
  ASSERT_TRUE(fs::exists(Backup()));
  auto withBackup = programFiles;
  withBackup.insert("backupDB.lx60bk");
  EXPECT_EQ(FilesIn(home()), withBackup);
  const std::string backup = ReadFileBytes(Backup());

  // The working file now differs from the backup, so that "Before" can come back from nowhere
  // else.
  SetTitle(id, "After");
  ASSERT_EQ(TitleInViews(id), "After");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Run("popDB5");
  // The question tells the user how old the backup is by the file's modification time. It can
  // still be read after the restore because restoring does not touch the backup.
  const QDateTime made = QFileInfo(QString::fromStdString(Backup())).lastModified();
  EXPECT_TRUE(ShowedDialog("Warning!", app().LangText(kTextRestoreQuestion) +
                                           QLocale().toString(made, QLocale::ShortFormat).toStdString()));
  EXPECT_TRUE(ShowedDialog("Info", "Restored."));
  EXPECT_EQ(TitleInViews(id), "Before");
  // The grid must have been filled again by the restore itself, as nothing here refreshes it.
  EXPECT_EQ(Db().GridModel->Text(0, 3).toStdString(), "Before");
  EXPECT_EQ(ReadFileBytes(Backup()), backup);

  // A second backup replaces the first.
  SetTitle(id, "Third");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Run("popDB4");
  // One row and the new title: the second backup replaces the file and adds nothing to the first.
  EXPECT_EQ(Rows(Backup(), "SELECT Title FROM Songs"), (std::vector<std::vector<DbValue>>{{std::string("Third")}}));
  EXPECT_EQ(FilesIn(home()), withBackup);

  // Answered No, neither runs.
  const std::string second = ReadFileBytes(Backup());
  // Makes the working file and the backup differ once more, so either operation, if it ran in
  // spite of No, would change one of the two files compared below.
  SetTitle(id, "Fourth");
  const std::string fourth = ReadFileBytes(Working());
  dialogs().AnswerMessage(MsgAnswer::No);
  Run("popDB4");
  dialogs().AnswerMessage(MsgAnswer::No);
  Run("popDB5");
  EXPECT_EQ(ReadFileBytes(Backup()), second);
  EXPECT_EQ(ReadFileBytes(Working()), fourth);
}

TEST_F(DatabaseFile, RestoreWithoutAGoodBackupKeepsTheWorkingFile) {
  SongRows(app()).Add({{"Title", std::string("Kept")}});
  OpenFromMenu();
  // With no backup there is nothing to restore, and with a bad one nothing may be copied: the
  // working file must have these bytes after both.
  const std::string before = ReadFileBytes(Working());
  // No backup: nothing is asked.
  dialogs().clearShown();
  // A single box is expected, the message itself. Asking first and then finding no backup would
  // show two.
  Db().CmdRestore->click();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(LastBox(), std::make_pair(std::string("Info"), std::string("The backup does not exist, create a backup first.")));
  // A damaged backup is refused and named.
  WriteFileBytes(Backup(), std::string(8192, 'x'));
  // This time a file exists, so the question comes first; the contents are checked after the Yes.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Run("popDB5");
  EXPECT_EQ(LastBox().first, "Error!");
  EXPECT_EQ(LastBox().second.rfind(Backup() + " - ", 0), 0u) << LastBox().second;
  EXPECT_FALSE(ShowedDialog("Info", "Restored."));
  EXPECT_EQ(ReadFileBytes(Working()), before);
  EXPECT_TRUE(ViewsReadable());
  EXPECT_EQ(TitleInViews(1), "Kept");
}

// ---- A copy that fails half-way ----

struct HalfWayCase {
  const char* name;
  // Runs the operation over the old file at `target`; the box that reports the failure.
  std::function<void(const std::string& target)> run;
  std::string title;
  std::string text;  // the whole text, or its start followed by " - "
};

TEST_F(DatabaseFile, ACopyFailingHalfWayKeepsTheFileItWouldReplace) {
  SongRows(app()).Add({{"Title", std::string("Small")}});
  OpenFromMenu();
  TempFolder saves;
  const HalfWayCase cases[] = {
      {"backup",
       [this](const std::string&) {
         dialogs().AnswerMessage(MsgAnswer::Yes);
         Run("popDB4");
       },
       "Error!", Backup() + " - "},
      {"save over an existing copy",
       [this](const std::string& target) {
         // The copy exists already, so the file dialog is followed by the question whether to
         // overwrite it. Yes is needed to reach the writing at all.
         dialogs().AnswerSaveFile(target);
         dialogs().AnswerMessage(MsgAnswer::Yes);
         Db().CommandSAVECOPY->click();
       },
       "Warning!", app().LangText(kTextErrorSaving)},
  };
  // The old files, made while the database is small.
  const std::string copy = saves.file("copy.ro6pro");
  // Neither file exists yet, so here the save needs no answer about overwriting, unlike in the
  // case above.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Run("popDB4");
  dialogs().AnswerSaveFile(copy);
  Run("popDB2");
  ASSERT_TRUE(fs::exists(Backup()));
  ASSERT_TRUE(fs::exists(copy));
  {
    SongRows rows(app());
    // One transaction for all the rows, so that 3000 inserts are written to the disk once and not
    // one by one.
    SqlDatabase::Transaction fill(rows.Db());
    for (int n = 0; n < 3000; ++n) rows.Add({{"Title", std::string(400, char('a' + n % 26))}});
    ASSERT_TRUE(fill.Commit());
  }
  const std::string working = ReadFileBytes(Working());
  // 3000 titles of 400 characters are 1,200,000 bytes, more than the 1,048,576 asked for here. A
  // copy is therefore sure to run into the limit of 262,144 bytes in the middle of its work.
  ASSERT_GT(working.size(), 1u << 20);
  // In the same order as the cases; the two are matched by index.
  const std::string targets[] = {Backup(), copy};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const HalfWayCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string& target = targets[i];
    const std::string old = ReadFileBytes(target);
    const auto folder = FilesIn(fs::path(target).parent_path().string());
    dialogs().clearShown();
    {
      // Holds for this block alone, so the limit is gone before the files are read and compared.
      FileSizeLimit full(256 * 1024);
      c.run(target);
    }
    EXPECT_EQ(ReadFileBytes(target), old);
    // The part written before the failure must be removed as well, not left under a temporary
    // name.
    EXPECT_EQ(FilesIn(fs::path(target).parent_path().string()), folder);
    EXPECT_EQ(LastBox().first, c.title);
    EXPECT_EQ(LastBox().second.rfind(c.text, 0), 0u) << LastBox().second;
    EXPECT_EQ(ReadFileBytes(Working()), working);
    EXPECT_TRUE(ViewsReadable());
  }
}

// ---- Save a copy ----

TEST_F(DatabaseFile, SavingACopyTakesItsNameAndNeverItsOwnPath) {
  SongRows(app()).Add({{"Title", std::string("Saved")}});
  OpenFromMenu();
  TempFolder saves;
  const std::string existing = saves.file("existing.ro6pro");
  WriteFileBytes(existing, "not overwritten");
  const std::string fresh = saves.file("fresh.ro6pro");
  struct SaveCase {
    const char* name;
    std::optional<std::string> chosen;
    // Empty where no question about overwriting is expected.
    std::optional<MsgAnswer> overwrite;
    std::pair<std::string, std::string> box;  // the last box shown
    std::string displayName;                  // empty: unchanged
  } cases[] = {
      {"onto the working file", Working(), std::nullopt, {"Info", "Database already existent!"}, ""},
      {"cancelled", std::nullopt, std::nullopt, {"Warning!", app().LangText(kTextErrorSaving)}, ""},
      {"over a file, declined", existing, MsgAnswer::No, {"Warning!", "Existing file, overwrite?"}, "existing.ro6pro"},
      {"to a new file", fresh, std::nullopt, {"Info", "File has been saved correctly"}, "fresh.ro6pro"},
  };
  const std::string working = ReadFileBytes(Working());
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew for each case, since a case that takes a name passes it on to the next one.
    const std::string nameBefore = DisplayName();
    dialogs().clearShown();
    dialogs().AnswerSaveFile(c.chosen);
    if (c.overwrite) dialogs().AnswerMessage(*c.overwrite);
    Db().CommandSAVECOPY->click();
    ASSERT_FALSE(dialogs().shown().empty());
    // The first dialog is the file dialog, and its text is the path it proposes: the database
    // folder with the name now on display, not the working file's own name.
    EXPECT_EQ(dialogs().shown().front().text, JoinPath(app().folders().Database(), nameBefore));
    EXPECT_EQ(LastBox(), c.box);
    // Declining to overwrite still takes the chosen name, although that file keeps its contents,
    // as checked after the loop.
    const std::string name = c.displayName.empty() ? nameBefore : c.displayName;
    EXPECT_EQ(DisplayName(), name);
    EXPECT_EQ(Db().LabelDBName->text().toStdString(), name);
    if (!c.displayName.empty()) {
      // The options file begins with the display name in quotes, so the new name must have been
      // written at once and not just when the window closes.
      EXPECT_EQ(ReadFileBytes(OptionsFile()).rfind("\"" + name + "\"", 0), 0u);
    }
    EXPECT_EQ(ReadFileBytes(Working()), working);
    EXPECT_TRUE(ViewsReadable());
  }
  EXPECT_EQ(ReadFileBytes(existing), "not overwritten");
  EXPECT_EQ(Rows(fresh, "SELECT Title FROM Songs"), (std::vector<std::vector<DbValue>>{{std::string("Saved")}}));
  // A declined or cancelled save leaves nothing behind: just the file that was there and the one
  // saved.
  EXPECT_EQ(FilesIn(saves.path()), (std::set<std::string>{"existing.ro6pro", "fresh.ro6pro"}));
}

// ---- Merge ----

// Every column from Songlist on, of its kind, different for each song.
std::vector<DbValue> FullRow(int n) {
  std::vector<DbValue> row;
  // Starts at 1 to leave out the ID, which a merge gives anew.
  for (size_t i = 1; i < SongDatabase::kSongColumns.size(); ++i) {
    const std::string name = SongDatabase::kSongColumns[i];
    const std::string tag = name + " " + std::to_string(n);
    // The column's index is part of the number, so swapped columns show: song 2 has 201 in column
    // 1 and 202 in a number column at index 2. Each song has its own hundred.
    if (name == "Songlist" || name == "Tempo" || name == "Transpose" || name == "Volume" || name == "Ordine" ||
        name == "Extra2" || name == "Locators")
      row.emplace_back(int64_t(n * 100 + int(i)));
    else if (name == "TempoP")
      row.emplace_back(95.5 + n);
    else if (name.rfind("Track", 0) == 0 || name.rfind("Drum", 0) == 0)
      row.emplace_back(DbBytes{std::string("\x00\xFF", 2) + tag});
    else
      row.emplace_back(tag);
  }
  // The fraction in TempoP would be lost if it were stored as a whole number, and the bytes 00 FF
  // at the head of the binary columns would be lost or changed if they were handled as text.
  return row;
}

// The names in the order of FullRow's values, so both can be used side by side in one statement.
std::string ColumnsFromSonglist() {
  std::string names;
  for (size_t i = 1; i < SongDatabase::kSongColumns.size(); ++i)
    names += std::string(i > 1 ? ", " : "") + SongDatabase::kSongColumns[i];
  return names;
}

TEST_F(DatabaseFile, MergeAddsEverySongWithNewIdsAllOrNone) {
  {
    SongRows rows(app());
    // These take the IDs 1 to 10, so the three songs of the other file, with IDs 1 to 3, collide
    // with them.
    for (int n = 0; n < 10; ++n) rows.Add({{"Title", "Mine " + std::to_string(n)}});
  }
  OpenFromMenu();
  TempFolder folder;
  const std::string other = folder.file("three.ro6pro");
  MakeDatabase(other);
  {
    std::string error;
    auto db = SqlDatabase::Open(other, SqlDatabase::Mode::Existing, &error);
    ASSERT_TRUE(db) << error;
    std::string places = "?";
    // One mark for the ID and one for each further column; the count must equal that of the values
    // bound below.
    for (size_t i = 1; i < SongDatabase::kSongColumns.size(); ++i) places += ", ?";
    // Stored out of ID order, with IDs the working table has already.
    for (int n : {3, 1, 2}) {
      std::vector<DbValue> values{int64_t{n}};
      for (DbValue& v : FullRow(n)) values.push_back(std::move(v));
      // Stored in the order 3, 1, 2 while the merged songs are expected as 1, 2, 3. The merge has
      // to read them by ID, not as they happen to be stored.
      ASSERT_TRUE(db->Execute("INSERT INTO Songs (ID, " + ColumnsFromSonglist() + ") VALUES (" + places + ")", values))
          << db->LastError();
    }
  }
  const std::string otherBytes = ReadFileBytes(other);

  // Its own path, or a cancelled dialog, merges nothing.
  for (const std::optional<std::string>& chosen : {std::optional<std::string>(Working()), std::optional<std::string>()}) {
    dialogs().AnswerOpenFile(chosen);
    Db().PopDBadd->trigger();
    // The two cases share one message, which is why it speaks of both.
    EXPECT_EQ(LastBox(), std::make_pair(std::string("Lyravox"), std::string("Cancelled / Cannot merge with internal DATABASE!")));
    EXPECT_EQ(Count(Working(), "Songs"), 10);
  }

  // A song the working table refuses: none of the three is added.
  {
    SongRows rows(app());
    // Read by ID, song 1 has already been added when song 2 is refused. The count stays at 10 only
    // if that first insert is taken back too.
    ASSERT_TRUE(rows.Db().Execute(
        "CREATE TRIGGER RefuseTwo BEFORE INSERT ON Songs WHEN NEW.Title = 'Title 2' BEGIN SELECT RAISE(ABORT, 'no two'); END"));
  }
  dialogs().AnswerOpenFile(other);
  Db().PopDBadd->trigger();
  EXPECT_EQ(LastBox().first, "Error!");
  EXPECT_EQ(LastBox().second.rfind("Failed - Error #", 0), 0u) << LastBox().second;
  EXPECT_NE(LastBox().second.find("no two"), std::string::npos) << LastBox().second;
  EXPECT_EQ(Count(Working(), "Songs"), 10);
  // Without this the good merge at the end of the test would be refused as well.
  SongRows(app()).Db().Execute("DROP TRIGGER RefuseTwo");

  // A file without the tables is refused and named.
  const std::string bare = folder.file("bare.ro6pro");
  MakeDatabase(bare, {"DROP TABLE Songs"});
  dialogs().AnswerOpenFile(bare);
  Db().PopDBadd->trigger();
  EXPECT_EQ(LastBox().first, "Error!");
  EXPECT_NE(LastBox().second.find(bare + " - "), std::string::npos) << LastBox().second;
  EXPECT_EQ(Count(Working(), "Songs"), 10);

  dialogs().clearShown();
  dialogs().AnswerOpenFile(other);
  Db().PopDBadd->trigger();
  // The one entry is the file dialog: a merge that succeeds shows no message.
  EXPECT_EQ(dialogs().shown().size(), 1u) << LastBox().second;
  // The songs that were refused earlier have used up no IDs, so the new ones follow 10 without a
  // gap.
  EXPECT_EQ(Rows(Working(), "SELECT ID FROM Songs WHERE ID > 10 ORDER BY ID"),
            (std::vector<std::vector<DbValue>>{{int64_t{11}}, {int64_t{12}}, {int64_t{13}}}));
  // Compares every column but the ID, so a column left out of the merge or changed in kind is
  // noticed.
  EXPECT_EQ(Rows(Working(), "SELECT " + ColumnsFromSonglist() + " FROM Songs WHERE ID > 10 ORDER BY ID"),
            (std::vector<std::vector<DbValue>>{FullRow(1), FullRow(2), FullRow(3)}));
  EXPECT_EQ(ReadFileBytes(other), otherBytes);
  EXPECT_EQ(Db().GridModel->rowCount(), 13);
  // Asks whether the grid itself is hidden within the window, whatever the state of the window, so
  // a grid put away during the merge must have been brought back.
  EXPECT_TRUE(Db().DataGrid->isVisibleTo(&Db()));
}

// ---- The window's controls ----

TEST_F(DatabaseFile, TheStatusFrameShowsOpenSaveAndNewWithTheirTips) {
  OpenFromMenu();
  struct Control {
    QPushButton* button;
    // False for the two backup buttons: they stay hidden in the frame but keep their tips, and
    // other tests here still click them.
    bool shown;
    const char* tip;
  } controls[] = {
      {Db().CmdApriDatabase, true, "Open a database (new)"},
      {Db().CommandSAVECOPY, true, "Save database"},
      {Db().CMD_SVUOTA, true, "New database"},
      {Db().CmdBackUp, false, "Database Back Up"},
      {Db().CmdRestore, false, "Restore to the previous Back Up"},
  };
  for (const Control& c : controls) {
    // Measured against the frame, so a hidden parent further up does not change the answer.
    EXPECT_EQ(c.button->isVisibleTo(Db().FrameStatusDB), c.shown) << c.tip;
    EXPECT_EQ(c.button->toolTip().toStdString(), c.tip);
  }
  // Sent by hand in place of opening the menu, so that whatever the window prepares for the menu
  // at that moment is done before the texts are read.
  emit Db().PopOpenDB->aboutToShow();
  EXPECT_EQ(Db().PopDBopen->text().toStdString(), "Open a database (new)");
  EXPECT_EQ(Db().PopDBadd->text().toStdString(), "Add a Database (concatenate)");
}

}  // namespace
