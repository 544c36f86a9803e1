// The song grid's finders: the first-letter keys, the title searches, and the scan they share.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "playlist/SongFinder.h"

namespace {

using songfinder::GridShape;

// Five rows, three columns, filled column by column. The songs end at (1,4), an empty last cell,
// so "Apart" in the column after it is a leftover that no search may reach.
class SongFinder : public ::testing::Test {
 protected:
  // Place puts five songs to a column, so the song at index i lands in column i / 5, row i % 5.
  // "Über" is index 7 and so answers as "1,2"; "Apart", index 10, opens column 2. Inserting a song
  // shifts every later position the cases expect.
  SongFinder() {
    // Some literals are split right after a hex escape because "b" is itself a hex digit: written
    // in one piece, "\xA8b" would be read as a single escape.
    std::vector<SongCell> songs = {
        Song("Alpha", "Bruno"),  Song("Bolero di \xC4\xB0stanbul", "Adele"), Song("A B C", "Carla"),
        Song("X\xC3\xA8" "b", "Dino"),  // Xèb
        Song("Amore", "Elio"),
        Song("Ciao", "Fabio"),   Song("Anima", ""),
        Song("\xC3\x9C" "ber", "Gino"),  // Über
        // Read in sixteen-byte blocks: "à" spans the first boundary, "è" the start of the last
        // block, which overlaps the one before; the last character is cut off after two bytes.
        Song("Sei la mia citt\xC3\xA0 \xC3\xA8 blu il mare \xF0\x9F", "Ivo"),
        Song("", ""),
        Song("Apart", "Anna"),
    };
    // Redim takes the highest row and column, not counts: rows 0 to 4 and columns 0 to 2.
    grid.Redim(4, 2);
    grid.Place(std::move(songs), 5);
  }

  static SongCell Song(std::string title, std::string line2) {
    SongCell cell;
    cell.title = std::move(title);
    cell.line2 = std::move(line2);
    return cell;
  }

  SongGridArray grid;
  // The second number is the last column searched, not how many there are, so 2 covers columns 0
  // to 2.
  const GridShape shape{5, 2};
};

// Column comes before row, as in the finders' "column,row" answers; the grid's own At takes the
// row first.
struct Position {
  int32_t column;
  int32_t row;
};

// Lower-case 'a' at position 0 compares titles: from "Alpha" the presses find "A B C", "Amore" and
// "Anima", then wrap past the empty cell at "1,4" back to "Alpha". "Apart" at "2,0" would show up
// between the last two if the scan went past the end.
TEST_F(SongFinder, RepeatedLetterStepsThroughMatchesAndWraps) {
  Position at{0, 0};
  std::vector<std::string> visited;
  for (int press = 0; press < 5; ++press) {
    const std::string found = songfinder::FindFirstLetter(grid, shape, 'a', 0, at.column, at.row);
    visited.push_back(found);
    // Each answer becomes the next starting cell. An empty answer fails to parse and ends the test
    // here, since further presses would only repeat the search from the same cell.
    ASSERT_EQ(std::sscanf(found.c_str(), "%d,%d", &at.column, &at.row), 2) << "press " << press;
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"0,2", "0,4", "1,1", "0,0", "0,2"}));
}

// Even positions look at the title for a lower-case key and at the second line for an upper-case
// one; odd positions swap the two. Positions outside 0 to 11 find nothing. Where the second line
// is empty the title's first letter stands in: 'A' from "0,1" passes Carla, Dino, Elio and Fabio
// and stops at "Anima".
TEST_F(SongFinder, FirstLetterLooksAtTitleOrSecondLineByKeyCaseAndSetting) {
  struct Case {
    const char* name;
    int16_t key;
    int32_t interprPos;
    Position from;
    std::string found;
  };
  const std::vector<Case> cases = {
      {"even, lower case: title", 'a', 0, {0, 0}, "0,2"},
      {"even, upper case: second line", 'A', 0, {0, 0}, "0,1"},
      {"odd, lower case: second line", 'a', 1, {0, 0}, "0,1"},
      {"odd, upper case: title", 'A', 1, {0, 0}, "0,2"},
      {"last odd position", 'a', 11, {0, 0}, "0,1"},
      {"last even position", 'A', 10, {0, 0}, "0,1"},
      {"empty second line: the title's letter", 'A', 0, {0, 1}, "1,1"},
      {"letter beyond ASCII in either case", int16_t(0xFC), 0, {0, 0}, "1,2"},  // ü finds Über
      {"only match is the current cell", 'c', 0, {1, 0}, "1,0"},
      {"no song starts with it", 'q', 0, {0, 0}, ""},
      {"position past the settings", 'a', 12, {0, 0}, ""},
      {"negative position", 'A', -1, {0, 0}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(songfinder::FindFirstLetter(grid, shape, c.key, c.interprPos, c.from.column, c.from.row), c.found)
        << c.name;
}

using Finder = std::string (*)(const SongGridArray&, GridShape, const std::string&, int32_t, int32_t);
const Finder prefix = songfinder::FindTitlePrefix;
const Finder anywhere = songfinder::FindTitleAnywhere;
// Unlike the prefix search, this one also matches inside a title: "È b" finds "Xèb".
const Finder list = songfinder::SearchListTitles;

struct TitleCase {
  const char* name;
  Finder finder;
  std::string typed;
  Position from;
  std::string found;
};

// Spaces are dropped from both sides, so "b c" is looked for as "bc", and two typed spaces become
// an empty text that matches the very next cell. In "Sei la mia" the letters "il" are followed by
// "a", a near match that "il mare" must get past. U+00A0 and U+00A8 have the same values as the
// second bytes of "à" and "è", so a search that began inside a character would wrongly find them.
TEST_F(SongFinder, TitleSearchesIgnoreSpacesAndCase) {
  const std::vector<TitleCase> cases = {
      {"prefix without spaces", prefix, "abc", {0, 0}, "0,2"},
      {"anywhere without spaces", anywhere, "abc", {0, 0}, "0,2"},
      {"prefix must start the title", prefix, "bc", {0, 0}, ""},
      {"anywhere finds the middle", anywhere, "b c", {0, 0}, "0,2"},
      {"case beyond ASCII, typed lower", prefix, "\xC3\xBC" "b", {0, 0}, "1,2"},  // "üb" finds Über
      {"case beyond ASCII, typed upper", list, "\xC3\x88 b", {0, 0}, "0,3"},     // "È b" finds Xèb
      {"dotted capital I folds to i", anywhere, "istanbul", {0, 0}, "0,1"},     // İstanbul
      {"a second character beyond ASCII", anywhere, "x\xC3\x88", {0, 0}, "0,3"},  // "xÈ" finds Xèb
      {"a match starting beyond ASCII", anywhere, "\xC3\xA0\xC3\xA8" "b", {0, 0}, "1,3"},  // "àèb"
      {"a match across blocks", anywhere, "CITT\xC3\x80 \xC3\x88", {0, 0}, "1,3"},    // "CITTÀ È"
      {"a match after a near one", list, "il mare", {0, 0}, "1,3"},
      {"an inner byte at a block's start starts nothing", anywhere, "\xC2\xA0\xC3\xA8", {0, 0}, ""},
      {"an inner byte within a block starts nothing", anywhere, "\xC2\xA8 blu", {0, 0}, ""},
      {"a stray Latin-1 byte reads as its letter", anywhere, "\xE8" "B", {0, 0}, "0,3"},
      {"a cut-off character reads as its bytes", anywhere, "mare\xF0\x9F", {0, 0}, "1,3"},
      {"no title holds it", anywhere, "zz", {0, 0}, ""},
      {"nothing typed matches the next cell", prefix, "  ", {0, 0}, "0,1"},
  };
  for (const TitleCase& c : cases)
    EXPECT_EQ(c.finder(grid, shape, c.typed, c.from.column, c.from.row), c.found) << c.name;
}

// The current cell is looked at last, after a full round, which is why "ciao" can still answer
// "1,0" from "1,0". A start beyond the last song is allowed: from "2,4" the search wraps to "0,0",
// passes "Alpha" and stops at "Bolero" in row 1.
TEST_F(SongFinder, SearchGoesOnFromTheCellAfterTheCurrentAndWraps) {
  const std::vector<TitleCase> cases = {
      {"next match after the current cell", anywhere, "o", {0, 1}, "0,4"},
      {"last row goes on at the next column", anywhere, "o", {0, 4}, "1,0"},
      {"last row of the last column wraps", anywhere, "o", {2, 4}, "0,1"},
      {"only match is the current cell", list, "ciao", {1, 0}, "1,0"},
      {"a title after the end is never reached", list, "apart", {0, 0}, ""},
  };
  for (const TitleCase& c : cases)
    EXPECT_EQ(c.finder(grid, shape, c.typed, c.from.column, c.from.row), c.found) << c.name;
}

// "Ciao" sits in column 1, so lowering the last column from 1 to 0 puts it out of reach although
// the grid still holds it.
TEST_F(SongFinder, LastColumnIsTheLastSearched) {
  EXPECT_EQ(songfinder::FindTitlePrefix(grid, GridShape{5, 1}, "ciao", 0, 0), "1,0");
  EXPECT_EQ(songfinder::FindTitlePrefix(grid, GridShape{5, 0}, "ciao", 0, 0), "");
}

}  // namespace
