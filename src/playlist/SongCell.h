// The song record of the grid, the play queue and the current and booked song.
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SongCell {
  std::string title;
  std::string path;
  std::string type;   // the file's upper-cased three-letter extension
  int32_t id = 0;     // database ID, 0 = none
  int16_t karaoke = 0;
  std::string line2;  // interpreter, author or type, by setting
};

// Song kind: 0 none, 1 MIDI song, 2 audio song, 3 video, 4 text or picture.
struct KindedSong {
  SongCell cell;
  uint8_t kind = 0;
};

// The main grid's songs: rows 0..RowBound by columns 0..ColumnBound.
struct SongGridArray {
  int32_t RowBound = -1;
  int32_t ColumnBound = -1;
  std::vector<SongCell> Cells;  // row by row

  // Rows 0..rows and columns 0..columns, every cell empty; negative bounds leave none.
  void Redim(int32_t rows, int32_t columns) {
    RowBound = rows < 0 ? -1 : rows;
    ColumnBound = columns < 0 ? -1 : columns;
    Cells.assign(size_t(RowBound + 1) * size_t(ColumnBound + 1), SongCell{});
  }
  SongCell& At(int32_t row, int32_t column) { return Cells[size_t(row) * size_t(ColumnBound + 1) + size_t(column)]; }
};

// The playing song, the booked one and the booking's follow-on flag (-1 set).
struct PlaylistState {
  KindedSong CurrentSong;
  KindedSong NextSong;
  int16_t FollowOnFlag = 0;
  SongGridArray SongGrid;
};
