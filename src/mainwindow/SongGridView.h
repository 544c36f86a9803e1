// The main window's song grid: a table view with the grid-line and text styles that the
// song-list settings choose. The grid fillers give it its model and rows. User-interface
// thread.
#pragma once

#include <QMouseEvent>
#include <QTableView>
#include <cstdint>

class SongGridView : public QTableView {
  Q_OBJECT

 public:
  explicit SongGridView(QWidget* parent);
  ~SongGridView() override;

  // "GridStyle": 0 none, 1 regular, 2 strong 1, 3 strong 2, 4 dashes 1, 5 dashes 2.
  void SetGridLineStyle(uint8_t style);
  uint8_t GridLineStyle() const { return gridLineStyle_; }
  // "TextStyle": 0 regular, 1 strong 1, 2 strong 2, 3 and 4 the same for selected cells only.
  void SetTextStyle(uint8_t style);
  uint8_t TextStyle() const { return textStyle_; }
  // The background of the cells and around them, and the selection's colours.
  void SetColours(const QColor& background, const QColor& selection, const QColor& selectionText);
  const QColor& SelectionColour() const { return selection_; }
  void SetSelectionColour(const QColor& selection) { SetColours(background_, selection, selectionText_); }
  // Puts the cell at the top left of the view (the grid's TopRow and LeftCol), in whichever
  // scroll mode the view has; a column alone moves only across.
  void ScrollToTopLeft(int row, int column);
  void SetLeftColumn(int column);
  // Makes the cell current and leaves the view where it is; a cell the model lacks is ignored.
  void SetCurrentCellInPlace(int row, int column);

 signals:
  // A press on the grid, after the grid has made the cell under it current; `at` is in the
  // viewport's coordinates.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
  void GotFocus();
  void LostFocus();
  // The current cell moved, by the user or by the program.
  void CellChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // Typing in the grid searches by the program's own rules, not the view's.
  void keyboardSearch(const QString&) override {}

 private:
  void Restyle();

  uint8_t gridLineStyle_ = 1;
  uint8_t textStyle_ = 0;
  QColor background_{Qt::white};
  QColor selection_{Qt::black};
  QColor selectionText_{Qt::white};
};
