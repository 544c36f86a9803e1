// What a fill of the song grid reads from table Songs and writes into its cells: the order of
// each order code, the search filters, the cell rules, the texts and the grid's shape.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridFill.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/TempFolder.h"

using namespace songgrid;
using platform::SqlDatabase;

namespace {

// Six songs whose order differs by every column the order codes name.
const std::vector<SongRowFields> kSixSongs = {
    {1, 1, "Delta", "Bravo", "Zulu", "/s/d.kar", "KAR", "Y", 3},
    {2, 1, "Alpha", "Echo", "Yankee", "/s/a.mp3", "MP3", "N", 6},
    {3, 1, "Foxtrot", "Alpha", "Xray", "/s/f.mid", "MID", "", 1},
    {4, 1, "Charlie", "Delta", "Whiskey", "/s/c.kar", "KAR", "Y", 5},
    {5, 1, "Echo", "Alpha", "Victor", "/s/e.mp3", "MP3", "N", 2},
    {6, 2, "Bravo", "Charlie", "Uniform", "/s/b.kar", "KAR", "Y", 4},
};

// Each test gets a new database file with the six songs: 1 to 5 in list 1 and song 6 in list 2. A
// test that adds rows therefore affects no other test.
class SongGridQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use db_
    // without checking it.
    ASSERT_TRUE(SongDatabase::Create(folder_.file("songs.ro6pro"), &error)) << error;
    db_ = SqlDatabase::Open(folder_.file("songs.ro6pro"), SqlDatabase::Mode::Existing, &error);
    ASSERT_TRUE(db_) << error;
    ASSERT_TRUE(InsertSongs(*db_, kSixSongs));
  }
  // The IDs a fill of `list` places, in order.
  std::vector<int32_t> Ids(int list, int orderCode, const std::string& listOrder = "ID", const SongListFilters& f = {},
                           bool audioOnly = false) {
    std::vector<int32_t> ids;
    const auto query = BuildSongListQuery(list, orderCode, listOrder, f, audioOnly);
    // No song has ID -1, so a list without a query can't be mistaken for a query that finds
    // nothing.
    if (!query) return {-1};
    std::vector<SongCell> cells;
    // ASSERT_TRUE can't be used here because it returns without a value; a failed read is recorded
    // and the IDs gathered so far are still compared.
    EXPECT_TRUE(ReadSongs(*db_, *query, {}, kMaxSongs, cells));
    for (const SongCell& c : cells) ids.push_back(c.id);
    return ids;
  }
  TempFolder folder_;
  // Declared after folder_ and so destroyed before it: the database object is gone by the time the
  // folder object is torn down.
  std::unique_ptr<SqlDatabase> db_;
};

struct OrderCase {
  int orderCode;
  std::string listOrder;
  std::vector<int32_t> ids;
};

// Code 1 sorts by ID, 2 by title, 3 by interpreter and 4 by author, whatever ListOrder says. Code
// 5 sorts by type, and 6, 7 and 8 add title, interpreter or author within a type. Code 0 and the
// codes past 11 tried here, 12 and 200, take ListOrder, whose column name may be in any case.
TEST_F(SongGridQuery, EachOrderCodeSortsByItsColumns) {
  // Songs that tie on the sorted column show the second key. The KAR songs 1 and 4 come as 4, 1 by
  // title (Charlie, Delta) under code 6 but as 1, 4 by interpreter (Bravo, Delta) under code 7.
  // Songs 3 and 5 share the interpreter Alpha: code 3 leaves them in ID order, code 9 puts 5
  // first.
  const OrderCase cases[] = {
      {0, "ID", {1, 2, 3, 4, 5}},
      {0, "Title", {2, 4, 1, 5, 3}},
      {0, "interpreter", {3, 5, 1, 4, 2}},
      {0, "Author", {5, 4, 3, 2, 1}},
      {1, "Title", {1, 2, 3, 4, 5}},
      {2, "ID", {2, 4, 1, 5, 3}},
      {3, "ID", {3, 5, 1, 4, 2}},
      {4, "ID", {5, 4, 3, 2, 1}},
      {5, "ID", {1, 4, 3, 2, 5}},
      {6, "ID", {4, 1, 3, 2, 5}},
      {7, "ID", {1, 4, 3, 5, 2}},
      {8, "ID", {4, 1, 3, 5, 2}},
      {9, "ID", {5, 3, 1, 4, 2}},
      {10, "ID", {5, 4, 3, 2, 1}},
      {11, "ID", {3, 5, 1, 4, 2}},
      {12, "Title", {2, 4, 1, 5, 3}},
      {200, "Author", {5, 4, 3, 2, 1}},
  };
  for (const OrderCase& c : cases)
    EXPECT_EQ(Ids(1, c.orderCode, c.listOrder), c.ids) << "order code " << c.orderCode << ", ListOrder " << c.listOrder;
}

// List 43 ignores the order code: code 4 would sort by author and start with song 6 (Uniform), yet
// the result follows the titles, and code 2 with ListOrder "ID" gives plain ID order.
TEST_F(SongGridQuery, WholeDatabaseTakesTheOptionsOrderWhateverItsCode) {
  EXPECT_EQ(Ids(43, 4, "Title"), (std::vector<int32_t>{2, 6, 4, 1, 5, 3}));
  EXPECT_EQ(Ids(43, 2, "ID"), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

// ListOrder can't be bound as a parameter when it names a column, so only the known names may
// reach the SQL text. Any other value must neither appear in the statement nor change the rows,
// which come back by ID.
TEST_F(SongGridQuery, ListOrderOutsideItsFourColumnsOrdersByIdAndRunsNothing) {
  for (const std::string order : {"TITLE; DROP TABLE Songs", "Title DESC", "Tempo", "(SELECT 1)", ""}) {
    EXPECT_EQ(Ids(1, 0, order), (std::vector<int32_t>{1, 2, 3, 4, 5})) << order;
    const auto query = BuildSongListQuery(1, 0, order, {}, false);
    ASSERT_TRUE(query);
    // An empty text is found in every string, so for the empty ListOrder a control character is
    // looked for instead; otherwise this check would fail on correct SQL.
    EXPECT_EQ(query->sql.find(order.empty() ? "\x01" : order), std::string::npos) << query->sql;
  }
  // The count shows that the table still exists and has kept its six rows after the statements
  // above ran.
  EXPECT_EQ(platform::DbInt(*db_->Scalar("SELECT COUNT(*) FROM Songs")), 6);
}

// List 10 has no query either, although lists 1, 2, 3 and 5 around it do, so a plain range check
// on the number isn't enough.
TEST_F(SongGridQuery, ListsOtherThanSongListsAndTheWholeDatabaseHaveNoQuery) {
  for (int list : {0, 10, 41, 42, 44, 45}) EXPECT_FALSE(BuildSongListQuery(list, 0, "ID", {}, false)) << list;
}

// The filters are given in the order interpreter, author, title, ID; an empty text or an empty ID
// leaves that column unfiltered. The extra rows exist for their own case only.
struct FilterCase {
  const char* name;
  SongListFilters filters;
  std::vector<SongRowFields> extra;
  std::vector<int32_t> ids;
};

// Filters combine, so a song must pass each one given: "alpha" as interpreter with "o" in the
// title leaves Foxtrot and Echo. "lph" doesn't find song 2, since only its title is Alpha. Each
// pattern case adds a decoy that a wildcard reading would also match: "100%" would take in "1000
// Live", and "a_b" would take in "axb".
TEST_F(SongGridQuery, SearchTextsMatchAnywhereAndLiterally) {
  const FilterCase cases[] = {
      {"interpreter inside the value, any case", {"lph", "", "", {}}, {}, {3, 5}},
      {"author", {"", "ank", "", {}}, {}, {2}},
      {"title and interpreter together", {"alpha", "", "o", {}}, {}, {3, 5}},
      {"ID", {"", "", "", 4}, {}, {4}},
      {"apostrophe", {"O'Brien", "", "", {}}, {{20, 1, "Song", "Pat O'Brien", "", "/x.kar"}}, {20}},
      {"percent is a percent", {"", "", "100%", {}},
       {{21, 1, "100% Live", "", "", ""}, {22, 1, "1000 Live", "", "", ""}}, {21}},
      {"underscore is an underscore", {"", "", "a_b", {}},
       {{23, 1, "a_b", "", "", ""}, {24, 1, "axb", "", "", ""}}, {23}},
      {"backslash is a backslash", {"", "", "\\n", {}},
       {{25, 1, "line\\n", "", "", ""}, {26, 1, "line n", "", "", ""}}, {25}},
      {"quotes end nothing", {"", "", "' OR 1=1 --", {}}, {}, {}},
  };
  for (const FilterCase& c : cases) {
    ASSERT_TRUE(InsertSongs(*db_, c.extra)) << c.name;
    EXPECT_EQ(Ids(1, 1, "ID", c.filters), c.ids) << c.name;
    // The added rows go and the six stay, so that a later case can't match an earlier case's rows.
    ASSERT_TRUE(db_->Execute("DELETE FROM Songs WHERE ID > 6"));
  }
}

// The type decides, in any case: MP3, WAV and "cdg" stay, while the KAR and MID songs 1, 3 and 4
// drop out.
TEST_F(SongGridQuery, DjPanelKeepsAudioSongsOnly) {
  ASSERT_TRUE(InsertSongs(*db_, {{30, 1, "Graphics", "", "", "/g.cdg", "cdg", "Y"}, {31, 1, "Wave", "", "", "/w.wav", "WAV", "N"}}));
  EXPECT_EQ(Ids(1, 1, "ID", {}, true), (std::vector<int32_t>{2, 5, 30, 31}));
}

// Reaching the limit counts as success, not as a failed read: ReadSongs returns true with the
// first four of six songs.
TEST_F(SongGridQuery, LimitStopsTheFillCleanly) {
  const auto query = BuildSongListQuery(43, 0, "ID", {}, false);
  std::vector<SongCell> cells;
  ASSERT_TRUE(ReadSongs(*db_, *query, {}, 4, cells));
  // back() on an empty vector is undefined, so a wrong size has to end the test before the next
  // line.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells.back().id, 4);
}

// A fill's cells as "ID title path", which shows a row left over from a fill before as well as
// a text cut from another row's bytes.
std::vector<std::string> Cells(const std::vector<SongCell>& cells) {
  std::vector<std::string> out;
  for (const SongCell& c : cells) out.push_back(std::to_string(c.id) + " " + c.title + " " + c.path);
  return out;
}

struct RefillCase {
  const char* name;
  int list;
  int orderCode;
  SongListFilters filters;
  size_t limit;
  std::vector<std::string> cells;
};

// The storage a window keeps from fill to fill: each fill, larger or smaller than the one
// before, sorted or in ID order, counted or searched, places only its own rows and texts.
TEST_F(SongGridQuery, KeptStorageGivesEachFillItsOwnRowsOnly) {
  // Song 7 has by far the longest title and path, so the shorter texts of later fills would show
  // any of its bytes left in the kept storage.
  ASSERT_TRUE(InsertSongs(*db_, {{7, 3, "A title far longer than any of the other songs' titles", "Golf", "Tango",
                                  "/songs/with/a/long/path/g.kar"}}));
  // The limit applies after sorting: list 1 by author cut at three gives 5, 4, 3 (Victor, Whiskey,
  // Xray), not the first three IDs. A search without a match is a successful fill of no rows.
  const RefillCase fills[] = {
      {"whole database by title", 43, 0, {}, kMaxSongs,
       {"7 A title far longer than any of the other songs' titles /songs/with/a/long/path/g.kar", "2 Alpha /s/a.mp3",
        "6 Bravo /s/b.kar", "4 Charlie /s/c.kar", "1 Delta /s/d.kar", "5 Echo /s/e.mp3", "3 Foxtrot /s/f.mid"}},
      {"one song of list 2", 2, 2, {}, kMaxSongs, {"6 Bravo /s/b.kar"}},
      {"a search by interpreter, in ID order", 1, 1, {"lph", "", "", {}}, kMaxSongs,
       {"3 Foxtrot /s/f.mid", "5 Echo /s/e.mp3"}},
      {"the long song's list by interpreter", 3, 3, {}, kMaxSongs,
       {"7 A title far longer than any of the other songs' titles /songs/with/a/long/path/g.kar"}},
      {"list 1 by author, cut at three", 1, 4, {}, 3, {"5 Echo /s/e.mp3", "4 Charlie /s/c.kar", "3 Foxtrot /s/f.mid"}},
      {"a search that finds nothing", 1, 2, {"", "", "nothing like it", {}}, kMaxSongs, {}},
      {"list 1 in ID order, cut at two", 1, 1, {}, 2, {"1 Delta /s/d.kar", "2 Alpha /s/a.mp3"}},
  };
  // Kept outside both loops, since reuse is what is tested; the cells are new for each fill, so a
  // leftover row can only come from here.
  FillBuffers buffers;
  // The second pass makes the seven-row fill follow one cut at two rows, a growth from small to
  // large that the first pass doesn't have at that point.
  for (int pass = 0; pass < 2; ++pass) {
    for (const RefillCase& c : fills) {
      SCOPED_TRACE(std::string(c.name) + (pass == 0 ? "" : ", second time round"));
      const auto query = BuildSongListQuery(c.list, c.orderCode, "Title", c.filters, false);
      ASSERT_TRUE(query);
      std::vector<SongCell> cells;
      ASSERT_TRUE(ReadSongs(*db_, *query, {}, c.limit, cells, buffers));
      EXPECT_EQ(Cells(cells), c.cells);
    }
  }
}

// A fill that its own progress starts (a timer's, while the first one lets the timers run) is
// given storage of its own: neither fill sees the other's rows.
TEST_F(SongGridQuery, FillStartedFromAFillsProgressLeavesBothWhole) {
  // The list has to be long enough for the read to report progress at least once. The title
  // numbers run from 11900 down to 10701, all five digits, so sorting them as text gives the same
  // order as sorting them as numbers.
  std::vector<SongRowFields> many;
  for (int64_t id = 100; id < 1300; ++id)
    many.push_back({id, 5, "Song " + std::to_string(12000 - id), "", "", "/m/" + std::to_string(id) + ".kar"});
  ASSERT_TRUE(InsertSongs(*db_, many));
  FillBuffers buffers;
  const auto outer = BuildSongListQuery(5, 2, "ID", {}, false);
  // The six short titles sort before "Song ...", so with a limit of six the inner fill holds none
  // of the outer fill's songs and any mixing of the two shows.
  const auto inner = BuildSongListQuery(43, 0, "Title", {}, false);
  std::vector<SongCell> outerCells, innerCells;
  int progressCalls = 0;
  const auto progress = [&] {
    // Only the first call starts the inner fill, and it is handed the very buffers the outer fill
    // is still using. The inner fill gets no progress callback, so the nesting stops at one level.
    if (progressCalls++ == 0) EXPECT_TRUE(ReadSongs(*db_, *inner, {}, 6, innerCells, buffers));
  };
  ASSERT_TRUE(ReadSongs(*db_, *outer, {}, kMaxSongs, outerCells, buffers, progress));
  // Without a progress call the inner fill would not have run, and the checks below would say
  // nothing about nesting.
  ASSERT_GT(progressCalls, 0);
  EXPECT_EQ(Cells(innerCells), (std::vector<std::string>{"2 Alpha /s/a.mp3", "6 Bravo /s/b.kar", "4 Charlie /s/c.kar",
                                                         "1 Delta /s/d.kar", "5 Echo /s/e.mp3", "3 Foxtrot /s/f.mid"}));
  ASSERT_EQ(outerCells.size(), many.size());
  for (size_t i = 0; i < outerCells.size(); ++i) {
    // The lowest title, "Song 10701", belongs to ID 1299, so place 0 holds 1299 and place 1199
    // holds 100.
    const int64_t id = 1299 - int64_t(i);  // titles fall as the IDs rise
    ASSERT_EQ(Cells({outerCells[i]}), (std::vector<std::string>{std::to_string(id) + " Song " + std::to_string(12000 - id) +
                                                                " /m/" + std::to_string(id) + ".kar"}))
        << "place " << i;
  }
}

struct CellCase {
  const char* name;
  SongRowText row;
  SongCell cell;
};

// Only an upper-case "Y" gives karaoke -1; anything else gives 0. A CDG row keeps its type while
// its path changes to the .mp3 of the same name. The type is brought to exactly three characters,
// so "MIDI" becomes "MID" and "K" gets two blanks. With default options the second line stays
// empty even when the row has an interpreter and an author.
TEST(SongGridCell, RowBecomesCell) {
  const CellCase cases[] = {
      {"empty title shows a star", {"", "/s/a.kar", "KAR", 7, "Y", "I", "A"}, {"*", "/s/a.kar", "KAR", 7, -1, ""}},
      {"lower-case y is no karaoke", {"T", "/s/a.kar", "KAR", 8, "y", "", ""}, {"T", "/s/a.kar", "KAR", 8, 0, ""}},
      {"CD+G plays its MP3", {"T", "C:\\k\\song.cdg", "CDG", 9, "N", "", ""}, {"T", "C:\\k\\song.mp3", "CDG", 9, 0, ""}},
      {"lower-case cdg too", {"T", "/k/song.cdg", "cdg", 9, "N", "", ""}, {"T", "/k/song.mp3", "cdg", 9, 0, ""}},
      {"type cut to three", {"T", "/a.midi", "MIDI", 1, "", "", ""}, {"T", "/a.midi", "MID", 1, 0, ""}},
      {"type padded with blanks", {"T", "/a", "K", 1, "", "", ""}, {"T", "/a", "K  ", 1, 0, ""}},
      {"an ID past any mark range", {"T", "/a.kar", "KAR", 2500000, "Y", "", ""}, {"T", "/a.kar", "KAR", 2500000, -1, ""}},
  };
  for (const CellCase& c : cases) {
    const SongCell got = CellFromRow(c.row, {});
    EXPECT_EQ(got.title, c.cell.title) << c.name;
    EXPECT_EQ(got.path, c.cell.path) << c.name;
    EXPECT_EQ(got.type, c.cell.type) << c.name;
    EXPECT_EQ(got.id, c.cell.id) << c.name;
    EXPECT_EQ(got.karaoke, c.cell.karaoke) << c.name;
    EXPECT_EQ(got.line2, c.cell.line2) << c.name;
  }
}

struct TextCase {
  bool secondLine;
  uint8_t position;
  uint8_t maxChars;
  uint8_t orderCode;
  std::string text;
};

// Positions 0 to 3 show the interpreter in four layouts: after the title, before it, below it,
// above it. Positions 4 and 6 repeat the first and third with the author. From 8 on the order code
// picks the text: 1 the ID, 3 and 10 the interpreter, 4 the author, 6 the type. In a one-line
// layout the limit cuts the whole text, so 10 leaves "MOONLIGHT "; in two lines it cuts each part,
// so 4 gives "MOON" and "harb".
TEST(SongGridCell, TextByPositionOfTheSecondLine) {
  const SongRowText row{"Moonlight", "/m.kar", "KAR", 42, "Y", "Harbour", "Quay"};
  const TextCase cases[] = {
      {false, 0, 32, 0, "Moonlight"},
      {false, 0, 4, 0, "Moon"},
      {true, 0, 10, 0, "MOONLIGHT "},
      {true, 0, 32, 0, "MOONLIGHT (harbour)"},
      {true, 1, 32, 0, "(harbour)MOONLIGHT"},
      {true, 2, 4, 0, "MOON\r\n harb"},
      {true, 3, 32, 0, "harbour\r\n MOONLIGHT"},
      {true, 4, 32, 0, "MOONLIGHT (quay)"},
      {true, 6, 32, 0, "MOONLIGHT\r\n quay"},
      {true, 8, 32, 10, "MOONLIGHT (harbour)"},
      {true, 8, 32, 4, "MOONLIGHT (quay)"},
      {true, 8, 32, 6, "MOONLIGHT (kar)"},
      {true, 11, 32, 1, "42\r\n MOONLIGHT"},
      {true, 11, 32, 3, "harbour\r\n MOONLIGHT"},
  };
  for (const TextCase& c : cases) {
    // The same options go to both calls: CellFromRow uses them to choose the second line's text,
    // CellText to lay it out. Different options would pair one position's text with another's
    // layout.
    const CellTextOptions o{c.secondLine, c.position, c.maxChars, c.orderCode};
    EXPECT_EQ(CellText(CellFromRow(row, o), o), c.text) << "position " << int(c.position) << ", order " << int(c.orderCode);
  }
  // An empty cell gives an empty text, without the line break that position 2 would otherwise put
  // in.
  EXPECT_EQ(CellText(SongCell{}, {true, 2, 32, 0}), "");
  // The limit counts characters, not bytes: "Ça " is three characters but four bytes, and a cut by
  // bytes would lose the blank.
  const CellTextOptions utf8{false, 0, 3, 0};
  EXPECT_EQ(CellText(CellFromRow({"Ça ira", "/c", "KAR", 1, "", "", ""}, utf8), utf8), "Ça ");
}

TEST(SongGridCell, ColourOfEachType) {
  Settings s{};
  // Each colour has its own number, so a type that takes the wrong setting can't pass by chance.
  s.Midicol = 1, s.Audiocol = 2, s.Cdgcol = 3, s.Videocol = 4, s.Textcol = 5, s.IMGsongcol = 6, s.MGVsongcol = 7,
  s.AGVsongcol = 8;
  // Types compare in any case, and several share a colour. An unknown, padded or empty type gives
  // no colour at all, which callers must tell apart from a colour value.
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"MID", 1}, {"kar", 1}, {"MP3", 2}, {"WAV", 2}, {"CDG", 3}, {"MPG", 4}, {"avi", 4}, {"FLV", 4},
      {"MP4", 4}, {"WMV", 4}, {"TXT", 5}, {"RTF", 5}, {"JPG", 6}, {"BMP", 6}, {"GIF", 6}, {"MGV", 7},
      {"AGV", 8}, {"PDF", std::nullopt}, {"K  ", std::nullopt}, {"", std::nullopt}};
  for (const auto& [type, colour] : cases) EXPECT_EQ(TypeColour(type, s), colour) << type;
}

struct ShapeCase {
  size_t songs;
  uint8_t placement;
  int32_t rowsPerColumn;
  int32_t rows, columns;
};

// Placement 1 keeps the given height and rounds the columns up: 11 songs at 5 rows need 3, while
// 10 fill exactly 2. Placements 0 and 2 ignore the height and use one column with a row more than
// there are songs, so 12 songs give 13 rows.
TEST(SongGridShape, ColumnsOfFixedHeightOrOneColumn) {
  const ShapeCase cases[] = {
      {12, 1, 5, 5, 3}, {10, 1, 5, 5, 2}, {20, 1, 10, 10, 2}, {1, 1, 5, 5, 1}, {11, 1, 5, 5, 3},
      {12, 0, 120000, 13, 1}, {12, 2, 120000, 13, 1}, {1, 0, 120000, 2, 1},
  };
  for (const ShapeCase& c : cases) {
    const GridShape shape = ShapeFor(c.songs, c.placement, c.rowsPerColumn);
    EXPECT_EQ(shape.rows, c.rows) << c.songs << " songs, placement " << int(c.placement);
    EXPECT_EQ(shape.columns, c.columns) << c.songs << " songs, placement " << int(c.placement);
  }
}

// At five to a column, three columns hold 15 songs, so the last two of the 17 are dropped without
// an error. Row 5 exists but gets no song. The cell at row r, column c holds index c * 5 + r: (4,
// 2) is index 14, which has ID 15.
TEST(SongGridArrayPlacement, SongsRunDownEachColumnAndStopAtTheCapacity) {
  SongGridArray grid;
  grid.Redim(5, 2);  // rows 0..5, columns 0..2: 15 songs when placed 5 to a column
  std::vector<SongCell> songs(17);
  for (size_t i = 0; i < songs.size(); ++i) songs[i] = {"S" + std::to_string(i), "", "KAR", int32_t(i + 1), 0, ""};
  grid.Place(std::move(songs), 5);
  EXPECT_EQ(grid.Songs.size(), 15u);
  EXPECT_EQ(grid.At(0, 0).id, 1);
  EXPECT_EQ(grid.At(4, 0).id, 5);
  EXPECT_EQ(grid.At(0, 1).id, 6);
  EXPECT_EQ(grid.At(4, 2).id, 15);
  EXPECT_TRUE(grid.At(5, 0).title.empty());
  // Positions outside the grid, here a column too far and a negative row, answer with an empty
  // cell, so callers may ask without checking bounds first.
  EXPECT_TRUE(grid.At(0, 3).title.empty());
  EXPECT_TRUE(grid.At(-1, 0).title.empty());
}

// Songs without a database ID all share ID 0, so they are told apart by their paths.
TEST(PlayedSongs, DatabaseSongsByTheirIdOthersByTheirPath) {
  // The title and type are the same for each song, so only the ID and the path can tell two of
  // them apart.
  const auto song = [](int32_t id, std::string path) { return SongCell{"Song", std::move(path), "KAR", id, 0, ""}; };
  const struct {
    const char* name;
    SongCell played;
    SongCell asked;
    bool marked;
  } cases[] = {
      {"an ID", song(7, "/s/a.kar"), song(7, "/s/other.kar"), true},
      {"the last ID the grid once held", song(1999999, ""), song(1999999, ""), true},
      {"an ID past it", song(2000000, ""), song(2000000, ""), true},
      {"the largest ID", song(2147483647, ""), song(2147483647, ""), true},
      {"another ID with the same file", song(7, "/s/a.kar"), song(8, "/s/a.kar"), false},
      {"a folder song", song(0, "/demo/a.kar"), song(0, "/demo/a.kar"), true},
      {"another folder song", song(0, "/demo/a.kar"), song(0, "/demo/b.kar"), false},
      {"a folder song with a database song's file", song(7, "/s/a.kar"), song(0, "/s/a.kar"), false},
      {"a database song with a folder song's file", song(0, "/s/a.kar"), song(7, "/s/a.kar"), false},
      {"an empty cell after a song without a path", song(0, ""), song(0, ""), false},
  };
  // A nonzero ID decides alone and the path is ignored; with ID 0 the path decides. The two kinds
  // don't mix, so a folder song stays unmarked when a database song with the same file was played.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayedSongMarks marks;
    EXPECT_FALSE(marks.IsMarked(c.asked));
    marks.Mark(c.played);
    EXPECT_EQ(marks.IsMarked(c.asked), c.marked);
    // With ID 0 and no path there is nothing to remember a song by, so Mark leaves no trace of it;
    // otherwise each empty cell would count as played.
    EXPECT_TRUE(marks.IsMarked(c.played) || c.played.path.empty());
    marks.Clear();
    EXPECT_FALSE(marks.IsMarked(c.played));
    EXPECT_TRUE(marks.Empty());
  }
}

}  // namespace
