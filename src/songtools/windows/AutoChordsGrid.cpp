// The Auto Chords grid: its cells, its following of the playing song and the in-place editor
// of the chord names. User-interface thread.
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "app/App.h"
#include "sequencer/SequencerState.h"
#include "songtools/Chords.h"
#include "songtools/windows/AutoChords.h"

void AutoChords::SetCell(int row, int column, const QString& text) {
  QTableWidgetItem* item = MSHFlexChords->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    MSHFlexChords->setItem(row, column, item);
  }
  item->setText(text);
}

QString AutoChords::Cell(int row, int column) const {
  const QTableWidgetItem* item = MSHFlexChords->item(row, column);
  return item ? item->text() : QString();
}

// The chord now playing becomes the top, current and selected row: the last one whose
// position the clock has reached, the header before the first.
void AutoChords::TimerScroll_Tick() {
  if (!TimerRuns()) return;
  const double clock = app_.songClock().Clock.load();
  const int rows = MSHFlexChords->rowCount();
  int playing = rows - 1;  // past the last chord's start, the last chord plays
  for (int r = 1; r < rows; ++r) {
    if (Cell(r, 1).toDouble() > clock) {
      playing = r - 1;
      break;
    }
  }
  if (rows > 1) {
    MSHFlexChords->scrollToItem(MSHFlexChords->item(playing, 0), QAbstractItemView::PositionAtTop);
    MSHFlexChords->setCurrentCell(playing, 0);
    MSHFlexChords->selectRow(playing);
  }
  if (TextFlex->isVisible()) TextFlex->hide();
}

void AutoChords::MSHFlexChords_Click() {
  if (!TimerRuns()) BeginCellEdit();
}

void AutoChords::BeginCellEdit() {
  const int row = MSHFlexChords->currentRow();
  if (row <= 0) return;
  MSHFlexChords->setCurrentCell(row, 0);
  const QRect cell = MSHFlexChords->visualItemRect(MSHFlexChords->item(row, 0));
  TextFlex->setGeometry(cell.left(), cell.top(), MSHFlexChords->columnWidth(0), cell.height());
  TextFlex->setFont(MSHFlexChords->font());
  TextFlex->setText(Cell(row, 0));
  TextFlex->show();
  TextFlex->setFocus();
  TextFlex->selectAll();
}

void AutoChords::StoreEdit() {
  const int row = MSHFlexChords->currentRow();
  if (row <= 0) return;
  SetCell(row, 0, TextFlex->text());
  app_.chordExtraction().ChordHits[size_t(row - 1)].Name = TextFlex->text().toStdString();
}

bool AutoChords::TextFlex_KeyDown(int key) {
  const int row = MSHFlexChords->currentRow(), rows = MSHFlexChords->rowCount();
  switch (key) {
    case Qt::Key_Escape:
      TextFlex->hide();
      MSHFlexChords->setFocus();
      return true;
    case Qt::Key_Down:
      StoreEdit();
      if (row + 1 < rows) MSHFlexChords->setCurrentCell(row + 1, 0);
      BeginCellEdit();
      return true;
    case Qt::Key_Up:
      if (row <= 1) return true;
      StoreEdit();
      MSHFlexChords->setCurrentCell(row - 1, 0);
      BeginCellEdit();
      return true;
    default: return false;
  }
}

void AutoChords::TextFlex_KeyPress(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  StoreEdit();
  TextFlex->hide();
  MSHFlexChords->setFocus();
}

void AutoChords::TextFlex_Validate() { StoreEdit(); }
