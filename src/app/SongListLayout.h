// What the song-list layout hands the grid fillers, and the EQ of the current audio or video
// song. User-interface thread.
#pragma once

#include <array>
#include <cstdint>

// Written only by ParametriOpzioni.ApplySongListLayout; read by the grid fillers.
struct SongGridLayout {
  int32_t RowsPerColumn = 0;  // rows of SongGrid per column
  int32_t ColumnCount = 0;    // columns of SongGrid
  int32_t RowHeight = 0;      // twips, the height of every row of the song grid
};

// The three EQ band gains of the current audio or video song.
struct SongEqBands {
  static constexpr std::array<float, 3> kCentreHz = {200.0f, 1500.0f, 10000.0f};
  std::array<int32_t, 3> Gain{};
};
