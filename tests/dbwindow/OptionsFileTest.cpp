// The database window's options file dbopt.ini: the default file byte for byte, the second
// grid font size that holds, a short file falling back to the defaults, the sort options
// reaching the grid's query, and texts that must read back as written.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/App.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "platform/AtomicFile.h"
#include "platform/DataControl.h"
#include "support/AppFixture.h"

namespace {

// The default file for 15/12/2026 in the d/M/yyyy short format.
const std::vector<std::string> kDefaultLines = {
    "\"15_12_2026Ro6Database.ro6pro\"", "\"Calibri\"", "9", "#FALSE#", "#FALSE#", "16777215", "0", "0",
    "16777215", "1", "9", "#FALSE#", "\"Calibri\"", "9", "#FALSE#", "#FALSE#", "300", "750", "1800", "1800",
    "1020", "1020", "3000", "1020", "1020", "1020", "1020", "1020", "1020", "1020", "3000", "3000", "0", "0"};

// Puts the terminator after each line, the last one included, so a file compared with this text
// must end in a line break as well.
std::string Joined(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The file's bytes are written and read back here directly, so each test sets what the window's
// code finds on disk and sees what that code leaves there.
class OptionsFile : public AppFixture {
 protected:
  OptionsFile() { InstallProgramFolders(); }

  std::string Path() { return home() + "/dbopt.ini"; }
  // Binary mode keeps the CR LF or LF ends exactly as given, and truncation drops whatever an
  // earlier case left in the file.
  void Write(const std::string& bytes) { std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes; }
  // The result of the read is ignored: a file that cannot be read shows up as a mismatch in the
  // comparison that follows.
  std::string Written() {
    std::string bytes;
    platform::ReadWholeFile(Path(), bytes);
    return bytes;
  }
  // Passing an empty name makes DBOpzioniDefault fill it in with the name for the current day.
  // That call also resets the app's options, so they are saved before and put back after; without
  // this, a check made later in the same test would see the defaults instead of what was read.
  std::string Today() {
    std::string name;
    DbWindowOptions saved = app().dbWindowOptions();
    DataBaseW::DBOpzioniDefault(app(), name);
    app().dbWindowOptions() = saved;
    return name;
  }
  DbWindowOptions& O() { return app().dbWindowOptions(); }
};

TEST_F(OptionsFile, TheDefaultsAreThe34LinesByteForByte) {
  // A fixed date keeps the expected text constant: 15/12/2026 becomes
  // 15_12_2026Ro6Database.ro6pro, the slashes turned into characters a file name can hold.
  std::string name = DataBaseW::DatedDisplayName("15/12/2026");
  DataBaseW::DBOpzioniDefault(app(), name);
  EXPECT_EQ(DataBaseW::FormatOptionsFile(O()), Joined(kDefaultLines));
}

TEST_F(OptionsFile, NoFileGivesTheDatedDefaultsWrittenAtOnce) {
  std::filesystem::remove(Path());
  DataBaseW::ReadDBOpzioni(app());
  std::vector<std::string> expected = kDefaultLines;
  expected[0] = "\"" + Today() + "\"";
  EXPECT_EQ(Written(), Joined(expected));
  EXPECT_EQ(O().sortColumn, 1);
  // The widths start at index 16 of the lines, so columnWidths[16] comes from index 32, the 33rd
  // line, whose default is 0.
  EXPECT_EQ(O().columnWidths[16], 0);
}

// One edit of the default lines and the field it must reach. The change works on a fresh copy for
// each case, so cases do not build on one another.
struct ReadCase {
  const char* name;
  std::function<void(std::vector<std::string>&)> change;
  const char* lineEnd;
  std::function<void(const DbWindowOptions&)> check;
};

// The sort column falls back to 1 when it is out of range, as 0 and 40 show, while the rest of the
// file is still taken. A Windows-1252 byte such as E9 comes back as the UTF-8 pair C3 A9.
TEST_F(OptionsFile, ReadingTakesEachLineIntoItsField) {
  const ReadCase cases[] = {
      {"line 11 differs from line 3", [](auto& l) { l[2] = "12"; l[10] = "14"; }, "\r\n",
       [](const DbWindowOptions& o) { EXPECT_EQ(o.gridFontSize, 14); }},
      {"LF line ends", [](auto& l) { l[1] = "\"Arial\""; }, "\n",
       [](const DbWindowOptions& o) { EXPECT_EQ(o.gridFontName, "Arial"); }},
      {"descending", [](auto& l) { l[11] = "#TRUE#"; l[9] = "3"; }, "\r\n",
       [](const DbWindowOptions& o) {
         EXPECT_EQ(o.sortColumn, 3);
         EXPECT_NE(o.sortDescending, 0);
       }},
      {"sort column 0", [](auto& l) { l[9] = "0"; }, "\r\n",
       [](const DbWindowOptions& o) { EXPECT_EQ(o.sortColumn, 1); }},
      {"sort column 40", [](auto& l) { l[9] = "40"; }, "\r\n",
       [](const DbWindowOptions& o) { EXPECT_EQ(o.sortColumn, 1); }},
      {"Windows-1252 name", [](auto& l) { l[0] = "\"Caf\xE9 songs\""; }, "\r\n",
       [](const DbWindowOptions& o) { EXPECT_EQ(o.displayName, "Caf\xC3\xA9 songs"); }},
      {"negative width and colours", [](auto& l) { l[5] = "255"; l[33] = "-15"; }, "\r\n",
       [](const DbWindowOptions& o) {
         EXPECT_EQ(o.gridBackColor, 255);
         EXPECT_EQ(o.columnWidths[17], -15);
       }},
      {"lines after the 34th", [](auto& l) { l.push_back("garbage"); }, "\r\n",
       [](const DbWindowOptions& o) { EXPECT_EQ(o.columnWidths[0], 300); }},
  };
  for (const ReadCase& c : cases) {
    std::vector<std::string> lines = kDefaultLines;
    c.change(lines);
    Write(Joined(lines, c.lineEnd));
    DataBaseW::ReadDBOpzioni(app());
    // Skips the opening quote and compares three characters, such as 15_ or Caf. Three is the
    // limit here, because the fourth character of the Windows-1252 name has different bytes in the
    // file and in the field. The check shows that the file was accepted and not replaced by the
    // defaults.
    EXPECT_EQ(O().displayName.substr(0, 3), lines[0].substr(1, 3)) << c.name;
    c.check(O());
  }
}

TEST_F(OptionsFile, AFileThatCannotBeReadWholeGivesEveryDefault) {
  const std::pair<const char*, std::function<void(std::vector<std::string>&)>> cases[] = {
      {"33 lines", [](auto& l) { l.pop_back(); }},
      {"a word for a number", [](auto& l) { l[8] = "white"; }},
      {"a word for a flag", [](auto& l) { l[3] = "#MAYBE#"; }},
  };
  for (const auto& [name, change] : cases) {
    std::vector<std::string> lines = kDefaultLines;
    // The name and both font sizes are valid and differ from the defaults, so a reader that kept
    // the good lines of a bad file would fail the checks below.
    lines[0] = "\"Mine.ro6pro\"";
    lines[2] = lines[10] = "20";
    change(lines);
    Write(Joined(lines));
    DataBaseW::ReadDBOpzioni(app());
    EXPECT_EQ(O().displayName, Today()) << name;
    EXPECT_EQ(O().gridFontSize, 9) << name;
    // The length plus one covers the opening quote and the name: the rejected file has been
    // overwritten with the defaults, not just ignored.
    EXPECT_EQ(Written().substr(0, Today().size() + 1), "\"" + Today()) << name;
  }
}

TEST_F(OptionsFile, TheSecondFontSizeIsWrittenOnBothLines) {
  std::vector<std::string> lines = kDefaultLines;
  lines[2] = "12";
  lines[10] = "14";
  Write(Joined(lines));
  DataBaseW::ReadDBOpzioni(app());
  DataBaseW::DBSalvaOpzioni(app());
  lines[2] = "14";
  EXPECT_EQ(Written(), Joined(lines));
}

// A display name taken from a file name may hold a double quote, which the file cannot carry.
TEST_F(OptionsFile, ANameWithADoubleQuoteReadsBack) {
  std::string name = "My \"best\" songs.ro6pro";
  DataBaseW::DBOpzioniDefault(app(), name);
  DataBaseW::DBSalvaOpzioni(app());
  DataBaseW::ReadDBOpzioni(app());
  EXPECT_EQ(O().displayName, "My 'best' songs.ro6pro");
  EXPECT_EQ(O().gridFontName, "Calibri");
}

// The window's load reads the file: the sort options reach its query and the rest its controls.
TEST_F(OptionsFile, TheLoadAppliesTheFileToTheWindowAndItsQuery) {
  std::vector<std::string> lines = kDefaultLines;
  lines[0] = "\"Club night.ro6pro\"";
  lines[9] = "3";
  lines[11] = "#TRUE#";
  lines[16 + 6] = "0";  // File column hidden
  // The file has to be in place before the window is first reached, since its load is what reads
  // the options.
  Write(Joined(lines));
  DataBaseW& db = app().dataBaseW();
  ASSERT_TRUE(db.Loaded());
  EXPECT_TRUE(app().dataBaseWData1().RecordSource().ends_with(" ORDER BY 3 desc"));
  EXPECT_EQ(db.LabelDBName->text().toStdString(), "Club night.ro6pro");
  EXPECT_TRUE(db.DataGrid->isColumnHidden(6));
  // Hidden by the default width 0 at index 32, while column 3 has 1800 at index 19 and stays
  // visible.
  EXPECT_TRUE(db.DataGrid->isColumnHidden(16));
  EXPECT_FALSE(db.DataGrid->isColumnHidden(3));
  // 16777215 is FFFFFF in hexadecimal, all three colour parts full, hence white; the 0 for the
  // filter list gives black.
  EXPECT_EQ(db.DataGrid->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(db.cmbFilterList->palette().color(QPalette::Base), QColor(Qt::black));
}

}  // namespace
