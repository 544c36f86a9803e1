// The import's folder walk and the enumeration of one folder's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/FolderWalk.h"
#include "app/Utility.h"
#include "support/AppFixture.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Paths = std::vector<std::string>;

// Keeps the names in the order given, so a comparison with the result checks the order of the
// paths as well as their presence.
Paths Under(const std::string& root, std::initializer_list<const char*> names) {
  Paths paths;
  for (const char* name : names) paths.push_back(root + "/" + name);
  return paths;
}

void MakeFolders(const std::string& root, std::initializer_list<const char*> names) {
  // Missing parents are made too: "A/A1/A1x" alone creates A, A1 and A1x.
  for (const char* name : names) fs::create_directories(root + "/" + name);
}

// SONG.MID, a.Mp3, x.txt and README, beside a folder, a link to it and a hidden file that
// all look like songs.
class FolderFilesTest : public ::testing::Test {
 protected:
  FolderFilesTest() {
    for (const char* name : {"SONG.MID", "a.Mp3", "x.txt", "README", ".hidden.mid"})
      WriteFileBytes(dir.file(name), "x");
    fs::create_directory(dir.file("dir.mid"));
    fs::create_directory_symlink(dir.file("dir.mid"), dir.file("link.mid"));
  }
  TempFolder dir;
};

TEST_F(FolderFilesTest, PatternsPickNormalFilesInPatternOrder) {
  struct Case {
    const char* patterns;
    std::initializer_list<const char*> files;
  };
  const Case cases[] = {
      {"*.mid;*.kar;*.mp3;*.wav;*.mpg;*.avi;*.flv;*.mp4", {"SONG.MID", "a.Mp3"}},
      {"*.txt", {"x.txt"}},
      {"", {"README", "SONG.MID", "a.Mp3", "x.txt"}},
      {"*.*", {"README", "SONG.MID", "a.Mp3", "x.txt"}},
      {"NONSELNIENT", {}},
      {"*.MP3;?.*", {"a.Mp3", "x.txt"}},
      {";;s*.m?d;", {"SONG.MID"}},
  };
  // Patterns are split at semicolons, empty parts are skipped and case is ignored, so ";;s*.m?d;"
  // finds SONG.MID. An empty list and "*.*" both take every normal file, even README without a
  // dot. A file that fits two patterns is listed once: a.Mp3 matches "*.MP3" and "?.*".
  for (const Case& c : cases) EXPECT_EQ(FolderFiles(dir.path(), c.patterns), Under(dir.path(), c.files)) << c.patterns;
}

TEST_F(FolderFilesTest, PathsJoinWithOneSlash) {
  // The folder already ends in a slash here, and the path must not get a second one.
  EXPECT_EQ(FolderFiles(dir.path() + "/", "*.txt"), Paths{dir.file("x.txt")});
  EXPECT_TRUE(FolderFiles(dir.file("missing"), "").empty());
}

class FolderTree : public ::testing::Test {
 protected:
  TempFolder tmp;
  // Members are initialised in the order they are declared, so tmp has to stand before root.
  std::string root = tmp.path();
  // Atomic because FolderWalk reads it on its own thread while the test may set it.
  std::atomic<bool> stop{false};
};

TEST_F(FolderTree, ListsEveryFolderBelowTheRootInPreOrder) {
  // B is made first but expected last: siblings come sorted by name, and each folder stands
  // directly before its own subfolders. The plain file in A is not listed.
  MakeFolders(root, {"B", "A/A2", "A/A1/A1x"});
  WriteFileBytes(root + "/A/file", "x");
  EXPECT_EQ(ListFolderTree(root, stop), Under(root, {"A", "A/A1", "A/A1/A1x", "A/A2", "B"}));
}

TEST_F(FolderTree, SymbolicLinksAreNeitherListedNorEntered) {
  MakeFolders(root, {"A", "B"});
  // This link leads back to the root, so a walk that followed it would go round in circles.
  fs::create_directory_symlink(root, root + "/A/loop");
  fs::create_directory_symlink(root + "/B", root + "/C");
  EXPECT_EQ(ListFolderTree(root, stop), Under(root, {"A", "B"}));
}

TEST_F(FolderTree, AnUnreadableFolderAddsNothingAndTheWalkGoesOn) {
  MakeFolders(root, {"A/A1", "B", "Locked/L1"});
  ::chmod((root + "/Locked").c_str(), 0);
  Paths found;
  RunWithReadOnlyFolder(root, [&] {
    found = ListFolderTree(root, stop);
    return true;
  });
  // Locked is listed because its name is read from the root; L1 is not, because reading Locked
  // itself is refused. B shows that the other folders are still walked.
  EXPECT_EQ(found, Under(root, {"A", "A/A1", "B", "Locked"}));
}

TEST_F(FolderTree, NothingToWalkGivesNoFolders) {
  MakeFolders(root, {"A/A1"});
  WriteFileBytes(root + "/file", "x");
  EXPECT_TRUE(ListFolderTree(root + "/missing", stop).empty());
  EXPECT_TRUE(ListFolderTree(root + "/file", stop).empty());
  // With the flag set beforehand, even a tree that has folders gives an empty list.
  stop = true;
  EXPECT_TRUE(ListFolderTree(root, stop).empty());
}

// Runs the event loop until the walk reports, or a generous limit passes as a failure guard.
bool AwaitFinished(FolderWalk& walk, QThread*& calledOn) {
  QEventLoop loop;
  bool finished = false;
  // The handler can be set after the walk has started, because the report is delivered through
  // this thread's event loop, which runs only from exec() on.
  walk.onFinished = [&] {
    finished = true;
    calledOn = QThread::currentThread();
    loop.quit();
  };
  // The limit only quits the loop and leaves finished false, so the caller can tell a timeout from
  // a report. With the loop as its context, the timer can't fire once the loop is gone.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return finished;
}

TEST_F(FolderTree, WalkReportsItsFoldersOnTheOwnersThread) {
  MakeFolders(root, {"A/A1", "B"});
  FolderWalk walk(root, stop);
  walk.Start();
  QThread* calledOn = nullptr;
  ASSERT_TRUE(AwaitFinished(walk, calledOn));
  EXPECT_EQ(calledOn, QThread::currentThread());
  EXPECT_FALSE(walk.Running());
  EXPECT_EQ(walk.Folders(), Under(root, {"A", "A/A1", "B"}));
  // Waiting for a walk that has ended returns, and may be repeated.
  walk.Wait();
  walk.Wait();
}

class FolderScan : public AppFixture {
 protected:
  Utility& U() { return app().utility(); }
  TempFolder tmp;
  std::string root = tmp.path();
};

TEST_F(FolderScan, ScanSubfoldersWalksUntilStopScanIsSet) {
  MakeFolders(root, {"A", "B"});
  QThread* calledOn = nullptr;
  // ScanSubfolders returns a walk that is already started, so there is no Start() here.
  auto walk = U().ScanSubfolders(root, "*.mid", 0);
  ASSERT_TRUE(AwaitFinished(*walk, calledOn));
  EXPECT_EQ(walk->Folders(), Under(root, {"A", "B"}));

  U().scanFlags().stopScan = true;
  walk = U().ScanSubfolders(root, "*.mid", 0);
  // Wait() is enough to read the folders; the event loop is needed only for the handlers.
  walk->Wait();
  EXPECT_TRUE(walk->Folders().empty());
}

TEST_F(FolderScan, AddFolderFilesGivesTheMatchingFilesToTheImportAndTheExplorer) {
  WriteFileBytes(root + "/song.kar", "x");
  WriteFileBytes(root + "/notes.txt", "x");
  // 0 is the import's flag and -1 the explorer's. Both get the same list, and scanActive is off
  // again after each call.
  for (int16_t flag : {0, -1}) {
    EXPECT_EQ(U().AddFolderFiles(root, "*.mid;*.kar", flag), Paths{root + "/song.kar"}) << flag;
    EXPECT_FALSE(U().scanFlags().scanActive);
  }
}

// The explorer's walk: the folder's and every subfolder's matching files, handed over on the
// owner's thread as the walk goes, the last folder read named, all before the end is reported.
TEST_F(FolderScan, ScanSubfoldersForTheExplorerHandsOverEachFoldersFiles) {
  MakeFolders(root, {"A/A1", "B", "C"});
  for (const char* name : {"top.mid", "A/a.kar", "A/a.txt", "A/A1/deep.MID", "B/b.mp3", "C/c.wav"})
    WriteFileBytes(root + "/" + name, "x");
  auto walk = U().ScanSubfolders(root, "*.mid;*.kar;*.mp3", -1);
  Paths files;
  std::string lastFolder;
  QThread* const owner = QThread::currentThread();
  // Each call brings only the files of one folder, so they are appended; the order of the calls
  // gives the order of the whole list.
  walk->onFiles = [&](const std::string& folder, Paths more) {
    EXPECT_EQ(QThread::currentThread(), owner);
    files.insert(files.end(), more.begin(), more.end());
    lastFolder = folder;
  };
  QThread* calledOn = nullptr;
  ASSERT_TRUE(AwaitFinished(*walk, calledOn));
  // The folder's own first, then its subfolders' in the walk's order.
  EXPECT_EQ(files, Under(root, {"top.mid", "A/a.kar", "A/A1/deep.MID", "B/b.mp3"}));
  // C holds only a wav, which no pattern takes, yet it is the last folder named: a folder without
  // matching files is reported too.
  EXPECT_EQ(lastFolder, root + "/C");
}

}  // namespace
