// The report menu's export of the database window's table: the file's lines and fields, the
// save dialog's questions, and what a cancel, a No or a failing write leave behind.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <filesystem>
#include <algorithm>
#include <optional>

#include "DatabaseWindowFixture.h"
#include "platform/Dialogs.h"
#include "support/SongRows.h"
#include "support/TempFolder.h"
#include "support/TextLines.h"

namespace {

using platform::DialogKind;
using platform::MsgAnswer;

// These values are the index that Choose passes along with the PopExcel command. The first writes
// fields separated by tabs, the second by commas.
constexpr int kXls = 0;
constexpr int kCsv = 1;

// Drives an export from the menu to the finished file. Open stores the songs and shows the window,
// Choose scripts the dialog answers and runs the command, and the test then reads the raw bytes
// back and asks the file manager what was opened.
class Export : public DatabaseWindow {
 protected:
  Export() { InstallProgramFolders(); }

  // The window opened on songs of these titles, each with the other exported fields set.
  std::vector<std::string> Open(const std::vector<std::string>& titles) {
    SongRows rows(app());
    std::vector<std::string> ids;
    // Fields are derived from the song's position so that a test can predict a whole line. The
    // first song gets list 1, "Artist 1" and transpose -1, the second list 2 and transpose 0, so a
    // negative number and a zero are both written.
    for (size_t i = 0; i < titles.size(); ++i)
      ids.push_back(std::to_string(rows.Add({{"Songlist", int64_t(i + 1)},
                {"Title", titles[i]},
                {"Interpreter", "Artist " + std::to_string(i + 1)},
                {"Author", "Author " + std::to_string(i + 1)},
                {"Type", std::string("KAR")},
                {"Karaoke", std::string("Yes")},
                {"Transpose", int64_t(i) - 1}})));
    Main().show();
    OpenFromMenu();
    // Forgets whatever opening the window showed, so that a test counts the export's own dialogs.
    dialogs().clearShown();
    return ids;
  }
  // The report menu's item chosen, the save dialog answered with `path` (nothing: Cancel) and
  // the overwrite question, when asked, with `overwrite`.
  void Choose(int index, std::optional<std::string> path, std::optional<MsgAnswer> overwrite = std::nullopt) {
    // The answers have to be scripted before RunCommand, because the command asks its questions
    // while it runs.
    dialogs().AnswerSaveFile(std::move(path));
    if (overwrite) dialogs().AnswerMessage(*overwrite);
    app().browseW().RunCommand(QStringLiteral("PopExcel"), index);
  }
  static std::vector<std::string> Lines(const std::string& bytes) { return CrLfLines(bytes); }
  bool AccessErrorShownFor(const std::string& path) {
    return ShowedDialog("Error!", "File access error.\r\nCannot save : " + path);
  }

  // Tests count the entries of this folder, so a leftover temporary file would show up as an extra
  // one.
  TempFolder out_;
};

TEST_F(Export, TheFileHoldsTheHeaderAndTheShownRowsInTheirOrderAsWindows1252) {
  const auto ids = Open({"Alpha", "Caf\xC3\xA9", "Bravo"});
  // Sorted downwards by title the order is Caf\xE9, Bravo, Alpha, which is neither the order of
  // insertion nor its reverse. An export that ignored the grid's sorting would fail the comparison
  // below.
  Db().ordinaDB("Title", "", " Desc");
  const std::string path = out_.file("report.xls");
  Choose(kXls, path);

  // Compared byte by byte: the last line also ends in CR LF, and the two UTF-8 bytes C3 A9 of the
  // title must come out as the single byte E9.
  EXPECT_EQ(ReadFileBytes(path),
            "*ID\tSONGLIST\tTITLE\tINTERPRETER\tAUTHOR\tTRANSPOSE\tTYPE\tKARAOKE\r\n" +
                ids[1] + "\t2\tCaf\xE9\tArtist 2\tAuthor 2\t0\tKAR\tYes\r\n" +
                ids[2] + "\t3\tBravo\tArtist 3\tAuthor 3\t1\tKAR\tYes\r\n" +
                ids[0] + "\t1\tAlpha\tArtist 1\tAuthor 1\t-1\tKAR\tYes\r\n");
  EXPECT_EQ(fileManager().opened(), std::vector<std::string>{path});
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(Export, EachMenuItemProposesItsReportInTheDocumentsFolder) {
  Open({"Alpha"});
  const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  for (const auto& [index, name] : {std::pair{kXls, "Lyravox_XLS_Report.xls"}, {kCsv, "Lyravox_CSV_Report.csv"}}) {
    dialogs().clearShown();
    // Cancelling keeps the pass to one dialog, since no overwrite question can follow, and no
    // report lands in the real documents folder.
    Choose(index, std::nullopt);
    ASSERT_EQ(dialogs().shown().size(), 1u) << name;
    EXPECT_EQ(dialogs().shown()[0].kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs().shown()[0].text, documents + "/" + name);
  }
}

TEST_F(Export, TextFieldsAreCutThenLoseTheSeparatorAndOnlyTheSeparator) {
  struct Case {
    const char* name;
    int index;
    std::string title;
    std::string written;
  };
  // With 63 characters in front, exactly one more fits before the cut at 64.
  const std::string x63(63, 'x');
  // The fourth case fixes the order of the steps: the cut keeps 63 x and the comma, then the comma
  // goes, leaving 63 x. Removing the comma first would leave room for the "t" of "tail". The fifth
  // shows that the cut counts characters, as the accented letter takes two bytes in UTF-8 but is
  // kept whole as the 64th.
  const std::vector<Case> cases = {
      {"comma in csv", kCsv, "Hello, World", "Hello World"},
      {"comma in xls", kXls, "Hello, World", "Hello, World"},
      {"tab in xls", kXls, "Hello\tWorld", "HelloWorld"},
      {"cut before the comma goes", kCsv, x63 + ",tail", x63},
      {"cut at 64 characters", kXls, x63 + "\xC3\xA9" + "tail", x63 + "\xE9"},
  };
  std::vector<std::string> titles;
  for (const Case& c : cases) titles.push_back(c.title);
  const auto ids = Open(titles);

  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // A separate file for each case means the overwrite question does not come up.
    const std::string path = out_.file(std::string(c.name) + ".txt");
    Choose(c.index, path);
    const auto lines = Lines(ReadFileBytes(path));
    const std::string sep = c.index == kCsv ? "," : "\t";
    const std::string n = std::to_string(i + 1);
    const std::string line = ids[i] + sep + n + sep + c.written + sep + "Artist " + n + sep + "Author " + n + sep +
                             std::to_string(int(i) - 1) + sep + "KAR" + sep + "Yes";
    // All five songs are in each export, so the file has six lines with the header. The search
    // below then looks for this case's line wherever it stands.
    EXPECT_EQ(lines.size(), cases.size() + 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST_F(Export, AnExistingFileIsReplacedOnlyAfterYesAndACancelWritesNothing) {
  Open({"Alpha"});
  const std::string path = out_.file("old.csv");
  // No has to come first: the list of opened files is not cleared between the passes, and the No
  // pass expects it to be empty.
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
    WriteFileBytes(path, "old\xFF bytes");
    dialogs().clearShown();
    Choose(kCsv, path, answer);

    const auto& shown = dialogs().shown();
    // The save dialog is entry 0 and the overwrite question entry 1.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "Warning!");
    EXPECT_EQ(shown[1].text, "Existing file, overwrite?");
    EXPECT_EQ(shown[1].icon, platform::MsgIcon::None);
    EXPECT_EQ(shown[1].buttons, platform::MsgButtons::YesNo);
    if (answer == MsgAnswer::No) {
      EXPECT_EQ(ReadFileBytes(path), "old\xFF bytes");
      EXPECT_TRUE(fileManager().opened().empty());
    } else {
      EXPECT_EQ(Lines(ReadFileBytes(path)).size(), 2u);
      EXPECT_EQ(fileManager().opened(), std::vector<std::string>{path});
    }
  }

  Choose(kXls, std::nullopt);
  // One entry means that neither the cancelled export nor the earlier replacement left another
  // file in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.path()), {}), 1) << "only old.csv";
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(Export, AFailedWriteKeepsWhatWasThereLeavesNoTemporaryFileAndNamesThePath) {
  Open({"Alpha"});
  // A folder holding a file under the chosen name, and a folder that does not exist.
  const std::string folder = out_.file("taken.csv");
  // A folder cannot be replaced by a plain file, and the file inside it would reveal an attempt to
  // clear the name first.
  std::filesystem::create_directory(folder);
  WriteFileBytes(folder + "/inside", "kept");
  const std::string missing = out_.file("gone/report.csv");
  for (const std::string& path : {folder, missing}) {
    SCOPED_TRACE(path);
    Choose(kCsv, path);
    EXPECT_TRUE(AccessErrorShownFor(path));
  }
  EXPECT_EQ(ReadFileBytes(folder + "/inside"), "kept");
  // The one entry is the folder taken.csv, so the missing folder "gone" was not created either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.path()), {}), 1) << "no file beside it";
  EXPECT_TRUE(fileManager().opened().empty());
}

}  // namespace
