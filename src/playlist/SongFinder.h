// The song grid's finders: the type-ahead keys and the list search. They walk the grid's cells
// column by column, each column top to bottom, from the cell after the current one and round
// again from the first, so a repeated search steps through the matches and wraps.
// Any thread; no state. Plain C++: the texts are UTF-8 and compare without regard to case.
#pragma once

#include <cstdint>
#include <string>

#include "playlist/SongCell.h"

namespace songfinder {

// The grid as searched: rows 0..rowsPerColumn-1 of columns 0..lastColumn. A pass ends after
// the first column whose last cell has no title, the end of the songs placed.
struct GridShape {
  int32_t rowsPerColumn = 0;
  int32_t lastColumn = 0;
};

// Each finder returns the found cell as "column,row" in decimal, or "" when nothing matched.
// (column, row) is the grid's current cell; it is tested last, so a lone match stays put.

// The next song whose text starts with the key's letter in any case. The text compared is the
// title, or the second line (the title where it is empty), as the key's case and
// "SongListInterprPos" (0 to 11; any other value matches nothing) choose.
std::string FindFirstLetter(const SongGridArray& grid, GridShape shape, int16_t character, int32_t interprPos,
                            int32_t column, int32_t row);
// The next song whose title, spaces left out, begins with the typed text, spaces left out.
std::string FindTitlePrefix(const SongGridArray& grid, GridShape shape, const std::string& typed, int32_t column,
                            int32_t row);
// The next song whose title, spaces left out, holds the typed text, spaces left out, anywhere.
std::string FindTitleAnywhere(const SongGridArray& grid, GridShape shape, const std::string& typed, int32_t column,
                              int32_t row);
// The list search's finder; it matches as FindTitleAnywhere.
std::string SearchListTitles(const SongGridArray& grid, GridShape shape, const std::string& text, int32_t column,
                             int32_t row);

}  // namespace songfinder
