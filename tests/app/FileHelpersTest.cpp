/*
 * Checks the file helpers of Utility and the folder lookup of SpecialFolders: whether a file
 * exists, loading and saving text, names taken from paths, the favourites list and the user's
 * folders. Most tests put real files in the fixture's home folder and compare bytes or returned
 * text. Message boxes go to the fixture's scripted dialogs, so a test can check both that a
 * failure is reported and that a quiet outcome shows nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/SpecialFolders.h"
#include "app/Utility.h"
#include "support/AppFixture.h"
#include "support/Failures.h"

namespace {

class FileHelpers : public AppFixture {
 protected:
  Utility& U() { return app().utility(); }

  // The one message box shown since the last call, as title / text.
  std::string TakeMessage() {
    // A copy, because the list is cleared next; the following call then sees only newer boxes.
    const auto shown = dialogs().shown();
    dialogs().clearShown();
    // Any other count comes back as text, such as "(0 messages)", so the caller's comparison fails
    // with the count in view and shown[0] is not read from an empty list.
    if (shown.size() != 1) return "(" + std::to_string(shown.size()) + " messages)";
    EXPECT_EQ(shown[0].icon, platform::MsgIcon::Critical);
    return shown[0].title + " / " + shown[0].text;
  }
};

// Bytes as hex pairs, so a failing comparison shows what the file holds.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that a byte such as E9 splits into the digits 14 and 9; a negative char would
  // index outside the digits.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

}  // namespace

TEST_F(FileHelpers, FileExistsTellsNormalFilesFromEverythingElse) {
  const std::string d = home();
  WriteFileBytes(d + "/song.mid", "x");
  WriteFileBytes(d + "/.hidden.mid", "x");
  WriteFileBytes(d + "/what*.mid", "x");
  std::filesystem::create_directory(d + "/sub");
  // A folder with a song's extension, so that the name alone cannot decide the answer.
  std::filesystem::create_directory(d + "/folder.mid");
  ::symlink((d + "/song.mid").c_str(), (d + "/link.mid").c_str());

  struct Case {
    std::string path;
    PathMatch match;
    bool exists;
  };
  // Folders and names starting with a dot do not count in either mode, while a link to a file
  // does. Patterns ignore case: "*.MID" finds song.mid.
  const Case cases[] = {
      {d + "/song.mid", PathMatch::Literal, true},
      {d + "/link.mid", PathMatch::Literal, true},
      {d + "/missing.mid", PathMatch::Literal, false},
      {d + "/sub", PathMatch::Literal, false},
      {d + "/sub/", PathMatch::Literal, false},
      {d + "/.hidden.mid", PathMatch::Literal, false},
      {"", PathMatch::Literal, false},
      {"C:", PathMatch::Literal, false},
      // '*' and '?' are characters of a name unless a pattern is asked for.
      {d + "/what*.mid", PathMatch::Literal, true},
      {d + "/*.mid", PathMatch::Literal, false},
      {d + "/song.mi?", PathMatch::Literal, false},
      {d + "/*.mid", PathMatch::Pattern, true},
      {d + "/*.MID", PathMatch::Pattern, true},
      {d + "/so?g.mid", PathMatch::Pattern, true},
      {d + "/*.kar", PathMatch::Pattern, false},
      {d + "/.hid*", PathMatch::Pattern, false},
      {d + "/sub*", PathMatch::Pattern, false},
      {d + "/folder*", PathMatch::Pattern, false},
      {d + "/nowhere/*.mid", PathMatch::Pattern, false},
      {d + "/song.mid", PathMatch::Pattern, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U().FileExists(c.path, c.match), c.exists)
        << c.path << (c.match == PathMatch::Pattern ? " as a pattern" : "");
}

TEST_F(FileHelpers, DuringAFolderScanAnyExistingEntryCounts) {
  const std::string d = home();
  WriteFileBytes(d + "/.hidden.mid", "x");
  std::filesystem::create_directory(d + "/sub");
  // The flag changes what FileExists accepts: folders and hidden files count while it is set, and
  // the same folder is refused again once it is cleared. FileExistsByAttr, called below with the
  // flag off, still accepts the folder.
  U().scanFlags().scanActive = true;
  EXPECT_TRUE(U().FileExists(d + "/sub"));
  EXPECT_TRUE(U().FileExists(d + "/.hidden.mid"));
  EXPECT_FALSE(U().FileExists(d + "/missing.mid"));
  U().scanFlags().scanActive = false;
  EXPECT_FALSE(U().FileExists(d + "/sub"));
  EXPECT_TRUE(Utility::FileExistsByAttr(d + "/sub"));
  EXPECT_FALSE(Utility::FileExistsByAttr(d + "/missing.mid"));
}

TEST_F(FileHelpers, SaveTextFileWritesWindows1252AndALineEnd) {
  struct Case {
    std::string text;
    std::string hex;
  };
  // In Windows-1252 é is the single byte E9 and € is 80. One CR LF is added even to empty text,
  // and line ends already in the text stay as they are.
  const Case cases[] = {
      {"abc", "61 62 63 0D 0A"},
      {"", "0D 0A"},
      {"Café €", "43 61 66 E9 20 80 0D 0A"},
      {"a\r\nb", "61 0D 0A 62 0D 0A"},
  };
  const std::string path = home() + "/t.txt";
  for (const auto& c : cases) {
    ASSERT_TRUE(U().SaveTextFile(path, c.text));
    EXPECT_EQ(Hex(ReadFileBytes(path)), c.hex) << c.text;
    // Starts with other text, so a load that appended instead of replacing would fail.
    std::string back = "old";
    ASSERT_TRUE(U().LoadTextFile(path, back));
    EXPECT_EQ(back, c.text + "\r\n");
  }
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(FileHelpers, TextOutsideTheCodePageRoundTrips) {
  const std::string path = home() + "/t.txt";
  // Windows-1252 has no Cyrillic letters. Only the text read back is checked here, not the bytes
  // chosen for the file.
  const std::string text = "/home/ana/Музыка";
  ASSERT_TRUE(U().SaveTextFile(path, text));
  std::string back;
  ASSERT_TRUE(U().LoadTextFile(path, back));
  EXPECT_EQ(back, text + "\r\n");
}

TEST_F(FileHelpers, LoadTextFileReadsWindows1252AndEmptyFiles) {
  const std::string path = home() + "/t.txt";
  // FC and DF are ü and ß in Windows-1252 and do not form valid UTF-8 here. The file has no line
  // end, and loading adds none.
  WriteFileBytes(path, "Gr\xFC\xDF Gott");
  std::string text;
  ASSERT_TRUE(U().LoadTextFile(path, text));
  EXPECT_EQ(text, "Grüß Gott");
  WriteFileBytes(path, "");
  // An empty file is a successful load and clears the text, whereas a failed load keeps it.
  text = "old";
  ASSERT_TRUE(U().LoadTextFile(path, text));
  EXPECT_EQ(text, "");
}

TEST_F(FileHelpers, FailuresSayWhichFileAndKeepWhatWasThere) {
  // The parent folder does not exist, so neither saving nor loading can open the file.
  const std::string noFolder = home() + "/no such folder/t.txt";
  EXPECT_FALSE(U().SaveTextFile(noFolder, "abc"));
  EXPECT_EQ(TakeMessage(), "Error! / File access error.\r\nCannot save : " + noFolder);

  std::string text = "before";
  EXPECT_FALSE(U().LoadTextFile(noFolder, text));
  EXPECT_EQ(text, "before");
  EXPECT_EQ(TakeMessage(), "Error! / File access error.\r\nCannot load : " + noFolder);

  // The quiet read must show no box. The last TakeMessage() below proves it, since a box from here
  // would make two.
  EXPECT_FALSE(Utility::ReadWholeFileQuiet(noFolder, text));
  EXPECT_EQ(text, "before");
  EXPECT_FALSE(U().LoadTextFile(home(), text));  // a folder is no text file
  EXPECT_EQ(text, "before");
  EXPECT_EQ(TakeMessage(), "Error! / File access error.\r\nCannot load : " + home());
}

TEST_F(FileHelpers, AFailedSaveLeavesTheOldFileWhole) {
  const std::string path = home() + "/t.txt";
  WriteFileBytes(path, "old text");
  {
    // Four bytes are too few for the new text, so the save fails partway; writing straight over
    // the old file would have destroyed it.
    FileSizeLimit fullDisk(4);
    EXPECT_FALSE(U().SaveTextFile(path, "a much longer new text"));
  }
  EXPECT_EQ(ReadFileBytes(path), "old text");
  EXPECT_EQ(TakeMessage(), "Error! / File access error.\r\nCannot save : " + path);
  EXPECT_TRUE(RunWithReadOnlyFolder(home(), [&] { return !U().SaveTextFile(path, "new"); }));
  EXPECT_EQ(ReadFileBytes(path), "old text");
  dialogs().clearShown();  // the read-only run may have shown its box in a child process
}

TEST(FileNameFromPath, TakesTheLastComponentWithOrWithoutItsExtension) {
  struct Case {
    std::string path;
    std::string withExtension;
    std::string without;
  };
  // Both slashes separate folders, and only the part from the last dot is dropped: "a.b.c.mp3"
  // gives "a.b.c". A name whose only dot comes first, such as ".kar", stays whole, and a path
  // ending in a slash has no name.
  const Case cases[] = {
      {"C:\\Music\\Song.kar", "Song.kar", "Song"},
      {"/home/ana/Music/Song.kar", "Song.kar", "Song"},
      {"D:\\Mixed/folder\\My Song.mid", "My Song.mid", "My Song"},
      {"Song.mid", "Song.mid", "Song"},
      {"/videos/clip.mpeg", "clip.mpeg", "clip"},
      {"/songs/a.b.c.mp3", "a.b.c.mp3", "a.b.c"},
      {"/songs/README", "README", "README"},
      {"/songs/.kar", ".kar", ".kar"},
      {"a.b", "a.b", "a"},
      {"/songs/", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utility::FileNameFromPath(c.path, true), c.withExtension) << c.path;
    EXPECT_EQ(Utility::FileNameFromPath(c.path, false), c.without) << c.path;
  }
}

TEST(SafeFileName, ReplacesWhatAFileNameCannotHoldInPlace) {
  struct Case {
    std::string text;
    std::string safe;
  };
  const Case cases[] = {
      {"AC/DC: Back?", "AC_DC_ Back_"},
      {"a|b", "a|b"},
      {"\"Hi\" <*> C:\\x", "_Hi_ ___ C__x"},
      {"Café", "Café"},
      {"", ""},
  };
  // Taken by value because SafeFileName changes its argument. The address check shows that it
  // returns that same string, not a new one.
  for (auto c : cases) {
    std::string& result = Utility::SafeFileName(c.text);
    EXPECT_EQ(&result, &c.text);
    EXPECT_EQ(c.text, c.safe);
  }
}

TEST_F(FileHelpers, FavouritesFileHasAnEmptyFirstLineThenTenEntries) {
  U().favourites().entry[3] = "/home/ana/Mp3";
  U().SaveFavouritePaths();
  const std::string file = home() + "/lxfav.pathlist";
  // Eleven lines in all. The empty first line and entries 1 and 2 give three line ends; the path's
  // own line end and those of entries 4 to 10 give eight.
  EXPECT_EQ(ReadFileBytes(file), Repeat("\r\n", 3) + "/home/ana/Mp3" + Repeat("\r\n", 8));

  // Restarted so that the values checked come from the file and not from the entry set above.
  Restart();
  U().LoadFavouritePaths();
  for (int i = 1; i <= FavouritePaths::kCount; ++i)
    EXPECT_EQ(U().favourites().entry[size_t(i)], i == 3 ? "/home/ana/Mp3" : "") << "entry " << i;
}

TEST_F(FileHelpers, FavouritesLoadTheFirstTenLinesAndKeepEntriesTheFileLacks) {
  const std::string file = home() + "/lxfav.pathlist";
  std::string fifteen;
  // Each piece begins with a line end, so the first line is empty and /p1 lands in entry 1. Lines
  // for entries 11 to 15 must be ignored.
  for (int i = 1; i <= 15; ++i) fifteen += "\r\n/p" + std::to_string(i);
  WriteFileBytes(file, fifteen);
  U().LoadFavouritePaths();
  EXPECT_EQ(U().favourites().entry[1], "/p1");
  EXPECT_EQ(U().favourites().entry[10], "/p10");

  // The empty text after the last line end still counts as a line, so entries 2 and 3 become
  // empty. The file has nothing for entry 4, which keeps /p4 from the earlier load.
  WriteFileBytes(file, "\r\n/new1\r\n\r\n");
  U().LoadFavouritePaths();
  EXPECT_EQ(U().favourites().entry[1], "/new1");
  EXPECT_EQ(U().favourites().entry[2], "");
  EXPECT_EQ(U().favourites().entry[3], "");
  EXPECT_EQ(U().favourites().entry[4], "/p4");

  // A missing file is no error: the entries stay and no box appears.
  std::filesystem::remove(file);
  U().LoadFavouritePaths();
  EXPECT_EQ(U().favourites().entry[1], "/new1");
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(FileHelpers, BrowseForFolderGivesThePickedFolderOrNothing) {
  dialogs().AnswerPickFolder("/home/ana/Music");
  EXPECT_EQ(U().BrowseForFolder(), "/home/ana/Music");
  // No value stands for a cancelled dialog, which the caller sees as an empty path.
  dialogs().AnswerPickFolder(std::nullopt);
  EXPECT_EQ(U().BrowseForFolder(), "");
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().shown()[0].kind, platform::DialogKind::PickFolder);
  EXPECT_EQ(dialogs().shown()[0].title, "Browse For Folder");
}

TEST_F(FileHelpers, SpecialFoldersFollowTheUsersDesktopSettings) {
  struct Env {
    const char* name;
    std::optional<std::string> old;
  };
  // An optional keeps a variable that was not set apart from one set to empty text, so each can be
  // put back exactly. The text is copied because setenv may invalidate what getenv returned.
  Env saved[] = {{"HOME", {}}, {"XDG_DATA_HOME", {}}, {"XDG_CONFIG_HOME", {}}};
  for (auto& e : saved)
    if (const char* v = std::getenv(e.name)) e.old = v;
  const std::string user = home() + "/user";
  std::filesystem::create_directories(user + "/config");
  // $HOME in this file must expand to the HOME set below, giving user/Dokumente. No desktop line
  // is present, so the desktop falls back to user/Desktop.
  WriteFileBytes(user + "/config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  ::setenv("HOME", user.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (user + "/data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (user + "/config").c_str(), 1);

  struct Case {
    int32_t folder;
    std::string path;
  };
  const Case cases[] = {
      {SpecialFolders::kDesktop, user + "/Desktop"},
      {SpecialFolders::kDocuments, user + "/Dokumente"},
      {SpecialFolders::kLocalAppData, user + "/data"},
      {SpecialFolders::kProgramFilesX86, ""},
      {12345, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app().specialFolders().SpecialFolderPath(c.folder), c.path) << c.folder;

  // The environment belongs to the whole process, so later tests would see these folders if it
  // were not restored. The checks above are EXPECTs, which do not return early and skip this loop.
  for (const auto& e : saved) {
    if (e.old) ::setenv(e.name, e.old->c_str(), 1);
    else ::unsetenv(e.name);
  }
}
