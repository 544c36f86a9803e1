// The choice of the booked song in the song grid: the rows of one column of songs, the cell
// after the selection, a random cell of the shown list, and the song kind of a booked type.
// Plain functions over the grid's cells; user-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

struct SongGridArray;
struct PlaylistState;

namespace booking {

struct GridCell {
  int32_t row = 0;
  int32_t column = 0;
  bool operator==(const GridCell&) const = default;
};

// Rows of one column of songs: the whole grid's rows in the side layouts ("Pos Slist" 0 or
// 2), "RowsSlist" in the bottom layout.
int32_t RowsPerColumn(uint8_t posSlist, int32_t gridRows, int32_t rowsSlist);

// The cell after `selection`: down the column, then the top of the next column; nothing
// after the last row of the last column or from a row below the rows per column.
std::optional<GridCell> CellAfter(GridCell selection, int32_t rowsPerColumn, int32_t gridColumns);

// Cell i of the songs counted column by column, i drawn from [0, songCells); cell (0, 0) when
// there is no song. The choice remembers nothing: it can give the playing song again.
GridCell RandomCell(std::mt19937& random, int32_t songCells, int32_t rowsPerColumn);

// Cells that hold a song (a path longer than three characters) within the first
// `rowsPerColumn` rows of every column the grid holds.
int32_t CountSongCells(const SongGridArray& grid, int32_t rowsPerColumn);


// Nothing booked: the end of the song stops. The booking is the next song's kind, so a song
// whatever its title (even "STOP") stays booked.
void ClearBooking(PlaylistState& lists);
bool HasBooking(const PlaylistState& lists);

}  // namespace booking
