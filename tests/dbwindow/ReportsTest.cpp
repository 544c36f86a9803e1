// The database window's reports: the HTML page from report.dat and the separated text export,
// through their hidden buttons and the report menu; what reaches the file of the template,
// the cells and the rows shown, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStandardPaths>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DatabaseWindowFixture.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "platform/Dialogs.h"
#include "support/PopupMenus.h"
#include "support/SongRows.h"
#include "support/TempFolder.h"
#include "support/TextLines.h"

namespace {

using platform::MsgAnswer;

// The values are the item indexes that Text() hands to the PopExcel command: 0 writes the grid
// separated by tabs, 1 by commas.
constexpr int kXls = 0;
constexpr int kCsv = 1;
// The page's last line, written after the rows and followed by CRLF. It closes, innermost first,
// the table, div, b and body that a template has to leave open.
const std::string kClosing = "  </table></div></b></body>";

// The title comes first so that a test can write {"Alpha"} and let the defaults fill the rest,
// which then show up in the expected rows as Artist, Author, 2, KAR, Yes. In a report the
// transpose stands before the type, not last as here.
struct ReportSong {
  std::string title;
  std::string artist = "Artist";
  std::string author = "Author";
  std::string type = "KAR";
  std::string karaoke = "Yes";
  int64_t transpose = 2;
};

class Reports : public DatabaseWindow {
 protected:
  Reports() { InstallProgramFolders(); }

  // The window opened on these songs, in list 1 on.
  std::vector<std::string> Open(const std::vector<ReportSong>& songs) {
    SongRows rows(app());
    std::vector<std::string> ids;
    for (size_t i = 0; i < songs.size(); ++i) {
      const ReportSong& s = songs[i];
      // Songlist gets the position from 1 on, so the second cell of a row tells which song it came
      // from. The IDs are kept as text because they are compared with cells.
      ids.push_back(std::to_string(rows.Add({{"Songlist", int64_t(i + 1)},
                                             {"Title", s.title},
                                             {"Interpreter", s.artist},
                                             {"Author", s.author},
                                             {"Type", s.type},
                                             {"Karaoke", s.karaoke},
                                             {"Transpose", s.transpose}})));
    }
    Main().show();
    OpenFromMenu();
    // Dialogs shown while the window opened are forgotten, so a test that counts them starts from
    // none.
    dialogs().clearShown();
    return ids;
  }
  // Replaces the template in the program folder. The report reads it anew at each run, so a test
  // may call this before or after Open().
  void Template(const std::string& bytes) { WriteFileBytes(home() + "/report.dat", bytes); }
  // The HTML button, its save dialog answered with `path` and the overwrite question, when
  // asked, with `overwrite`.
  void Html(std::optional<std::string> path, std::optional<MsgAnswer> overwrite = std::nullopt) {
    // The answers are set before the click because the whole report runs inside click(), and the
    // file is read as soon as it returns. An empty path stands for a cancelled save dialog.
    dialogs().AnswerSaveFile(std::move(path));
    if (overwrite) dialogs().AnswerMessage(*overwrite);
    Db().CmdReportHTML->click();
  }
  void Text(int index, const std::string& path) {
    dialogs().AnswerSaveFile(path);
    app().browseW().RunCommand(QStringLiteral("PopExcel"), index);
  }
  // The CRLF that ends the last line adds no empty entry: a page of one song is two lines, the
  // template with its row and then kClosing.
  static std::vector<std::string> Lines(const std::string& bytes) { return CrLfLines(bytes); }
  // Builds a row as the page holds it, so {"1", "a"} gives <tr><td>1</td><td>a</td></tr>. It
  // escapes nothing: the caller passes cells already cut and escaped.
  static std::string Row(const std::vector<std::string>& cells) {
    std::string row = "<tr><td>";
    for (size_t i = 0; i < cells.size(); ++i) row += (i ? "</td><td>" : "") + cells[i];
    return row + "</td></tr>";
  }
  // Puts the separator between cells only, with no quotes around them and none after the last, as
  // the text export does.
  static std::string Joined(const std::vector<std::string>& cells, const std::string& sep) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? sep : "") + cells[i];
    return line;
  }

  TempFolder out_;
};

TEST_F(Reports, AnEmptyGridGivesTheTemplateAndClosingLineOrTheHeaderAlone) {
  Open({});
  // The comma after <html> only separates two items and must not reach the page. The template's
  // own line end is dropped too; the one expected before the closing line is written by the
  // report.
  Template("<html>,<body><b><div><table>\r\n");
  const std::string html = out_.file("r.html"), tsv = out_.file("r.xls");
  Html(html);
  Text(kXls, tsv);
  EXPECT_EQ(ReadFileBytes(html), "<html><body><b><div><table>\r\n" + kClosing + "\r\n");
  EXPECT_EQ(ReadFileBytes(tsv), "*ID\tSONGLIST\tTITLE\tINTERPRETER\tAUTHOR\tTRANSPOSE\tTYPE\tKARAOKE\r\n");
  // Each finished report is handed to the desktop, in the order written.
  EXPECT_EQ(fileManager().opened(), (std::vector<std::string>{html, tsv}));
  EXPECT_TRUE(Main().windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(Reports, TheTemplateIsItsDelimitedItemsJoined) {
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  };
  // Each text is what remains once the items are joined with nothing between them. In "a,,b," the
  // empty items vanish and leave "ab"; after a closing quote everything up to the next comma is
  // skipped, so "tail" is lost.
  const std::vector<Case> cases = {
      {"a comma ends an item", "<a>,<b>", "<a><b>"},
      {"a quoted item keeps its commas", "\"x,y\"", "x,y"},
      {"line ends and blanks before an item", "<a>\r\n   <b>\r\n\r\n\t<c>\n", "<a><b><c>"},
      {"what follows a closing quote", "\"<p>\"tail,<q>", "<p><q>"},
      {"empty items", "a,,b,", "ab"},
      {"an unclosed quote runs to the end", "<a>,\"b,c", "<a>b,c"},
      {"Windows-1252 text", "caf\xE9", "caf\xE9"},
      {"nothing", "", ""},
  };
  Open({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Template(c.file);
    const std::string path = out_.file("t.html");
    // Calling the utility directly leaves out the save dialog and the overwrite question, so the
    // same file can be replaced for each case. The grid is empty, so the page is the joined
    // template and the closing line.
    ASSERT_TRUE(app().utility().WriteHtmlReport(path));
    EXPECT_EQ(ReadFileBytes(path), c.text + "\r\n" + kClosing + "\r\n");
  }
}

TEST_F(Reports, RowsAreCutThenEscapedTransposeFirstInTheShownOrder) {
  const std::string x31(31, 'x');
  // The first song is too long in each text column: 40 characters of title are cut to 32, 30 of
  // artist and author to 24, and 20 of type and karaoke to 15.
  const auto ids = Open({
      {"B" + std::string(39, 'b'), std::string(30, 'r'), std::string(30, 'u'), "T" + std::string(19, 't'),
       "K" + std::string(19, 'k'), -3},
      {"<b>&\"'", "Art & Co", "<i>"},
      {"C" + x31 + "&"},
      {"A" + std::string(30, 'a') + "&"},
  });
  Template("<t>");
  Db().ordinaDB("Title", "", " Desc");  // C…, B…, A…, <b>…
  const std::string path = out_.file("r.html");
  Html(path);

  const auto lines = Lines(ReadFileBytes(path));
  ASSERT_EQ(lines.size(), 5u);
  // With no line end after the template, the first row follows on its line. The title has 33
  // characters, so the cut at 32 takes off the ampersand before it could be escaped.
  EXPECT_EQ(lines[0], "<t>" + Row({ids[2], "3", "C" + x31, "Artist", "Author", "2", "KAR", "Yes"})) << "no half entity";
  EXPECT_EQ(lines[1], Row({ids[0], "1", "B" + std::string(31, 'b'), std::string(24, 'r'), std::string(24, 'u'), "-3",
                           "T" + std::string(14, 't'), "K" + std::string(14, 'k')}));
  // This title is exactly 32 characters with its ampersand, so it is kept whole and grows to 36
  // when escaped. Escaping before cutting would leave a bare "&" at the end.
  EXPECT_EQ(lines[2], Row({ids[3], "4", "A" + std::string(30, 'a') + "&amp;", "Artist", "Author", "2", "KAR", "Yes"}));
  EXPECT_EQ(lines[3], Row({ids[1], "2", "&lt;b&gt;&amp;&quot;&#39;", "Art &amp; Co", "&lt;i&gt;", "2", "KAR", "Yes"}));
  EXPECT_EQ(lines[4], kClosing);

  // A selection view: only its rows, in the grid's order, in both reports.
  Db().Selection.SetSelectedIds(ids[1] + "," + ids[3] + ",");
  Db().CmdVisSel->click();
  ASSERT_EQ(Db().GridModel->rowCount(), 2);
  // The order of the two rows is read from the grid and not assumed; the checks below only ask
  // that both reports follow it.
  const std::string first = std::to_string(Db().GridModel->IdAt(0)), second = std::to_string(Db().GridModel->IdAt(1));
  // The file is there from the first report, so the overwrite question comes up and needs its
  // answer.
  Html(path, MsgAnswer::Yes);
  const auto shown = Lines(ReadFileBytes(path));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0].starts_with("<t><tr><td>" + first + "</td>")) << shown[0];
  EXPECT_TRUE(shown[1].starts_with("<tr><td>" + second + "</td>")) << shown[1];

  Text(kCsv, out_.file("r.csv"));
  const auto csv = Lines(ReadFileBytes(out_.file("r.csv")));
  ASSERT_EQ(csv.size(), 3u);
  // The text export writes the characters as they are: the ampersand and the angle brackets are
  // not turned into entities, and the quote mark brings no quoting.
  const std::string a = Joined({ids[3], "4", "A" + std::string(30, 'a') + "&", "Artist", "Author", "2", "KAR", "Yes"}, ",");
  const std::string b = Joined({ids[1], "2", "<b>&\"'", "Art & Co", "<i>", "2", "KAR", "Yes"}, ",");
  EXPECT_EQ(csv[1], first == ids[3] ? a : b);
  EXPECT_EQ(csv[2], first == ids[3] ? b : a);
}

TEST_F(Reports, TextCellsStayOnTheirLineAndNeverBecomeFormulas) {
  struct Case {
    std::string title;
    std::string written;
  };
  // An apostrophe goes before a leading =, +, - or @, which a spreadsheet would take for a
  // formula. A plain negative number such as -12 stays a number, and a sign further in, as in a=b,
  // does not count. CRLF becomes one blank, and so does a lone CR or LF.
  const std::vector<Case> cases = {
      {"=1+1", "'=1+1"},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"-12", "-12"},
      {"a=b", "a=b"},
      {"Line one\r\nline two", "Line one line two"},
      {"a\nb\rc", "a b c"},
  };
  std::vector<ReportSong> songs;
  for (const Case& c : cases) songs.push_back({c.title});
  const auto ids = Open(songs);
  const std::string path = out_.file("r.xls");
  Text(kXls, path);
  const auto lines = Lines(ReadFileBytes(path));
  // One line for the header and one per song: a line break left inside a title would break this
  // count or the comparison below.
  ASSERT_EQ(lines.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(lines[i + 1], Joined({ids[i], std::to_string(i + 1), cases[i].written, "Artist", "Author", "2", "KAR", "Yes"},
                                   "\t"));
}

TEST_F(Reports, TheHtmlButtonProposesItsReportAndAsksBeforeReplacingOne) {
  Open({{"Alpha"}});
  Template("<t>");
  EXPECT_TRUE(Db().CmdReportHTML->isHidden());
  EXPECT_TRUE(Db().CmdReportXLS->isHidden());
  EXPECT_EQ(Db().CmdReportHTML->toolTip().toStdString(), "Report Html");

  // Cancelling the save dialog ends the command: one dialog is shown and no message follows.
  Html(std::nullopt);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].kind, platform::DialogKind::SaveFile);
  const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  EXPECT_EQ(dialogs().shown()[0].text, documents + "/Lyravox_DB_Report.html");

  const std::string path = out_.file("old.html");
  WriteFileBytes(path, "old");
  Html(path, MsgAnswer::No);
  EXPECT_EQ(ReadFileBytes(path), "old");
  Html(path, MsgAnswer::Yes);
  EXPECT_EQ(Lines(ReadFileBytes(path)).size(), 2u);
  // One entry shows that neither the cancelled report nor the declined one was opened.
  EXPECT_EQ(fileManager().opened(), std::vector<std::string>{path});
  EXPECT_TRUE(dialogs().unexpected().empty());

  // This button writes nothing itself; it pops the menu of the text exports, whose command Text()
  // runs directly.
  EXPECT_EQ(MenuPoppedDuring([&] { Db().CmdReportXLS->click(); }), "PopEXPORTxls");
}

TEST_F(Reports, FailuresKeepTheOldReportAndSayWhy) {
  Open({{"Alpha"}});
  // A template missing: nothing is written, the old report stays, and the template is named.
  const std::string path = out_.file("r.html");
  WriteFileBytes(path, "old");
  // Removing a file that is not there is no error for std::filesystem, so this holds whether or
  // not the folder came with a template.
  std::filesystem::remove(home() + "/report.dat");
  EXPECT_FALSE(app().utility().WriteHtmlReport(path));
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_TRUE(ShowedDialog("Error!", "File access error.\r\nCannot load : " + home() + "/report.dat"));

  // A path that cannot be written.
  Template("<t>");
  // The folder "gone" is never created, so the target cannot be opened for writing even though the
  // template loads.
  const std::string missing = out_.file("gone/r.html");
  EXPECT_FALSE(app().utility().WriteHtmlReport(missing));
  EXPECT_TRUE(ShowedDialog("Error!", "File access error.\r\nCannot save : " + missing));
  EXPECT_TRUE(fileManager().opened().empty());

  // A report the desktop cannot open is there all the same, and the box says so.
  fileManager().SetFilesOpen(false);
  // The two lambdas have different types, so both are wrapped in std::function to share one list.
  for (const auto& write : {std::function<bool()>([&] { return app().utility().WriteHtmlReport(path); }),
                            std::function<bool()>([&] { return app().utility().ExportGridToText(",", "csv", path); })}) {
    dialogs().clearShown();
    // Success means that the file was written; failing to open it afterwards only adds the box.
    EXPECT_TRUE(write());
    EXPECT_NE(ReadFileBytes(path), "old");
    EXPECT_TRUE(ShowedDialog("Error!", "Error!\r\nThe desktop could not open " + path + "."));
  }
}

TEST_F(Reports, ANewProgramFolderGetsATemplateThatOpensWhatTheClosingLineCloses) {
  TempFolder fresh;
  const ProgramFolders installed(fresh.file("lyravox"));
  // Prepare() has to run first, as it puts report.dat into the new folder. That template is then
  // copied over the one the running program reads.
  ASSERT_TRUE(installed.Prepare());
  Template(ReadFileBytes(installed.Root() + "/report.dat"));
  Open({{"Alpha"}});
  const std::string path = out_.file("r.html");
  ASSERT_TRUE(app().utility().WriteHtmlReport(path));
  const std::string page = ReadFileBytes(path);
  // These four tags, in this order, are what kClosing ends in reverse. A change to the installed
  // template or to the closing line has to keep the two matched.
  EXPECT_NE(page.find("<body><b><div><table>"), std::string::npos) << page;
  EXPECT_NE(page.find("font-family:Arial,Helvetica,sans-serif"), std::string::npos) << "the quoted item keeps its commas";
  EXPECT_TRUE(page.ends_with("<td>Alpha</td><td>Artist</td><td>Author</td><td>2</td><td>KAR</td><td>Yes</td></tr>\r\n" +
                             kClosing + "\r\n"));
}

}  // namespace
