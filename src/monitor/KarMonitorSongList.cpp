// The song list along the karaoke monitor's bottom edge: the monitor's grid shows the page of
// the main grid that the song-list copy left in its state. User-interface thread.
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "monitor/KarMonitor.h"
#include "monitor/MonitorSongGrid.h"

void KarMonitor::BuildSongList() {
  MSfilesGrid = new QTableWidget(this);
  MSfilesGrid->setObjectName(QStringLiteral("MSfilesGrid"));
  MSfilesGrid->horizontalHeader()->hide();
  MSfilesGrid->verticalHeader()->hide();
  MSfilesGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MSfilesGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MSfilesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSfilesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The keys stay with the main window's shortcut dispatcher.
  MSfilesGrid->setFocusPolicy(Qt::NoFocus);
  MSfilesGrid->hide();
}

// Every row of the page while they fit in half the window: the lyrics keep the rest.
int32_t KarMonitor::SongListHeight(int32_t rows, int32_t rowHeight) const {
  const int32_t frame = 2 * MSfilesGrid->frameWidth();
  return std::min(std::max(rows, 0) * std::max(rowHeight, 1) + frame, height() / 2);
}

void KarMonitor::ShowSongList(const MonitorSongGrid& list) {
  QTableWidget& grid = *MSfilesGrid;
  QFont font = grid.font();
  if (list.FontSize > 0) font.setPointSizeF(list.FontSize);
  grid.setFont(font);
  grid.setGeometry(0, list.Top, list.Width, list.Height);
  // The copy is shown by one repaint, not one per cell.
  grid.setUpdatesEnabled(false);
  grid.setRowCount(list.Rows);
  grid.setColumnCount(list.Cols);
  if (list.RowHeight > 0) grid.verticalHeader()->setDefaultSectionSize(list.RowHeight);
  for (int32_t c = 0; c < list.Cols; ++c) grid.setColumnWidth(c, list.ColumnWidth);
  for (int32_t r = 0; r < list.Rows; ++r) {
    for (int32_t c = 0; c < list.Cols; ++c) {
      const MonitorCell& cell = list.At(r, c);
      QTableWidgetItem* item = grid.item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        grid.setItem(r, c, item);
      }
      const QString text = QString::fromStdString(cell.text);
      if (item->text() != text) item->setText(text);
      // The general alignment puts a text on the left too, but follows the writing direction.
      item->setTextAlignment((cell.leftCentre ? Qt::AlignLeft : Qt::AlignLeading) | Qt::AlignVCenter);
    }
  }
  if (list.Row >= 0 && list.Row < list.Rows && list.Col >= 0 && list.Col < list.Cols)
    grid.setCurrentCell(list.Row, list.Col);
  grid.setVisible(list.Visible);
  grid.setUpdatesEnabled(true);
}
