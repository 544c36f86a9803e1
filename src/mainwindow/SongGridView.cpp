// The song grid's styles. User-interface thread.
#include "mainwindow/SongGridView.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Draws a cell's text raised (strong 1) or sunken (strong 2): a one-pixel shadow offset to
// the side the light does not come from, under the text.
class StrongTextDelegate final : public QStyledItemDelegate {
 public:
  // The grid is also the QObject parent, which deletes the delegate: setItemDelegate takes no
  // ownership.
  explicit StrongTextDelegate(SongGridView* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  // A cell's picture (the karaoke mark) sits at its right, vertically centred.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->decorationPosition = QStyleOptionViewItem::Right;
    option->decorationAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }

 public:

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const uint8_t style = grid_->TextStyle();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Styles 3 and 4 count only for a selected cell: with style 3 an unselected cell is drawn
    // plainly, a selected one as in style 1.
    const bool strong = style == 1 || style == 2 || (selected && (style == 3 || style == 4));
    if (!strong) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem shadow = option;
    // The option handed to paint has no cell data yet; this fills in the index's text, font,
    // alignment and picture.
    initStyleOption(&shadow, index);
    const bool raised = style == 1 || style == 3;
    const QColor shade = raised ? QColor(255, 255, 255, 160) : QColor(0, 0, 0, 160);
    const QString text = shadow.text;
    // With the text taken out, the style draws only the background, selection and picture. The
    // text is then drawn twice by hand, shade first, so that it covers its own shadow.
    shadow.text.clear();
    grid_->style()->drawControl(QStyle::CE_ItemViewItem, &shadow, painter, grid_);
    const QRect area = option.rect.adjusted(3, 0, -3, 0);
    const int flags = int(shadow.displayAlignment) | (shadow.features.testFlag(QStyleOptionViewItem::WrapText) ? Qt::TextWordWrap : 0);
    // The view uses one painter for its cells, so the font and pen set here must not leak into the
    // next one.
    painter->save();
    painter->setFont(shadow.font);
    painter->setPen(shade);
    painter->drawText(area.translated(raised ? -1 : 1, raised ? -1 : 1), flags, text);
    painter->setPen(shadow.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(area, flags, text);
    painter->restore();
  }

 private:
  SongGridView* grid_;
};

}  // namespace

SongGridView::SongGridView(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("MSfilesGrid"));
  setItemDelegate(new StrongTextDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
}

SongGridView::~SongGridView() = default;

void SongGridView::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void SongGridView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  emit GotFocus();
}

void SongGridView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  emit LostFocus();
}

void SongGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Equal indexes are passed over, so listeners hear only of real moves.
  if (current != previous) emit CellChanged();
}

void SongGridView::SetLeftColumn(int column) {
  QScrollBar& across = *horizontalScrollBar();
  // Per item, the bar counts columns and takes the number itself. Per pixel, the column's position
  // is relative to the present scroll, so the bar's value is added: at value 120 a column at x 80
  // needs 200. The bar clamps to its range, so a column near the end may stop short of the left
  // edge.
  across.setValue(horizontalScrollMode() == QAbstractItemView::ScrollPerItem ? column
                                                                             : across.value() + columnViewportPosition(column));
}

void SongGridView::SetCurrentCellInPlace(int row, int column) {
  if (!model() || row < 0 || column < 0 || row >= model()->rowCount() || column >= model()->columnCount()) return;
  // With auto-scroll on, the view would scroll to the new current cell. The earlier setting is put
  // back afterwards; CellChanged is emitted in between, while auto-scroll is still off.
  const bool scrolls = hasAutoScroll();
  setAutoScroll(false);
  setCurrentIndex(model()->index(row, column));
  setAutoScroll(scrolls);
}

void SongGridView::ScrollToTopLeft(int row, int column) {
  SetLeftColumn(column);
  QScrollBar& down = *verticalScrollBar();
  down.setValue(verticalScrollMode() == QAbstractItemView::ScrollPerItem ? row : down.value() + rowViewportPosition(row));
}

void SongGridView::SetGridLineStyle(uint8_t style) {
  gridLineStyle_ = style;
  setShowGrid(style != 0);
  // Styles 1 to 3 are all solid and differ only in the colour Restyle picks; 4 is dashed and
  // anything above it dotted.
  setGridStyle(style >= 4 ? (style == 4 ? Qt::DashLine : Qt::DotLine) : Qt::SolidLine);
  Restyle();
}

// The colours are kept in fields because Restyle rebuilds the sheet from them, also when only the
// line style changes, and SetSelectionColour passes the other two back in.
void SongGridView::SetColours(const QColor& background, const QColor& selection, const QColor& selectionText) {
  background_ = background;
  selection_ = selection;
  selectionText_ = selectionText;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Highlight, selection);
  palette.setColor(QPalette::HighlightedText, selectionText);
  setPalette(palette);
  Restyle();
}

// The grid-line colour needs a style sheet, and a style sheet on the view takes the place of
// its palette: so the colours go into it too.
void SongGridView::Restyle() {
  // The strong styles draw their lines darker.
  const char* lines = gridLineStyle_ == 2 ? "#606060" : gridLineStyle_ == 3 ? "#000000" : "#c0c0c0";
  // Each call replaces the whole sheet, so it must name all four colours. Line style 3 with the
  // initial colours gives gridline #000000, background #ffffff, selection #000000 and selected
  // text #ffffff. QColor::name() writes #rrggbb, so any alpha is dropped.
  setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; background: %2; selection-background-color: %3; "
                               "selection-color: %4; }")
                    .arg(QLatin1String(lines), background_.name(), selection_.name(), selectionText_.name()));
}

void SongGridView::SetTextStyle(uint8_t style) {
  textStyle_ = style;
  // The delegate asks for TextStyle() at each paint, so a repaint is enough. It must be the
  // viewport's, since the cells are drawn there.
  viewport()->update();
}
