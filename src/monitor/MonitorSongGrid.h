// The song grid along the karaoke monitor's bottom edge: the page of the main grid's columns
// that holds its current cell, "KmonCols" columns wide. The monitor window shows this state.
// User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the monitor's copy reads of the main song grid.
struct MainGridSource {
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t currentRow = 0;
  int32_t currentColumn = 0;
  bool visible = false;
  double fontSize = 0;
  int32_t rowHeight = 0;  // pixels
  std::function<std::string(int32_t row, int32_t column)> text;
};

struct MonitorCell {
  std::string text;
  bool leftCentre = false;  // aligned left and centred in height; else the grid's general
};

struct MonitorSongGrid {
  // The monitor window's sizes, in pixels, set by the window when it is laid out.
  int32_t WindowOuterWidth = 0;
  int32_t WindowInnerHeight = 0;

  // The grid itself
  int32_t Height = 0;  // chosen by the window
  int32_t Top = 0;
  int32_t Width = 0;
  double FontSize = 0;
  int32_t RowHeight = 0;  // the main grid's, as its font size is
  int32_t Rows = 0;
  int32_t Cols = 0;
  int32_t ColumnWidth = 0;
  std::vector<MonitorCell> Cells;  // row by row
  int32_t Row = 0;
  int32_t Col = 0;
  bool Visible = false;
  bool Redraw = true;
  int32_t Repaints = 0;  // how often the window has to paint the grid again

  MonitorCell& At(int32_t row, int32_t column) { return Cells[size_t(row) * size_t(Cols) + size_t(column)]; }
  const MonitorCell& At(int32_t row, int32_t column) const {
    return Cells[size_t(row) * size_t(Cols) + size_t(column)];
  }

  // Sizes the grid for `pageColumns` columns across the window, below it, and copies the page.
  void Fill(const MainGridSource& main, int32_t pageColumns);
  // Copies the page of columns that holds the main grid's current cell and moves the current
  // cell with it; the grid repaints once.
  void Sync(const MainGridSource& main, int32_t pageColumns);
};
