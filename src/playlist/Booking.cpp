// The choice of the booked song in the song grid. User-interface thread.
#include "playlist/Booking.h"

#include <string>

#include "playlist/SongCell.h"

namespace booking {

// Does the index arithmetic for booking a song from the grid, whose songs run down one column and
// then the next. The row count worked out here is what the cell functions take as the column
// height, and a booking exists exactly while the next song's kind is nonzero.
int32_t RowsPerColumn(uint8_t posSlist, int32_t gridRows, int32_t rowsSlist) {
  return posSlist == 0 || posSlist == 2 ? gridRows : rowsSlist;
}

std::optional<GridCell> CellAfter(GridCell selection, int32_t rowsPerColumn, int32_t gridColumns) {
  if (selection.row < rowsPerColumn - 1) return GridCell{selection.row + 1, selection.column};
  if (selection.row == rowsPerColumn - 1 && selection.column < gridColumns - 1) return GridCell{0, selection.column + 1};
  return std::nullopt;
}

GridCell RandomCell(std::mt19937& random, int32_t songCells, int32_t rowsPerColumn) {
  if (songCells <= 0 || rowsPerColumn <= 0) return {};
  // Both bounds are inclusive, hence the minus one.
  std::uniform_int_distribution<int32_t> draw(0, songCells - 1);
  const int32_t i = draw(random);
  // With 20 rows per column, i = 45 gives row 5 of column 2.
  return {i % rowsPerColumn, i / rowsPerColumn};
}

int32_t CountSongCells(const SongGridArray& grid, int32_t rowsPerColumn) {
  int32_t count = 0;
  // ColumnBound is the last index, not a count; at -1 the loop does not run and the count is 0.
  for (int32_t column = 0; column <= grid.ColumnBound; ++column)
    for (int32_t row = 0; row < rowsPerColumn; ++row)
      if (grid.At(row, column).path.size() > 3) ++count;
  return count;
}

void ClearBooking(PlaylistState& lists) {
  lists.NextSong.cell = {};
  lists.NextSong.kind = 0;
}

bool HasBooking(const PlaylistState& lists) { return lists.NextSong.kind != 0; }

}  // namespace booking
