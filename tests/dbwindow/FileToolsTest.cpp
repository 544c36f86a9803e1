// The database window's file tools: which rows a copy or a move takes, that a move never
// replaces a file and keeps a CD+G pair together, that a copy never loses a file, that the
// rows follow their files all together or not at all, and the file manager's one argument.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <unistd.h>

#include "SongToolsFixture.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using platform::MsgAnswer;

// Pairs real files in a temporary folder with song rows that point at them, so that a test can
// compare the disk and the table after a command. Copies run through the menu with scripted
// answers; moves run through the menu or directly through MoveFilesToFolder.
class FileTools : public SongTools {
 protected:
  // A song whose file exists in `folder` with its own name as its bytes.
  int64_t Song(const std::string& folder, const std::string& name, const std::string& type = "MID",
               std::optional<int64_t> id = std::nullopt) {
    fs::create_directories(folder);
    // Content equal to the name lets a test tell later whose bytes a file holds.
    WriteFileBytes(folder + "/" + name, name);
    SongRows::Columns columns = {{"File", folder + "/" + name}, {"Type", type}, {"Title", name}};
    // The ID column is passed on only when a test depends on a particular number.
    if (id) columns.push_back({"ID", *id});
    return Rows().Add(columns);
  }
  // The copy command answered `update` and pointed at `folder`.
  void CopyWith(bool update, const std::string& folder) {
    dialogs().AnswerMessage(update ? MsgAnswer::Yes : MsgAnswer::No);
    dialogs().AnswerPickFolder(folder);
    Menu("PopCopyFile");
  }
  // The move of the chosen rows straight into `folder`; the busy label as the end box shows.
  std::string MoveInto(const std::string& folder) {
    std::string label;
    // The label is read while the end box is up, not after the call returns. The callback writes
    // to a local variable, so the box has to appear before this function ends.
    dialogs().WhileNextShows([&] { label = Db().LabelInfoWait->text().toStdString(); });
    Db().MoveFilesToFolder(folder, true);
    return label;
  }
  std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order. Sorting makes the lists comparable, with capitals
    // ahead of small letters.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The grid row (1 on) showing song `id`.
  int RowOf(int64_t id) {
    // Model rows count from 0 and Click counts from 1, hence the added 1. A result of 0 means that
    // the song is not shown.
    for (int row = 0; row < Db().GridModel->rowCount(); ++row)
      if (Db().GridModel->IdAt(row) == id) return row + 1;
    return 0;
  }
  TempFolder temp;
  std::string Src() { return temp.file("src"); }
};

// "1," must not take 11; an empty list takes the current row; no current row takes nothing.
TEST_F(FileTools, TheRowsAreAllShownElseTheWholeIdsListedElseTheCurrentRow) {
  // The songs below take the fixed IDs 1, 2 and 11, so the table is emptied first to keep those
  // numbers free.
  Rows().Db().Execute("DELETE FROM Songs");
  const int64_t one = Song(Src(), "one.mid", "MID", 1);
  Song(Src(), "two.mid", "MID", 2);
  Song(Src(), "eleven.mid", "MID", 11);
  Open();
  struct Case {
    const char* what;
    std::function<void()> choose;
    std::vector<std::string> copied;
  };
  // The second case is the trap: a search for the text "1" would also find ID 11 and copy
  // eleven.mid. The last case clears the current index, so there is no row to fall back on.
  // Expected names are in sorted order, as NamesIn returns them.
  const Case cases[] = {
      {"all selected", [&] { Db().Cmd_ALLsel->click(); }, {"eleven.mid", "one.mid", "two.mid"}},
      {"list 1,", [&] { Db().assoMultiselection(std::to_string(one) + ","); }, {"one.mid"}},
      {"current row", [&] { Click(RowOf(2)); }, {"two.mid"}},
      {"header row", [&] { Grid()->setCurrentIndex(QModelIndex()); }, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string target = temp.file("to" + std::to_string(n++));
    fs::create_directories(target);
    // The cases share one window, so a selection left by the one before must be dropped before the
    // next choice is made.
    Db().Cmd_resetSel->click();
    c.choose();
    dialogs().clearShown();
    CopyWith(false, target);
    EXPECT_EQ(NamesIn(target), c.copied) << c.what;
    ASSERT_NE(LastMessage(), nullptr) << c.what;
    // The closing message is the same when nothing was copied, as the header row case shows.
    EXPECT_EQ(LastMessage()->text, "Copy finished at " + target) << c.what;
    EXPECT_TRUE(Db().Selection.Empty()) << c.what;
    EXPECT_FALSE(Db().Selection.AllSelected) << c.what;
  }
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(FileTools, ACopyStoresThePathsOnYesOnlyAndNeverOverwritesItsOwnFiles) {
  const int64_t a = Song(Src() + "/x", "same.mid");
  const int64_t b = Song(Src() + "/y", "same.mid");
  // Gives the second same.mid other bytes than the first, so that the content of the copy tells
  // which of the two was kept.
  WriteFileBytes(Src() + "/y/same.mid", "second");
  const int64_t c = Song(Src(), "self.mid");
  Open();
  const std::string target = temp.file("to");
  fs::create_directories(target);
  Db().Cmd_ALLsel->click();
  CopyWith(false, target);
  EXPECT_EQ(FileOf(a), Src() + "/x/same.mid");
  EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"same.mid", "self.mid"}));
  // The second song's file of the same name does not replace the first copy.
  EXPECT_EQ(ReadFileBytes(target + "/same.mid"), "same.mid");

  // The folder is emptied because copies from the first round would hold the names, and no path
  // could then be expected to change.
  fs::remove_all(target);
  fs::create_directories(target);
  Db().Cmd_ALLsel->click();
  CopyWith(true, target);
  EXPECT_EQ(FileOf(a), target + "/same.mid");
  // This song's copy found its name taken, so its row must keep the old path. Storing the new one
  // would make it play the first song's file.
  EXPECT_EQ(FileOf(b), Src() + "/y/same.mid");
  EXPECT_EQ(FileOf(c), target + "/self.mid");
  EXPECT_EQ(ReadFileBytes(target + "/same.mid"), "same.mid");

  // Onto itself: the file is left whole.
  Db().Cmd_ALLsel->click();
  // Rows a and c now point into the target itself, so source and destination are the same file.
  // Opening it for writing before reading it would empty it.
  CopyWith(true, target);
  EXPECT_EQ(ReadFileBytes(target + "/self.mid"), "self.mid");
  EXPECT_EQ(FileOf(c), target + "/self.mid");
}

TEST_F(FileTools, AMoveNeverReplacesAFileAndCountsOnlyTheRowsMoved) {
  const std::string target = temp.file("to");
  fs::create_directories(target);
  WriteFileBytes(target + "/taken.mid", "already there");
  const int64_t taken = Song(Src(), "taken.mid");
  const int64_t spare = Song(Src(), "spare.mid");
  Open();
  Db().assoMultiselection(std::to_string(taken) + ",");
  // With a single row chosen, the failed source path is still on the label when the end box
  // appears.
  EXPECT_EQ(MoveInto(target), "FAIL :" + Src() + "/taken.mid");
  EXPECT_EQ(LastMessage()->text, "0 File moved in " + target);
  // Now one of the two songs can move and the other cannot. The failure must not stop or undo the
  // good move, and the count must be 1, not 2.
  Db().Cmd_ALLsel->click();
  MoveInto(target);
  EXPECT_EQ(ReadFileBytes(target + "/taken.mid"), "already there");
  EXPECT_TRUE(fs::exists(Src() + "/taken.mid"));
  EXPECT_EQ(FileOf(taken), Src() + "/taken.mid");
  EXPECT_EQ(FileOf(spare), target + "/spare.mid");
  EXPECT_FALSE(fs::exists(Src() + "/spare.mid"));
  ASSERT_NE(LastMessage(), nullptr);
  EXPECT_EQ(LastMessage()->text, "1 File moved in " + target);
}

TEST_F(FileTools, ACdgTwinFollowsItsAudioInAnyCaseAndNoOtherTypeTouchesOne) {
  const int64_t cdg = Song(Src(), "Pair.mp3", "CDG");
  // The capital extension must still be recognised as the twin of Pair.mp3. It arrives in the
  // target as Pair.cdg, in small letters.
  WriteFileBytes(Src() + "/Pair.CDG", "graphics");
  const int64_t alone = Song(Src(), "Alone.mp3", "CDG");
  const int64_t mp3 = Song(Src(), "Plain.mp3", "MP3");
  // The names match here too, but the row's type is MP3, so this file has to stay behind.
  WriteFileBytes(Src() + "/Plain.cdg", "not its twin");
  Open();
  const std::string target = temp.file("to");
  fs::create_directories(target);
  Db().Cmd_ALLsel->click();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  dialogs().AnswerPickFolder(target);
  Menu("PopMoveFile");
  EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"Alone.mp3", "Pair.cdg", "Pair.mp3", "Plain.mp3"}));
  EXPECT_EQ(ReadFileBytes(target + "/Pair.cdg"), "graphics");
  EXPECT_EQ(NamesIn(Src()), (std::vector<std::string>{"Plain.cdg"}));
  // Searching backwards from position 0 matches at the start alone, so this tests that the path
  // begins with the target folder.
  for (int64_t id : {cdg, alone, mp3}) EXPECT_EQ(FileOf(id).rfind(target, 0), 0u) << id;
  // Four files have moved but the message says 3, because it counts rows and not the twin.
  EXPECT_EQ(LastMessage()->text, "3 File moved in " + target);
}

// The rows must follow their files: when the table refuses, the files go back.
TEST_F(FileTools, ARefusedPathUpdateMovesTheFilesBack) {
  const int64_t a = Song(Src(), "a.mp3", "CDG");
  WriteFileBytes(Src() + "/a.cdg", "g");
  const int64_t b = Song(Src(), "b.mid");
  // The trigger aborts the update that gives b.mid its new path. The update for a.mp3 passes the
  // trigger, yet that song and its twin must return as well, since the rows change all together or
  // not at all.
  ASSERT_TRUE(Rows().Db().Execute("CREATE TRIGGER refuse BEFORE UPDATE OF File ON Songs WHEN NEW.File LIKE '%b.mid' "
                                  "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  Open();
  const std::string target = temp.file("to");
  fs::create_directories(target);
  Db().Cmd_ALLsel->click();
  MoveInto(target);
  EXPECT_EQ(NamesIn(Src()), (std::vector<std::string>{"a.cdg", "a.mp3", "b.mid"}));
  EXPECT_TRUE(NamesIn(target).empty());
  EXPECT_EQ(FileOf(a), Src() + "/a.mp3");
  EXPECT_EQ(FileOf(b), Src() + "/b.mid");
  // The database's reason is looked for in all the texts shown, because the last box is the one
  // with the count.
  bool told = false;
  for (const std::string& text : Texts()) told = told || text.find("kept") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(LastMessage()->text, "0 File moved in " + target);
}

TEST_F(FileTools, AMoveToAnotherFileSystemCopiesChecksAndRemoves) {
  struct stat here {}, there {};
  const std::string other = "/dev/shm";
  // Different device numbers mean different file systems, where a plain rename cannot work and the
  // file has to be copied. If the folder is absent, on the same device or not writable, the case
  // cannot be set up and the test is skipped.
  if (::stat(temp.path().c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 || here.st_dev == there.st_dev ||
      ::access(other.c_str(), W_OK) != 0)
    GTEST_SKIP() << "only one writable file system is at hand";
  const std::string from = temp.file("song.mid");
  // This folder is shared by the whole machine, so the process ID keeps two simultaneous runs
  // apart.
  const std::string to = other + "/lyravox-move-" + std::to_string(::getpid()) + ".mid";
  WriteFileBytes(from, "bytes");
  ASSERT_TRUE(DataBaseW::MoveSongFile(from, to));
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(ReadFileBytes(to), "bytes");
  // Back again, onto a name taken: nothing moves.
  WriteFileBytes(from, "other");
  EXPECT_FALSE(DataBaseW::MoveSongFile(to, from));
  EXPECT_EQ(ReadFileBytes(from), "other");
  EXPECT_EQ(ReadFileBytes(to), "bytes");
  // The file lies outside the temporary folder, so the test has to delete it itself.
  fs::remove(to);
}

TEST_F(FileTools, LocateHandsThePathAsOneArgumentAndMinimisesTheWindow) {
  // The comma, spaces and semicolon would split or end an argument on a command line. The path
  // must reach the file manager as one unbroken string.
  Song(Src() + "/a, b", "my song; rm -rf.mid");
  Open();
  Click(1);
  Menu("PopLocatefile");
  ASSERT_EQ(fileManager().shown().size(), 1u);
  EXPECT_EQ(fileManager().shown()[0], Src() + "/a, b/my song; rm -rf.mid");
  // The window state is a set of flags, so the minimised bit is tested instead of comparing the
  // whole value.
  EXPECT_TRUE(Db().windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(Db().CmdShell->isHidden());
  EXPECT_TRUE(Db().CmdCopy->isHidden());
}

}  // namespace
