// The karaoke monitor's song grid: sizing it and copying the main grid's page into it.
// User-interface thread.
#include "monitor/MonitorSongGrid.h"

#include <algorithm>
#include <cmath>

void MonitorSongGrid::Fill(const MainGridSource& main, int32_t pageColumns) {
  for (MonitorCell& cell : Cells) cell.text.clear();
  Top = WindowInnerHeight - Height;
  FontSize = main.fontSize;
  RowHeight = main.rowHeight;
  const int32_t rows = std::max(main.rows, 0);
  if (rows != Rows || pageColumns != Cols) {
    Rows = rows;
    Cols = pageColumns;
    Cells.assign(size_t(Rows) * size_t(Cols), {});
  }
  // The columns share the window's outer width; the grid is as wide, wider than the inner
  // width, so the window cuts off what the rounding adds.
  ColumnWidth = pageColumns > 0 ? int32_t(std::lrint(double(WindowOuterWidth) / pageColumns)) : 0;
  Width = WindowOuterWidth;
  Visible = main.visible;
  Sync(main, pageColumns);
}

void MonitorSongGrid::Sync(const MainGridSource& main, int32_t pageColumns) {
  if (pageColumns <= 0 || Cols != pageColumns) return;  // not sized for this page yet
  Redraw = false;
  const int32_t first = main.currentColumn / pageColumns * pageColumns;
  // A monitor column past the main grid's last keeps what it shows; those past the page's
  // end on a partial last page are emptied.
  const int32_t written = std::min(pageColumns, main.columns);
  for (int32_t i = 0; i < written; ++i) {
    const int32_t source = first + i;
    for (int32_t r = 0; r < Rows; ++r) {
      MonitorCell& cell = At(r, i);
      cell.text = source < main.columns && main.text ? main.text(r, source) : std::string();
      cell.leftCentre = true;
    }
  }
  Row = main.currentRow;
  Col = main.currentColumn % pageColumns;
  Redraw = true;
  ++Repaints;
}
