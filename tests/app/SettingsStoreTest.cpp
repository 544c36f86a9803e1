/*
 * Checks how the program's settings get from memory to their file and back, and what a missing,
 * damaged or hand-edited file does. The file is CRLF lines, one record each, told apart by
 * position, and the tests build theirs from the golden defaults with some lines replaced by
 * number. Each test drives the application's options object, then compares three things: the
 * values in S(), the dialogs shown and the bytes on disk. Loading reads what the file holds at
 * that moment, so the order of reset, save and load inside a test matters.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/SettingsRecords.h"
#include "support/AppFixture.h"
#include "support/Failures.h"
#include "support/GoldenFiles.h"

namespace {

// Text after the last CRLF is dropped, so a file that ends in CRLF gives no empty last entry:
// "a\r\nb\r\n" gives two lines, "a\r\nb" only one. The record counts below rely on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

// Ends the last line with CRLF too, so Join(Lines(text)) gives back a text whose last record is
// complete.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

class SettingsStore : public AppFixture {
 protected:
  std::string FilePath() { return app().options().FilePath(); }
  std::string FileText() { return ReadFileBytes(FilePath()); }

  // Writes the defaults file with some lines replaced (1-based), then loads it; the bytes
  // written.
  std::string LoadWithLines(const std::vector<std::pair<int, std::string>>& changes, int dropLast = 0) {
    // The home folder is passed because the defaults contain it, as DefaultFolder does.
    auto lines = Lines(GoldenDefaults(home()));
    // Line numbers are the record numbers: {2, ...} replaces lines[1], RisTimer. They are not
    // checked, so they must lie within 1 to 286.
    for (const auto& [n, line] : changes) lines[n - 1] = line;
    // Taken off after the replacements; a dropLast of 1 leaves 285 of the 286 records.
    lines.resize(lines.size() - dropLast);
    const std::string text = Join(lines);
    // Written past SaveOptions, so the file can hold texts the program's own writer would not
    // produce.
    WriteFileBytes(FilePath(), text);
    app().options().LoadOptions();
    return text;
  }

  // Title and text must both match exactly. Other dialogs are ignored here, so a test that wants
  // silence checks that the shown list is empty.
  bool ShowedDefaultsMessage() {
    for (const auto& d : dialogs().shown())
      if (d.title == "Info-First Time in Use" && d.text == "Option not found use default settings.")
        return true;
    return false;
  }
};

TEST_F(SettingsStore, FirstStartWritesTheDefaultsAndSaysSo) {
  app().options().LoadOptions();
  EXPECT_TRUE(ShowedDefaultsMessage());
  EXPECT_EQ(dialogs().shown().size(), 1u);
  const std::string text = FileText();
  EXPECT_EQ(text, GoldenDefaults(home()));
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 286u);
  // An index is the record number less one: lines[1] is record 2.
  EXPECT_EQ(lines[1], "10,\"RisTimer\"");
  EXPECT_EQ(lines[9], "-1,\"Audio device Sec -1 for NoUse\"");
  EXPECT_EQ(lines[19], "\"Tahoma\",\"Karaoke Font\"");
  EXPECT_EQ(lines[22], "#TRUE#,\"Auto next\"");
  EXPECT_EQ(lines[50], "#TRUE#,\"SoundFonts\"");
  EXPECT_EQ(lines[156], ".6,\"ScLine\"");
  EXPECT_EQ(lines[285], "#FALSE#,\"no wscrll\"");
  EXPECT_EQ(S().TimerAccuracy, 50);  // the derived values are not set on this path
  // There was no file to keep; the .bad copy belongs to a file that was refused.
  EXPECT_FALSE(std::filesystem::exists(FilePath() + ".bad"));
}

TEST_F(SettingsStore, SecondStartDerivesValuesWithoutMessage) {
  app().options().LoadOptions();
  // The first load writes the file and shows its message; the restart makes the next load a second
  // start, with the file present and no dialogs recorded.
  Restart();
  app().options().LoadOptions();
  EXPECT_TRUE(dialogs().shown().empty());
  // The same defaults gave 50 on the first start, where nothing was derived.
  EXPECT_EQ(S().TimerAccuracy, 100);
  EXPECT_TRUE(S().PreloadV);
  EXPECT_EQ(app().options().derived().vocalRemoverParam, 200);
  EXPECT_EQ(S().DefaultFolder, home());
  EXPECT_EQ(S().KeyPno[9], false);
  EXPECT_EQ(S().KeyPno[8], true);
}

TEST_F(SettingsStore, SaveThenLoadGivesEveryValueBack) {
  app().options().SetDefaultOptions();
  // A distinct value in every record, within its type's range.
  int n = 0;
  // A field that has two records, as PreloadA has (70 and 96), keeps the value of the later visit,
  // and the save writes that value to both.
  for (const SettingRecord& rec : SettingRecords()) {
    ++n;
    // The field's pointer type picks the value. Eighths are exact in binary, so no float is lost
    // to rounding, and the largest negative step, -286 * 7 = -2002, still fits 16 bits.
    std::visit(
        [n](auto* f) {
          using T = std::remove_pointer_t<decltype(f)>;
          // Both extra characters lie outside ASCII, so each text also goes through the file's
          // character conversion.
          if constexpr (std::is_same_v<T, std::string>) *f = "v" + std::to_string(n) + " \u00E8\u20AC";
          else if constexpr (std::is_same_v<T, bool>) *f = (n % 3) == 0;
          else if constexpr (std::is_same_v<T, float>) *f = -float(n) / 8;
          else if constexpr (std::is_same_v<T, uint8_t>) *f = uint8_t(n % 256);
          else *f = T(-n * 7);
        },
        rec.field(S()));
  }
  S().ImageKar.clear();  // a named picture that does not exist would be emptied at load
  // The settings checked at load, at distinct values their use can take.
  S().RisTimer = 14;
  S().MTTaskMidiEngine = 3;
  // The loop gave record 71 the value -71 * 7 = -497. A row count below 1 loads as 5, so the sign
  // is turned to let the value survive.
  S().RowsSlist = 497;
  S().Fps = 2;
  S().Chordbarcells = 7;
  S().KaraokeMonitorMode = 3;
  S().SheetMes = {2, 3};
  // A copy, since the reset and the load below overwrite what S() refers to.
  const Settings saved = S();
  app().options().SaveOptions();
  // With the defaults back in memory, a record that the load failed to set would show up as a
  // difference.
  app().options().SetDefaultOptions();
  app().options().LoadOptions();
  EXPECT_TRUE(dialogs().shown().empty());
  Settings loaded = S();
  // The load derives these two itself, so they need not equal what was saved; they are levelled
  // before the comparison.
  loaded.TimerAccuracy = saved.TimerAccuracy;
  loaded.PreloadV = saved.PreloadV;
  // Comparing the formatted files covers every record at once, and a failure shows the line that
  // differs.
  EXPECT_EQ(ParametriOpzioni::FormatFile(loaded), ParametriOpzioni::FormatFile(saved));
}

// readError means the whole file is refused: the message is shown, the file is kept as .bad and
// the defaults are written in its place. Without it the file is used as it stands.
struct BadFileCase {
  const char* name;
  std::vector<std::pair<int, std::string>> lines;
  int dropLast;
  bool readError;
};

TEST_F(SettingsStore, DamagedFilesLoadAsTheRulesSay) {
  // A missing record or a number too large for its type (300 for a Byte, 40000 for an Integer)
  // refuses the file. Text where a number belongs does not, and neither does a changed key, since
  // keys are not compared.
  const std::vector<BadFileCase> cases = {
      {"285 records", {}, 1, true},
      {"Byte of 300", {{21, "300,\"FontSizeMain\""}}, 0, true},
      {"Integer above 32767", {{3, "40000,\"StartPrimaNota\""}}, 0, true},
      {"Long of abc", {{2, "abc,\"RisTimer\""}}, 0, false},
      {"Integer of abc", {{3, "abc,\"StartPrimaNota\""}}, 0, false},
      {"renamed keys", {{2, "25,\"Something else\""}, {20, "\"Arial\",\"x\""}}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The .bad file and the dialogs of the case before would otherwise count for this one.
    std::filesystem::remove(FilePath() + ".bad");
    dialogs().clearShown();
    LoadWithLines(c.lines, c.dropLast);
    EXPECT_EQ(ShowedDefaultsMessage(), c.readError);
    EXPECT_EQ(std::filesystem::exists(FilePath() + ".bad"), c.readError);
    if (c.readError) {
      EXPECT_EQ(FileText(), GoldenDefaults(home()));
      // As on a first start, the derived values are not set after a refusal.
      EXPECT_EQ(S().TimerAccuracy, 50);
    }
  }
}

TEST_F(SettingsStore, ValuesReadByPositionWithTheirQuirks) {
  // Records 185 and 186 carry the same key and still fill two different fields. Record 70 says
  // false and record 96 true for the same field, to show which one wins.
  LoadWithLines({{2, "abc,\"RisTimer\""},
                 {3, "abc,\"x\""},
                 {20, "\"Arial\",\"y\""},
                 {70, "#FALSE#,\"PreloadA\""},
                 {96, "#TRUE#,\"preload audio\""},
                 {185, "100,\"lsepoly\""},
                 {186, "64,\"lsepoly\""},
                 {157, "0.25,\"ScLine\""},
                 {164, "2,\"MTTASK MidiEngine\""},
                 {23, "5,\"Auto next\""},
                 {83, "\"/nowhere/picture.jpg\",\"ImageKar\""}});
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(S().RisTimer, 10) << "abc reads as 0, a period that would stop the clock";
  EXPECT_EQ(S().StartPrimaNota, 0);
  EXPECT_EQ(S().KaraokeFont, "Arial");
  EXPECT_TRUE(S().PreloadA);  // record 96 is read last
  EXPECT_EQ(S().LsePoly, 100);
  EXPECT_EQ(S().LseGain, 64);
  EXPECT_FLOAT_EQ(S().ScLine, 0.25f);
  // The default file gives 100 here; this one, with 2 in record 164, gives 5.
  EXPECT_EQ(S().TimerAccuracy, 5);
  EXPECT_TRUE(S().AutoNext);
  EXPECT_EQ(S().ImageKar, "");
  // Saving writes what is in memory, not what was read: the picture that does not exist is now
  // empty, and record 70 has turned from false to true.
  app().options().SaveOptions();
  const auto lines = Lines(FileText());
  EXPECT_EQ(lines[82], "\"\",\"ImageKar\"");
  EXPECT_EQ(lines[69], "#TRUE#,\"PreloadA\"");
  EXPECT_EQ(lines[95], "#TRUE#,\"preload audio\"");
}

namespace {

// The line is a record number counted from 1. The function picks the field to look at, widened to
// int64_t so that one table serves fields of different widths.
struct CheckedCase {
  int line;
  const char* stored;
  int64_t (*used)(const Settings&);
  int64_t expected;
};

int64_t RisTimer(const Settings& s) { return s.RisTimer; }
int64_t TimerMode(const Settings& s) { return s.MTTaskMidiEngine; }
int64_t RowsSlist(const Settings& s) { return s.RowsSlist; }
int64_t MainCols(const Settings& s) { return s.MainCols; }
int64_t KmonCols(const Settings& s) { return s.KmonCols; }
int64_t Fps(const Settings& s) { return s.Fps; }
int64_t ChordCells(const Settings& s) { return s.Chordbarcells; }
int64_t MonitorMode(const Settings& s) { return s.KaraokeMonitorMode; }
int64_t BaseVolume(const Settings& s) { return s.BaseMidiVol; }

}  // namespace

// A value that would divide by zero, index outside its table or stop the clock is used as its
// default; a value that does none of these is used as stored; the file keeps its bytes.
TEST_F(SettingsStore, ValuesThatWouldBreakTheirUseReadAsTheirDefaults) {
  // The cases sit on both sides of each limit: 120000 rows stay while 120001 become 5, Fps 3 stays
  // while 4 becomes 1, and 3 to 8 chord cells stay while 2 and 9 become 4.
  const std::vector<CheckedCase> cases = {
      {2, "0", RisTimer, 10},          {2, "-10", RisTimer, 10},     {2, "1", RisTimer, 1},
      {2, "25", RisTimer, 25},         {164, "5", TimerMode, 1},     {164, "255", TimerMode, 1},
      {164, "4", TimerMode, 4},        {164, "0", TimerMode, 0},     {71, "0", RowsSlist, 5},
      {71, "-3", RowsSlist, 5},        {71, "120001", RowsSlist, 5}, {71, "120000", RowsSlist, 120000},
      {71, "1", RowsSlist, 1},         {253, "0", MainCols, 5},      {253, "1", MainCols, 1},
      {147, "-1", Fps, 1},             {147, "4", Fps, 1},           {147, "3", Fps, 3},
      {147, "0", Fps, 0},              {254, "0", KmonCols, 5},      {254, "3", KmonCols, 3},
      {256, "2", ChordCells, 4},       {256, "9", ChordCells, 4},    {256, "3", ChordCells, 3},
      {256, "8", ChordCells, 8},       {81, "0", MonitorMode, 2},    {81, "6", MonitorMode, 2},
      {81, "1", MonitorMode, 1},       {81, "5", MonitorMode, 5},    {135, "0", BaseVolume, 75},
      {135, "20", BaseVolume, 20},
  };
  const auto defaults = Lines(GoldenDefaults(home()));
  for (const CheckedCase& c : cases) {
    const std::string line = defaults[size_t(c.line - 1)];
    // Keeps the comma and the quoted key, so "0" in record 2 becomes 0,"RisTimer". These records
    // hold plain numbers, so the first comma ends the value.
    const std::string key = line.substr(line.find(','));
    SCOPED_TRACE(std::string(c.stored) + key);
    const std::string written = LoadWithLines({{c.line, c.stored + key}});
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(c.used(S()), c.expected);
    // The replacement happens in memory only; loading must not rewrite the file.
    EXPECT_EQ(FileText(), written);
  }
}

TEST_F(SettingsStore, SinglesAreWrittenInTheirShortForm) {
  struct Case { float value; const char* text; };
  // The zero before the point is dropped (.6, -.5), whole numbers have no point, and zero itself
  // keeps its digit.
  const Case cases[] = {{0.6f, ".6"}, {-30, "-30"}, {93, "93"}, {-0.5f, "-.5"}, {3, "3"},
                        {1.25f, "1.25"}, {0, "0"}, {0.125f, ".125"}};
  app().options().SetDefaultOptions();
  for (const auto& c : cases) {
    S().ScLine = c.value;
    app().options().SaveOptions();
    EXPECT_EQ(Lines(FileText())[156], std::string(c.text) + ",\"ScLine\"");
    app().options().LoadOptions();
    // An exact comparison: the short text must still read back as the same float, even for 0.6,
    // which binary cannot hold exactly.
    EXPECT_EQ(S().ScLine, c.value);
  }
}

// Under these locales the C library's number functions use a comma as decimal point. Written that
// way, 0.75 would hold the character that separates a value from its key.
TEST_F(SettingsStore, SameBytesUnderADecimalCommaLocale) {
  app().options().SetDefaultOptions();
  S().ScLine = 0.75f;
  app().options().SaveOptions();
  const std::string expected = FileText();
  bool tried = false;
  for (const char* loc : {"it_IT.UTF-8", "de_DE.UTF-8"}) {
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, loc)) continue;
    tried = true;
    app().options().SaveOptions();
    const std::string text = FileText();
    app().options().LoadOptions();
    const float scLine = S().ScLine;
    // Puts back the state that the expected bytes were saved from, so the second locale starts
    // like the first.
    app().options().SetDefaultOptions();
    S().ScLine = 0.75f;
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(text, expected) << loc;
    EXPECT_EQ(scLine, 0.75f) << loc;
  }
  if (!tried) GTEST_SKIP() << "neither it_IT.UTF-8 nor de_DE.UTF-8 is installed";
}

TEST_F(SettingsStore, TextsOutsideTheCodePageAreWrittenAsUtf8) {
  app().options().SetDefaultOptions();
  S().DefaultFolder = "/home/\u0416enya/Songs";
  S().KaraokeFont = "Fran\u00E7ais";
  app().options().SaveOptions();
  const auto lines = Lines(FileText());
  EXPECT_EQ(lines[12], "\"/home/\u0416enya/Songs\",\"DefaultFolder\"");
  // The encoding is chosen per text: this one fits the code page and is a single byte E7, while
  // the folder above is UTF-8 in the same file. The literal is split because the "a" would
  // otherwise be read as another hex digit.
  EXPECT_EQ(lines[19], "\"Fran\xE7" "ais\",\"Karaoke Font\"");
  app().options().SetDefaultOptions();
  app().options().LoadOptions();
  EXPECT_EQ(S().DefaultFolder, "/home/\u0416enya/Songs");
  EXPECT_EQ(S().KaraokeFont, "Fran\u00E7ais");
}

TEST_F(SettingsStore, TextsTheFormatCannotHoldAreRefused) {
  app().options().SetDefaultOptions();
  // A quote would end the text early and a line break would end the record, so each is refused
  // before it reaches the field.
  for (const char* bad : {"a\"b", "a\rb", "a\nb"}) {
    dialogs().clearShown();
    EXPECT_FALSE(app().options().SetTextSetting(S().SNormal, bad));
    EXPECT_EQ(S().SNormal, "SongList F1..F9");
    // Fatal on failure, because the next line reads the first dialog.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].title, "Warning!");
  }
  EXPECT_TRUE(app().options().SetTextSetting(S().SNormal, "Party - 2026"));
  EXPECT_EQ(S().SNormal, "Party - 2026");
}

TEST_F(SettingsStore, FailedSaveKeepsTheOldFileAndSaysSoOnce) {
  app().options().SetDefaultOptions();
  app().options().SaveOptions();
  const std::string before = FileText();
  // Makes the file to be written differ from the one on disk, so a save that got through would be
  // noticed.
  S().RisTimer = 20;
  EXPECT_TRUE(RunWithReadOnlyFolder(home(), [&] {
    app().options().SaveOptions();
    app().options().SaveOptions();
    int errors = 0;
    for (const auto& d : dialogs().shown())
      if (d.title == "Error!" && d.text.find("Cannot save : " + FilePath()) != std::string::npos) ++errors;
    // Two saves fail, but the message may appear only once.
    return errors == 1;
  }));
  EXPECT_EQ(FileText(), before);
  {
    // The settings file is far longer than 100 bytes, so the write breaks off part way. The block
    // ends the limit before the last save, which must succeed.
    FileSizeLimit limit(100);  // a disk that fills during the write
    app().options().SaveOptions();
  }
  EXPECT_EQ(FileText(), before);
  app().options().SaveOptions();
  EXPECT_NE(FileText(), before);
}

}  // namespace
