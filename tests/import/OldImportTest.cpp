// The rows of older versions' databases as rows of ours, read from rows held in memory, the
// new database they are written into, and the file reader: files of the format made by our
// writer read back, damaged ones refused.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "import/FileRecheck.h"
#include "import/ImportAnalysis.h"
#include "import/OldDatabase.h"
#include "import/OldImport.h"
#include "platform/SqlDatabase.h"
#include "songdb/SongDatabase.h"
#include "support/FuzzInputs.h"
#include "support/OldFormatWriter.h"

namespace {

using OldDatabase::Value;

std::string Dir(const QTemporaryDir& dir) { return dir.path().toStdString(); }

// The temporary stream closes at the end of the statement, so the whole file is on disk when this
// returns and a reader can open it at once. Binary mode keeps 0x0A bytes from being widened on
// platforms that translate line ends.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One tblSongs row of a 4.x file, in the old column order.
struct V4Row {
  std::string list = "0";
  std::string path = "C:\\Songs\\a.mid";
  // The value 8 marks the row as karaoke; the tests use it as a hint for files that cannot be
  // examined.
  std::string flags = "0";
  // A bit mask of the channels switched off, bit 0 being channel 1, so 5 gives "1,3".
  std::string mask = "0";
  // A difference from the tempo, not a tempo: 120 with -10 is played at 110.
  std::string tempoChange = "0";
  std::string tempo = "120";
  // Three codes per channel, in the order bank MSB, bank LSB, program. Null here is a valid row
  // and differs from a text that is too short.
  Value bankProgram = std::nullopt;
  Value volume = std::nullopt;
};

// Builds the seventeen columns under the meaningless names c0 to c16, so the reader has to find
// its values by position. Moving a value in the row below changes which field it feeds; the fixed
// "-2", tenth in the row, is the transposition the tests expect back as tone.
OldDatabase::MemorySource V4Source(const std::vector<V4Row>& rows) {
  OldDatabase::Table table;
  for (int c = 0; c < 17; ++c) table.columns.push_back("c" + std::to_string(c));
  // The third column numbers the rows from 1 in the order given.
  int order = 1;
  for (const V4Row& r : rows)
    table.rows.push_back({"1", r.list, std::to_string(order++), r.path, "Title", "Singer", "Writer", r.flags, r.mask,
                          "-2", "0", r.tempoChange, r.tempo, "0", "0", r.bankProgram, r.volume});
  OldDatabase::MemorySource source;
  source.tables["tblSongs"] = table;
  return source;
}

// Returns the reader's error text, which is empty on success. The twin index is made afresh for
// each call, so companions found in one test's directory cannot affect another, and it must
// outlive the read because the callback holds it by reference.
std::string ReadV4(OldDatabase::MemorySource source, int skip, OldImport::Rows& rows) {
  CdgTwinIndex twins;
  const auto analyse = [&](const std::string& path, const std::string& karaoke) {
    return RecheckFile(path, karaoke, "", twins);
  };
  return OldImport::ReadV4(source, skip, analyse, nullptr, rows);
}

// Takes codes as numbers because a string literal would end at the first zero byte when turned
// into a std::string, and zero is one of the codes under test.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += char(c);
  return s;
}

TEST(OldImportMaps, ListsChannelsAndCodes) {
  // The old numbers are not shifted evenly: 0 goes to 1, 1 to 11, 4 to 2 and 39 to 40, while 40
  // goes to 0. Values on either side of the range, 41 and -1, give -1, which the row reader turns
  // into a refusal.
  const struct { int64_t old; int list; } lists[] = {{0, 1}, {1, 11}, {4, 2}, {39, 40}, {40, 0}, {41, -1}, {-1, -1}};
  for (const auto& c : lists) EXPECT_EQ(OldImport::MapOldList(c.old), c.list) << c.old;
  // 5 is binary 101, so bits 0 and 2 give channels 1 and 3. 0x8001 covers both ends of the sixteen
  // channels, and an empty mask gives an empty text.
  EXPECT_EQ(OldImport::ChannelListAscending(5), "1,3");
  EXPECT_EQ(OldImport::ChannelListAscending(0), "");
  EXPECT_EQ(OldImport::ChannelListAscending(0x8001), "1,16");
  // A program is stored one higher, so 127 becomes 128, and a code past 127 such as 200 becomes
  // 255. A volume is scaled by 0.58 and rounded: 127 gives 73.66, so 74. The results stay between
  // 1 and 100 (0 gives 1, and 200 gives 100 rather than 116), except that 255 stays 255.
  const struct { int old, program, volume; } codes[] = {
      {0, 1, 1}, {127, 128, 74}, {100, 101, 58}, {200, 255, 100}, {255, 255, 255}, {1, 2, 1}};
  for (const auto& c : codes) {
    EXPECT_EQ(OldImport::ProgramCode(uint8_t(c.old)), c.program) << c.old;
    EXPECT_EQ(OldImport::VolumeCode(uint8_t(c.old)), c.volume) << c.old;
  }
  // A half goes to the even neighbour, so 2.5 gives 2 where ordinary rounding would give 3. The
  // pair is needed because 3.5 gives 4 under both rules.
  EXPECT_EQ(OldImport::RoundHalfEven(2.5), 2);
  EXPECT_EQ(OldImport::RoundHalfEven(3.5), 4);
  // The extension is compared without regard to case, and it must be the last one: a further
  // ".bak" makes the file none of the known kinds.
  const struct { const char* path; OldImport::Kind kind; } kinds[] = {
      {"a.lx47", OldImport::Kind::V4},    {"a.LX45", OldImport::Kind::V4},  {"a.lx5pdb", OldImport::Kind::V5},
      {"a.lx5db", OldImport::Kind::V5},   {"a.lx5pro", OldImport::Kind::V55}, {"a.lx5pro.bak", OldImport::Kind::None}};
  for (const auto& c : kinds) EXPECT_EQ(OldImport::KindOfPath(c.path), c.kind) << c.path;
}

TEST(OldImportV4, RowsBecomeSongsOfOurs) {
  QTemporaryDir dir;
  const std::string mp3 = Dir(dir) + "/b.mp3";
  WriteBytes(mp3, "ID3");
  // The companion differs from the song file in the case of its extension and must still be found.
  // Its presence beside b.mp3 is what turns the third row into a CDG song.
  WriteBytes(Dir(dir) + "/b.CDG", "cdg");
  // This file does not exist, so the row's own flag has to decide. The other values are picked to
  // be followed through: list 1 to 11, mask 5 to "1,3", and 120 - 10 to a played tempo of 110.
  V4Row tempo{.list = "1", .path = "C:\\Songs\\missing.mid", .flags = "8", .mask = "5", .tempoChange = "-10"};
  V4Row noTempo{.list = "4", .flags = "0", .tempo = "0"};
  V4Row twin{.list = "39", .path = mp3, .flags = "0"};
  // The flag claims karaoke, but the extension is not that of a song, so the type stays empty and
  // the flag is overruled.
  V4Row picture{.list = "40", .path = Dir(dir) + "/c.jpg", .flags = "8"};
  OldImport::Rows rows;
  ASSERT_EQ(ReadV4(V4Source({tempo, noTempo, twin, picture}), OldImport::kSkipChannels, rows), "");
  // An assertion that stops the test, since the checks below index the rows directly.
  ASSERT_EQ(rows.songs.size(), 4u);
  const auto& s = rows.songs;
  // The hint stands for the file: a .mid that is not there is karaoke when flag 8 says so.
  EXPECT_EQ(s[0].karaoke, "Y");
  EXPECT_EQ(s[0].typeFile, "MID");
  EXPECT_EQ(s[0].fileName, "C:/Songs/missing.mid");
  EXPECT_EQ(s[0].songList, 11);
  EXPECT_EQ(s[0].chOff, "1,3");
  EXPECT_EQ(s[0].tempo, 120);
  EXPECT_EQ(s[0].tempoP, 110);
  EXPECT_EQ(s[0].tone, -2);
  EXPECT_EQ(s[1].karaoke, "N");
  EXPECT_EQ(s[1].songList, 2);
  EXPECT_EQ(s[1].tempo, 0);
  EXPECT_EQ(s[2].typeFile, "CDG");
  // The row's flags are 0, so this value comes from the CDG companion and not from the hint.
  EXPECT_EQ(s[2].karaoke, "Y");
  EXPECT_EQ(s[2].fileName, mp3);
  EXPECT_EQ(s[2].songList, 40);
  EXPECT_EQ(s[3].typeFile, "");
  EXPECT_EQ(s[3].karaoke, "N");
  EXPECT_EQ(s[3].songList, 0);
  for (const auto& song : s) {
    // With channels skipped, each channel byte is 0xFF. The banks take 32 bytes because each of
    // the sixteen channels has an MSB and an LSB.
    EXPECT_EQ(song.programs, std::string(16, '\xFF'));
    EXPECT_EQ(song.volumes, std::string(16, '\xFF'));
    EXPECT_EQ(song.banks, std::string(32, '\xFF'));
  }
}

TEST(OldImportV4, ChannelCodesConvertedWhenNotSkipped) {
  // Channel 1: MSB 0, LSB 127, program 200; the rest cut off, read as blanks. Texts arrive as
  // UTF-8: "ÿ" and "È" are codes 255 and 200.
  V4Row full{.bankProgram = Bytes({0, 127}) + "\xC3\x88", .volume = Bytes({127, 100, 0}) + "\xC3\xBF" +
                                                                   std::string(12, char(100))};
  V4Row empty{};
  OldImport::Rows rows;
  // The asserted empty error also shows that a bank and program text shorter than 48 codes is
  // accepted, unlike a short volume text.
  ASSERT_EQ(ReadV4(V4Source({full, empty}), OldImport::kImportChannels, rows), "");
  const auto& song = rows.songs[0];
  // Program 200 is above 127 and becomes 255. The missing channels read as blanks, code 32, and
  // are stored one higher as 33.
  EXPECT_EQ(song.programs, Bytes({255}) + std::string(15, char(33)));
  // The input interleaves MSB, LSB and program per channel, whereas the result holds sixteen MSBs
  // followed by sixteen LSBs. Channel 1 therefore lands at bytes 0 and 16, as 0 + 1 = 1 and 127 +
  // 1 = 128.
  EXPECT_EQ(song.banks, Bytes({1}) + std::string(15, char(33)) + Bytes({128}) + std::string(15, char(33)));
  // 127, 100, 0 and 255 become 74, 58, 1 and 255, and the other twelve channels hold 100 x 0.58 =
  // 58. A reader that took the UTF-8 bytes of code 255 as two channels would shift all that
  // follows.
  EXPECT_EQ(song.volumes, Bytes({74, 58, 1, 255}) + std::string(12, char(58)));
  // Null channel columns give 0xFF throughout even though channels are being imported; blanks
  // would have given 33.
  EXPECT_EQ(rows.songs[1].programs, std::string(16, '\xFF'));
  EXPECT_EQ(rows.songs[1].volumes, std::string(16, '\xFF'));
}

TEST(OldImportV4, BadRowsRefusedWithTheirNumber) {
  const struct { const char* name; V4Row row; const char* why; } cases[] = {
      {"list 41", {.list = "41"}, "row 2: song list 41"},
      {"no tempo", {.tempo = ""}, "row 2: no tempo"},
      {"short volumes", {.volume = std::string(5, 'a')}, "row 2: the volumes"},
  };
  for (const auto& c : cases) {
    OldImport::Rows rows;
    // A good row goes first so that the expected "row 2" shows the number is the position counted
    // from 1, not from 0 and not a fixed text.
    const std::string error = ReadV4(V4Source({V4Row{}, c.row}), OldImport::kImportChannels, rows);
    // A search limited to position 0 tests for a prefix, which leaves the rest of the message free
    // to change.
    EXPECT_EQ(error.rfind(c.why, 0), 0u) << c.name << ": " << error;
  }
  OldImport::Rows rows;
  // A table without rows is reported as an error instead of passing as an import of nothing.
  EXPECT_NE(ReadV4(V4Source({}), OldImport::kSkipChannels, rows), "");
}

// The rows passed in must follow this column order, with twelve values each.
OldDatabase::Table V5Songs(const std::vector<std::vector<Value>>& rows) {
  OldDatabase::Table table;
  table.columns = {"ID", "SongList", "Title", "Interpreter", "Author", "File", "Type", "Karaoke", "Tempo", "ChOff",
                   "TempoP", "Transpose"};
  table.rows = rows;
  return table;
}

TEST(OldImportV5, TemposKaraokeAndRefusals) {
  OldDatabase::MemorySource source;
  // A missing tempo depends on the type: the MID row gets 120 and the MP3 row gets 0, and a
  // missing TempoP follows the tempo. The text "99.5" rounds to 100.
  source.tables["Songs"] = V5Songs({
      {"7", "3", "Mid", std::nullopt, "", "D:\\a.mid", "MID", "Y", std::nullopt, "2,1", std::nullopt, "1"},
      {"8", "3", "Mp3", "", "", "b.mp3", "MP3", "y", std::nullopt, "", std::nullopt, "0"},
      {"9", "4", "Kar", "", "", "c.kar", "KAR", "N", "99.5", "", std::nullopt, "-3"},
  });
  OldImport::Rows rows;
  ASSERT_EQ(OldImport::ReadV5(source, nullptr, rows), "");
  const auto& s = rows.songs;
  EXPECT_EQ(s[0].tempo, 120);
  EXPECT_EQ(s[0].tempoP, 120);
  EXPECT_EQ(s[0].karaoke, "Y");
  EXPECT_EQ(s[0].fileName, "D:/a.mid");
  EXPECT_EQ(s[0].chOff, "2,1");
  // The old ID survives as the order, since the new database gives out its own IDs.
  EXPECT_EQ(s[0].order, 7);
  EXPECT_EQ(s[1].tempo, 0);
  EXPECT_EQ(s[1].tempoP, 0);
  EXPECT_EQ(s[1].karaoke, "N");
  EXPECT_EQ(s[2].tempo, 100);
  EXPECT_EQ(s[2].tempoP, 100);
  EXPECT_EQ(s[2].tone, -3);
  // The empty tempo texts do not stop the reader, so the first thing it reports is the
  // transposition that is not a number.
  source.tables["Songs"] = V5Songs({{"1", "3", "T", "", "", "a.mid", "MID", "Y", "", "", "", "x"}});
  EXPECT_EQ(OldImport::ReadV5(source, nullptr, rows).rfind("row 1: transposition", 0), 0u);
}

// Makes a current database with placeholder songs and one locator on song 1. They are there to be
// noticed: a test can tell whether they were left out of a new database and whether the working
// one was left alone. The connection closes on return, before the tests open their own.
std::string WorkingDatabase(const QTemporaryDir& dir, int songs) {
  const std::string path = Dir(dir) + "/RO6.ro6pro";
  std::string error;
  EXPECT_TRUE(SongDatabase::Create(path, &error)) << error;
  auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &error);
  for (int i = 0; i < songs; ++i) EXPECT_TRUE(db->Execute("INSERT INTO Songs (Title) VALUES ('old')"));
  EXPECT_TRUE(db->Execute("INSERT INTO Locatori (ID_Song) VALUES (1)"));
  return path;
}

// Opens its own connection for each call, so it reads what is stored in the file and not the state
// of a connection the test holds. A null comes back as "<null>" to keep it apart from an empty
// text.
std::vector<std::vector<std::string>> Query(const std::string& path, const std::string& sql) {
  std::string error;
  auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &error);
  std::vector<std::vector<std::string>> out;
  const auto set = db->Query(sql);
  for (const auto& row : set->Rows()) {
    out.emplace_back();
    for (const auto& v : row) out.back().push_back(platform::DbIsNull(v) ? "<null>" : platform::DbText(v));
  }
  return out;
}

TEST(OldImportWrite, NewDatabaseHoldsOnlyTheOldRowsWithIdsFromOne) {
  QTemporaryDir dir;
  const std::string working = WorkingDatabase(dir, 10);
  V4Row row{.volume = std::string(16, char(100))};
  OldImport::Rows rows;
  ASSERT_EQ(ReadV4(V4Source({row, row}), OldImport::kImportChannels, rows), "");
  const std::string target = Dir(dir) + "/new.ro6pro";
  std::string error;
  ASSERT_TRUE(OldImport::WriteNewDatabase(working, target, rows, error)) << error;
  const std::string volumes = "3A3A3A3A3A3A3A3A3A3A3A3A3A3A3A3A";  // 100 x 0.58 = 58 on every channel
  // The cast makes a whole tempo compare as "120" even where the column holds a real number, and
  // hex turns the raw channel bytes into comparable text.
  EXPECT_EQ(Query(target, "SELECT ID, Songlist, Tempo, CAST(TempoP AS INTEGER), hex(TrackVol) FROM Songs ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "1", "120", "120", volumes}, {"2", "1", "120", "120", volumes}}));
  // The working database has a locator, so an empty table here shows that it was not carried over.
  EXPECT_TRUE(Query(target, "SELECT * FROM Locatori").empty());
  // The list names, unlike the songs, do come along from the working database.
  EXPECT_EQ(Query(target, "SELECT count(*) FROM SongList"), Query(working, "SELECT count(*) FROM SongList"));
  EXPECT_EQ(Query(working, "SELECT count(*) FROM Songs")[0][0], "10");
}

TEST(OldImportV55, SongsAndLocatorsKeepTheirIdsAndLinks) {
  QTemporaryDir dir;
  const std::string working = WorkingDatabase(dir, 2);
  OldDatabase::Table songs, locators;
  // Made-up names again: rows of this format are taken by position, 36 columns for songs and 35
  // for locators.
  for (int c = 0; c < 36; ++c) songs.columns.push_back("s" + std::to_string(c));
  for (int c = 0; c < 35; ++c) locators.columns.push_back("l" + std::to_string(c));
  // The gaps between the IDs matter. Songs renumbered from 1 would still be three in number, but
  // the locators for 9 and 12 would lose their songs.
  for (int id : {5, 9, 12}) {
    std::vector<Value> row(36);
    row[0] = std::to_string(id);
    row[2] = "Song " + std::to_string(id);
    row[5] = "E:\\k\\" + std::to_string(id) + ".kar";
    row[23] = "\xC3\xBF" + std::string(15, 'A');  // TrackVol: "ÿ" then code 65
    songs.rows.push_back(row);
  }
  // Song 5 gets no locator, so the join further down yields two rows while the table holds three
  // songs.
  for (int id : {9, 12}) {
    std::vector<Value> row(35);
    row[0] = std::to_string(id);
    row[1] = "1500";
    locators.rows.push_back(row);
  }
  OldDatabase::MemorySource source;
  source.tables["Songs"] = songs;
  source.tables["Locatori"] = locators;
  OldImport::Rows rows;
  // Starts at the opposite of the expected answer, so the check fails if the reader leaves it
  // unset.
  bool noLocators = true;
  ASSERT_EQ(OldImport::ReadV55(source, nullptr, rows, noLocators), "");
  EXPECT_FALSE(noLocators);
  const std::string target = Dir(dir) + "/new.ro6pro";
  std::string error;
  ASSERT_TRUE(OldImport::WriteNewDatabase(working, target, rows, error)) << error;
  EXPECT_EQ(Query(target, "SELECT s.ID, s.File, l.Loc1, hex(s.TrackVol) FROM Locatori l JOIN Songs s ON s.ID = "
                          "l.ID_Song ORDER BY s.ID"),
            (std::vector<std::vector<std::string>>{{"9", "E:/k/9.kar", "1500", "FF414141414141414141414141414141"},
                                                   {"12", "E:/k/12.kar", "1500", "FF414141414141414141414141414141"}}));
  EXPECT_EQ(Query(target, "SELECT count(*) FROM Songs")[0][0], "3");

  // A file without locator rows is still a good import; the reader says so through the flag and
  // not through an error.
  source.tables["Locatori"].rows.clear();
  OldImport::Rows songsOnly;
  ASSERT_EQ(OldImport::ReadV55(source, nullptr, songsOnly, noLocators), "");
  EXPECT_TRUE(noLocators);
  // Rows of this format are collected in copiedSongs, separate from the songs list that the older
  // formats fill.
  EXPECT_EQ(songsOnly.copiedSongs.size(), 3u);
}

TEST(OldImportMerge, EverySongAddedWithNewIdsEachTime) {
  QTemporaryDir dir;
  const std::string working = WorkingDatabase(dir, 10);
  OldDatabase::Table songs;
  for (const char* name : SongDatabase::kSongColumns) songs.columns.push_back(name);
  for (int id : {1, 2, 3}) {
    // One value for each of the 40 song columns, null unless set below.
    std::vector<Value> row(40);
    row[0] = std::to_string(id);
    row[2] = "Other " + std::to_string(id);
    row[5] = "F:\\o\\" + std::to_string(id) + ".mid";
    row[15] = std::to_string(id * 10);
    songs.rows.push_back(row);
  }
  OldDatabase::MemorySource source;
  source.tables["Songs"] = songs;
  std::string error;
  auto db = platform::SqlDatabase::Open(working, platform::SqlDatabase::Mode::Existing, &error);
  ASSERT_EQ(OldImport::MergeSongs(source, *db, nullptr), "");
  // The ten placeholder songs hold IDs 1 to 10, so source IDs 1 to 3 must become 11 to 13. The
  // source's order values are kept as they are.
  EXPECT_EQ(Query(working, "SELECT ID, Title, File, Ordine FROM Songs WHERE ID > 10 ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"11", "Other 1", "F:/o/1.mid", "10"},
                                                   {"12", "Other 2", "F:/o/2.mid", "20"},
                                                   {"13", "Other 3", "F:/o/3.mid", "30"}}));
  // Merging does not look for songs already present: a second run of the same source takes the
  // count from 13 to 16.
  ASSERT_EQ(OldImport::MergeSongs(source, *db, nullptr), "");
  EXPECT_EQ(Query(working, "SELECT count(*) FROM Songs")[0][0], "16");
  source.tables["Songs"].rows.clear();
  // An empty source is refused with a message starting with this number, and the count below shows
  // that nothing was added.
  EXPECT_EQ(OldImport::MergeSongs(source, *db, nullptr).rfind("3021", 0), 0u);
  EXPECT_EQ(Query(working, "SELECT count(*) FROM Songs")[0][0], "16");
}

TEST(OldDatabaseFile, FilesNotOfTheFormatAreRefused) {
  QTemporaryDir dir;
  // A full first page with the signature the header check looks for, and zeros elsewhere. It gets
  // a file past that check so that the later refusals are reached.
  std::string header(4096, '\0');
  // The explicit length is needed because the literal contains zero bytes; without it the string
  // would be empty.
  header.replace(0, 4, std::string("\x00\x01\x00\x00", 4));
  header.replace(4, 15, "Standard Jet DB");
  header[0x14] = 1;
  // The names also serve as file names, and the header checks after the loop rely on "random" and
  // "truncated".
  const struct { const char* name; std::string bytes; } cases[] = {
      {"empty", ""},
      {"random", std::string("\x8f\x11\x42\x00\x99\xfe\x13\x37", 8) + std::string(9000, 'q')},
      {"truncated", header + std::string(1000, '\0')},
      {"header page only", header},
  };
  for (const auto& c : cases) {
    const std::string path = Dir(dir) + "/" + c.name + ".lx47";
    WriteBytes(path, c.bytes);
    std::string error;
    EXPECT_EQ(OldDatabase::OpenFile(path, error), nullptr) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  EXPECT_FALSE(OldDatabase::HasOldHeader(Dir(dir) + "/random.lx47"));
  // The header check looks at the start of the file alone, so it accepts a file that OpenFile has
  // just refused. A true result does not mean that the file can be read.
  EXPECT_TRUE(OldDatabase::HasOldHeader(Dir(dir) + "/truncated.lx47"));
}

// The reader over real files of the format, made by our writer.

using oldformat::ColumnType;

void WriteOldFile(const std::string& path, const std::vector<oldformat::Table>& tables) {
  WriteBytes(path, oldformat::FileBytes(tables));
}

// Number and text columns alternate on purpose. The format stores fixed and variable length values
// apart, so the reader has to put them back in the order of definition.
oldformat::Table SongsFile(std::vector<std::vector<Value>> rows) {
  return {"Songs",
          {{"ID", ColumnType::LongInteger}, {"Title", ColumnType::Text}, {"Tempo", ColumnType::LongInteger},
           {"Singer", ColumnType::Text}},
          std::move(rows)};
}

TEST(OldDatabaseFile, ReadsATableByPositionAndByName) {
  QTemporaryDir dir;
  const std::string path = Dir(dir) + "/songs.lx5pdb";
  oldformat::Table many{"Many", {{"N", ColumnType::LongInteger}, {"Text", ColumnType::Text}}, {}};
  // The text repeats the number, so a row put together from parts of two rows would show up.
  for (int i = 1; i <= 400; ++i) many.rows.push_back({std::to_string(i), "row " + std::to_string(i)});
  WriteOldFile(path, {SongsFile({{"1", "Caf\xC3\xA9", "120", "Ann"},
                                 {"2", "Two", std::nullopt, "Me"},
                                 {"-2147483648", "", "7", std::nullopt}}),
                      many});
  ASSERT_TRUE(OldDatabase::HasOldHeader(path));
  std::string error;
  const auto source = OldDatabase::OpenFile(path, error);
  ASSERT_NE(source, nullptr) << error;
  // The table is stored as "Songs"; its name is matched without regard to case.
  const std::optional<OldDatabase::Table> songs = source->ReadTable("songs", error);
  ASSERT_TRUE(songs) << error;
  EXPECT_EQ(songs->columns, (std::vector<std::string>{"ID", "Title", "Tempo", "Singer"}));
  ASSERT_EQ(songs->rows.size(), 3u);
  // By position, by name in any case; the text arrives as UTF-8.
  EXPECT_EQ(*songs->At(0, 1), Value("Caf\xC3\xA9"));
  EXPECT_EQ(*songs->At(2, 0), Value("-2147483648"));
  EXPECT_EQ(*songs->At(0, "TEMPO"), Value("120"));
  EXPECT_EQ(*songs->At(1, "singer"), Value("Me"));
  // A null number has no value; a null text reads as an empty one, as libmdb gives it.
  EXPECT_EQ(*songs->At(1, "Tempo"), std::nullopt);
  EXPECT_EQ(*songs->At(2, "Singer"), Value(""));
  EXPECT_EQ(*songs->At(2, "Title"), Value(""));
  // A column that does not exist gives a null pointer, whereas an existing column with a null
  // value gives a pointer to an empty Value. Callers must test the pointer before using it.
  EXPECT_EQ(songs->At(0, "Missing"), nullptr);

  // A table whose rows fill several data pages reads whole and in order.
  const std::optional<OldDatabase::Table> rows = source->ReadTable("Many", error);
  ASSERT_TRUE(rows) << error;
  ASSERT_EQ(rows->rows.size(), 400u);
  for (size_t r : {size_t(0), size_t(199), size_t(399)}) {
    EXPECT_EQ(*rows->At(r, "N"), Value(std::to_string(r + 1)));
    EXPECT_EQ(*rows->At(r, "Text"), Value("row " + std::to_string(r + 1)));
  }
  // A table that is not in the file gives no result, and the error names it.
  EXPECT_FALSE(source->ReadTable("Locatori", error));
  EXPECT_NE(error.find("Locatori"), std::string::npos);
}

TEST(OldDatabaseFile, V5FileImportsIntoANewDatabase) {
  QTemporaryDir dir;
  const std::string working = WorkingDatabase(dir, 4);
  const std::string old = Dir(dir) + "/old.lx5pdb";
  std::vector<oldformat::Column> columns;
  // The names are copied into std::string so that the comparisons below compare text and not
  // pointers.
  for (const std::string name : {"ID", "SongList", "Title", "Interpreter", "Author", "File", "Type", "Karaoke",
                                 "Tempo", "ChOff", "TempoP", "Transpose"}) {
    // Tempo is stored as text here, which lets "99.5" reach the importer with its fraction.
    const bool number = name == "ID" || name == "SongList" || name == "Transpose";
    columns.push_back({name, number ? ColumnType::LongInteger : ColumnType::Text});
  }
  WriteOldFile(old, {{"Songs", columns,
                      {{"7", "3", "Caf\xC3\xA9", std::nullopt, "", "D:\\k\\a.mid", "MID", "Y", std::nullopt, "2,1",
                        std::nullopt, "1"},
                       {"9", "4", "Kar", "Ann", "Bob", "c.kar", "KAR", "N", "99.5", "", std::nullopt, "-3"}}}});
  std::string error;
  const auto source = OldDatabase::OpenFile(old, error);
  ASSERT_NE(source, nullptr) << error;
  OldImport::Rows rows;
  ASSERT_EQ(OldImport::ReadV5(*source, nullptr, rows), "");
  const std::string target = Dir(dir) + "/new.ro6pro";
  ASSERT_TRUE(OldImport::WriteNewDatabase(working, target, rows, error)) << error;
  // Old IDs 7 and 9 become 1 and 2, and the null Interpreter arrives as an empty text.
  EXPECT_EQ(Query(target, "SELECT ID, Songlist, Title, Interpreter, File, Karaoke, Tempo, CAST(TempoP AS INTEGER), "
                          "Transpose, ChOff FROM Songs ORDER BY ID"),
            (std::vector<std::vector<std::string>>{
                {"1", "3", "Caf\xC3\xA9", "", "D:/k/a.mid", "Y", "120", "120", "1", "2,1"},
                {"2", "4", "Kar", "Ann", "c.kar", "N", "100", "100", "-3", ""}}));
  EXPECT_EQ(Query(working, "SELECT count(*) FROM Songs")[0][0], "4");
}

// Definitions libmdb would follow into a crash or a runaway allocation are refused with a
// reason: a page map row of no bytes (libmdb read through a null map) and more columns than a
// table may have.
TEST(OldDatabaseFile, DamagedDefinitionsAreRefused) {
  QTemporaryDir dir;
  const std::string file = oldformat::FileBytes({SongsFile({{"1", "A", "2", "B"}})});
  constexpr size_t kPage = oldformat::kPageSize, kMapPage = kPage, kCatalog = oldformat::kCatalogPage * kPage;
  // Zero stands for not found, which is unambiguous because page 0 is the header. The search
  // starts after the catalog's page and stops at the first page whose type byte marks a table
  // definition.
  size_t songsTdef = 0;
  for (size_t p = kCatalog + kPage; p < file.size() && !songsTdef; p += kPage)
    if (file[p] == 0x02) songsTdef = p;
  ASSERT_NE(songsTdef, 0u);
  // The usage map page's second row made to end where it starts.
  const auto emptyMapRow = [&](std::string& b) { b.replace(kMapPage + 16, 2, b.substr(kMapPage + 14, 2)); };
  // Rows fill a page from its end downwards, so each row ends where the one before it starts;
  // copying the first row's offset over the second's leaves the second with no bytes. The 300
  // columns are written as 2C 01, low byte first: 0x012C is 300.
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
    // Tells which call has to refuse. Damage to the catalog stops OpenFile, while damage to the
    // table alone is noticed when ReadTable follows its definition.
    bool opens;
  } cases[] = {
      {"the table's page map row empty", emptyMapRow, true},
      {"the catalog's page map row empty",
       [&](std::string& b) {
         emptyMapRow(b);
         // The low byte of the usage map pointer is the row number, so 1 directs the catalog to
         // the second row, the one just emptied.
         b[kCatalog + oldformat::kTdefUsageMap] = 1;
       },
       false},
      {"the table claims 300 columns",
       [&](std::string& b) { b.replace(songsTdef + oldformat::kTdefNumCols, 2, "\x2C\x01"); }, true},
      {"the catalog claims no columns",
       [&](std::string& b) { b.replace(kCatalog + oldformat::kTdefNumCols, 2, std::string(2, '\0')); }, false},
  };
  for (const auto& c : cases) {
    // Each case damages a fresh copy, so no case inherits the damage of an earlier one.
    std::string bytes = file;
    c.damage(bytes);
    const std::string path = Dir(dir) + "/damaged.lx5pdb";
    WriteBytes(path, bytes);
    std::string error;
    const auto source = OldDatabase::OpenFile(path, error);
    ASSERT_EQ(source != nullptr, c.opens) << c.name << ": " << error;
    if (source) {
      EXPECT_FALSE(source->ReadTable("Songs", error)) << c.name;
    }
    // The text comes from whichever of the two calls refused, and both must report damage.
    EXPECT_NE(error.find("damaged"), std::string::npos) << c.name << ": " << error;
  }
}

// Where the writer's files keep the counts, offsets and page pointers libmdb follows.
std::vector<FuzzLengthField> OldFileFields(const std::string& file) {
  using K = FuzzLengthField::Kind;
  std::vector<FuzzLengthField> out;
  // Steps over whole pages; a remainder shorter than a page is left out, so the offsets below stay
  // inside the file.
  for (size_t page = 0; page + oldformat::kPageSize <= file.size(); page += oldformat::kPageSize) {
    if (file[page] == 0x02) {
      for (size_t at : {oldformat::kTdefNumRows, size_t(47), size_t(51), oldformat::kTdefUsageMap,
                        oldformat::kTdefUsageMap + 4})
        out.push_back({page + at, 4, K::LittleEndian});
      out.push_back({page + oldformat::kTdefNumVarCols, 2, K::LittleEndian});
      out.push_back({page + oldformat::kTdefNumCols, 2, K::LittleEndian});
      // Covers the first four column entries of 25 bytes each, at page offsets 63, 88, 113 and
      // 138.
      for (size_t column = page + 63; column < page + 63 + 4 * 25; column += 25)
        for (size_t at : {5, 7, 21, 23}) out.push_back({column + at, 2, K::LittleEndian});
    } else if (file[page] == 0x01) {
      out.push_back({page + 4, 4, K::LittleEndian});
      // The cast keeps a count above 127 from turning negative and then into a huge size. One byte
      // is enough because no more than four rows are used.
      const size_t rows = uint8_t(file[page + oldformat::kDataRowCount]);
      // Round 0 lists the row count itself and the following rounds the row offsets stored right
      // after it, which is why the loop runs up to and including the limit.
      for (size_t r = 0; r <= std::min<size_t>(rows, 4); ++r)
        out.push_back({page + oldformat::kDataRowCount + 2 * r, 2, K::LittleEndian});
    }
  }
  return out;
}

TEST(OldDatabaseFile, DamagedFilesReadOrGiveAReason) {
  QTemporaryDir dir;
  oldformat::Table many{"Songs", {{"N", ColumnType::LongInteger}, {"Text", ColumnType::Text}}, {}};
  // Every seventh row has a null text, so damaged inputs also start from rows with missing values.
  for (int i = 1; i <= 150; ++i)
    many.rows.push_back({std::to_string(i), i % 7 ? Value("r\xC3\xA9" + std::to_string(i)) : std::nullopt});
  FuzzCorpus corpus;
  const oldformat::Table songs = SongsFile({{"1", "Caf\xC3\xA9", "120", "Ann"}, {"2", "Two", std::nullopt, "Me"}});
  // The two seeds reach different code: one has four mixed columns in a few rows, the other 150
  // rows with two columns.
  corpus.seeds = {oldformat::FileBytes({songs}), oldformat::FileBytes({many})};
  corpus.lengthFields = OldFileFields;
  corpus.tokens = {std::string("\x02\x01", 2), std::string("\x01\x01", 2), "Standard Jet DB", "\xFF\xFE",
                   std::string("\x00\x00\x00\x00", 4)};
  const std::string path = Dir(dir) + "/damaged.lx5pdb";
  int read = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(2000), corpus, [&](const std::string& bytes) {
    WriteBytes(path, bytes);
    std::string error;
    const auto source = OldDatabase::OpenFile(path, error);
    if (!source) {
      // A failed assertion here leaves this callback, not the test. Refusing a damaged file is a
      // valid outcome as long as a reason comes with it.
      ASSERT_FALSE(error.empty());
      return;
    }
    const std::optional<OldDatabase::Table> table = source->ReadTable("Songs", error);
    if (!table) {
      ASSERT_FALSE(error.empty());
      return;
    }
    ++read;
    // Whatever the damage did, a table that is returned must have one value per column in each
    // row, because callers address the values by column position.
    for (const auto& row : table->rows) ASSERT_EQ(row.size(), table->columns.size());
  });
  EXPECT_GT(read, 0) << "some damaged files still read, so the row reading is reached";
}

}  // namespace
