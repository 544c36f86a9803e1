// The database window's selection: the commands that select all, clear, hide or show only the
// selection, the grid's gestures that add rows to it, the current-row marker and the count.
// Rows are painted through the model: a selected song's row shows red wherever it stands.
// User-interface thread.
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include "app/App.h"
#include "app/ViewFlags.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "app/Utility.h"
#include "dbwindow/WidgetNames.h"
#include "mainwindow/BrowseW.h"
#include "app/ShortcutKeyTable.h"

namespace {

using dbwidgets::Text;

constexpr int kTextSelectedSongs = 141;
constexpr int kTextAll = 164;
const QColor kSelected(255, 0, 0);
const QColor kOldMarker = QColor(211, 213, 214);  // 14079443
constexpr int kLastColumn = 17;

}  // namespace

void DataBaseW::InstallSelectionPainting() {
  GridModel->SetSelectedTest([this](int64_t id) { return Selection.Contains(id); }, kSelected);
}

// ---- Commands ----

void DataBaseW::Cmd_ALLsel_Click() {
  Selection.Clear();
  RefreshList();
  if (GridModel->rowCount() > 0) {
    Selection.AllSelected = true;
    SetCurrentCell(0, 1);
    ++ownMoves_;
    DataGrid->selectionModel()->select(
        QItemSelection(GridModel->index(0, 1), GridModel->index(GridModel->rowCount() - 1, kLastColumn)),
        QItemSelectionModel::ClearAndSelect);
    --ownMoves_;
    DataGrid->setFocus();
  }
  ShowSelectionCount();
}

// The hidden songs stay selected and counted: the tools still act on them, and the next
// refresh that finds the list shows only them.
void DataBaseW::Cmd_hideSel_Click() {
  Selection.HideSelected = true;
  RefreshList();
  Selection.CtrlDown = false;
  Selection.HideSelected = false;
}

void DataBaseW::CmdVisSel_Click() {
  RefreshList();
  Selection.CtrlDown = false;
  ClearSelection();
}

void DataBaseW::Cmd_resetSel_Click() {
  mousePause();
  Selection.CtrlDown = false;
  ClearSelection();
  RefreshList();
  Selection.HideSelected = false;
  mouseReady();
}

void DataBaseW::assoMultiselection(const std::string& ids) { Selection.SetSelectedIds(ids); }

// ---- Operations ----

void DataBaseW::ClearSelection() {
  if (!Selection.Empty()) {
    mousePause();
    Selection.Clear();
    GridModel->RowsSelectedChanged();
  }
  SetCurrentCell(Selection.MarkerRow - 1, Selection.MarkerCol);
  mouseReady();
}

void DataBaseW::DeselectCurrentRow() {
  const int row = DataGrid->currentIndex().row();
  if (!Selection.Empty() && row >= 0 && Selection.Contains(GridModel->IdAt(row))) {
    Selection.Remove(GridModel->IdAt(row));
    GridModel->RowsSelectedChanged();
  }
  SetCurrentCell(Selection.MarkerRow - 1, Selection.MarkerCol);
}

void DataBaseW::AddRowToSelection(int row) {
  const int64_t id = GridModel->IdAt(row);
  if (id == 0) return;
  Selection.Add(id);
  emit GridModel->dataChanged(GridModel->index(row, 1), GridModel->index(row, 15), {Qt::BackgroundRole});
}

void DataBaseW::MarkCurrentRow() {
  Selection.AllSelected = false;
  const QModelIndex current = DataGrid->currentIndex();
  if (!current.isValid()) return;
  const int row = current.row();
  const int column = current.column();
  GridModel->SetCellBackColour(Selection.MarkerRow - 1, 0, kOldMarker);
  HideEditors();
  SetCurrentCell(row, column);
  Selection.MarkerRow = row + 1;
  GridModel->SetCellBackColour(row, 0, kSelected);
  Selection.MarkerCol = column;
}

void DataBaseW::RestoreRowHeight() {
  if (Selection.MarkerRow >= 1 && Selection.MarkerRow <= GridModel->rowCount())
    DataGrid->setRowHeight(Selection.MarkerRow - 1, DataGrid->horizontalHeader()->height());
}

void DataBaseW::ShowSelectionCount() {
  const QString count = Selection.AllSelected ? Text(app_.LangText(kTextAll)) : QString::number(Selection.Count());
  LabelSelezionati->setText(Text(app_.LangText(kTextSelectedSongs)) + QStringLiteral(" : ") + count);
}

// ---- Grid events ----

// The anchor, the marker and the preview follow the user's own moves; a Shift range adds every
// row from the anchor to the row moved to, in the order walked.
void DataBaseW::DataGrid_SelChange() {
  if (ownMoves_) return;
  const int end = DataGrid->currentIndex().row();
  if (end < 0) return;
  if (Selection.ShiftDown) {
    const int anchor = std::clamp(Selection.AnchorRow - 1, 0, GridModel->rowCount() - 1);
    const int step = anchor <= end ? 1 : -1;
    DataGrid->setUpdatesEnabled(false);
    for (int row = anchor;; row += step) {
      AddRowToSelection(row);
      if (row == end) break;
    }
    DataGrid->setUpdatesEnabled(true);
    SetCurrentCell(end, 1);
    DataGrid->horizontalScrollBar()->setValue(0);
    return;
  }
  Selection.AnchorRow = end + 1;
  MarkCurrentRow();
  FillPreview();
}

// Selection mode: Ctrl adds the row; a plain click takes it out and moves the marker.
void DataBaseW::DataGrid_Click() {
  const int column = DataGrid->currentIndex().column();
  const int row = DataGrid->currentIndex().row();
  if (row < 0) return;
  if (Selection.CtrlDown) {
    AddRowToSelection(row);
  } else {
    DeselectCurrentRow();
    MarkCurrentRow();
    if (EditMode()) {
      editcell();
      // The open editor keeps the song it was opened on through this rebuild.
      if (!Selection.Empty()) Cmd_resetSel_Click();
    }
  }
  SetCurrentCell(DataGrid->currentIndex().row(), column);
  ShowSelectionCount();
}

void DataBaseW::DataGrid_MouseMove(int row) {
  if (row < 0) return;
  if (Selection.CtrlDown) {
    SetCurrentCell(row, 1);
    AddRowToSelection(row);
    DataGrid->horizontalScrollBar()->setValue(0);
  } else if (!Selection.Empty()) {
    ClearSelection();
  }
}

void DataBaseW::DataGrid_MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  BrowseW& menus = app_.browseW();
  if (QAction* multiEdit = menus.Item(QStringLiteral("PopMultiEdit")))
    multiEdit->setEnabled(!Selection.Empty() || Selection.AllSelected);
  menus.PopupMenu(menus.Menu(QStringLiteral("popDB")), DataGrid);
}

// True when the key was the grid's: it goes no further.
bool DataBaseW::DataGrid_KeyDown(int16_t keyCode, int16_t shift) {
  constexpr int16_t kEnter = 13, kEsc = 27, kKeyA = 65, kDelete = 46, kCtrl = 2;
  const bool editView = app_.viewFlags().editView;
  if (keyCode == kEnter) {
    if (editView) editcell();
    else vbkPlay_Click();
    return true;
  }
  if (keyCode == kDelete && shift == 0) {
    ClearCell();
    return true;
  }
  if (keyCode == kDelete && shift == kCtrl) {
    Command2_Click();
    return true;
  }
  if (keyCode == kEsc) {
    if (!editView) vbkSTOP_Click();
    return false;
  }
  if (keyCode == kKeyA && shift == kCtrl) {
    Cmd_ALLsel_Click();
    return true;
  }
  return false;
}

namespace {

// The grid's keys, right button and drags, in the order the window's own key handler leaves
// them (it runs first, seeing every key of the window).
class GridEventsHook final : public QObject {
 public:
  GridEventsHook(App& app, DataBaseW& w) : QObject(&w), app_(app), w_(w) {
    w.DataGrid->installEventFilter(this);
    w.DataGrid->viewport()->installEventFilter(this);
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == w_.DataGrid && event->type() == QEvent::KeyPress) {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      return w_.DataGrid_KeyDown(app_.utility().keyTable().CodeOf(shortcutkeys::PressOf(key)),
                                 shortcutkeys::ModifierState(key.modifiers()));
    }
    if (watched != w_.DataGrid->viewport()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      if (mouse.button() != Qt::RightButton) return false;
      w_.DataGrid_MouseDown(Qt::RightButton);
      return true;  // the right button moves no cell
    }
    if (event->type() == QEvent::MouseMove) {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      if (mouse.buttons() != Qt::LeftButton) return false;
      // A Ctrl drag is the window's own: the view does not move its cell as well.
      const bool ctrlDrag = w_.Selection.CtrlDown;
      w_.DataGrid_MouseMove(w_.DataGrid->indexAt(mouse.position().toPoint()).row());
      return ctrlDrag;
    }
    return false;
  }

  App& app_;
  DataBaseW& w_;
};

}  // namespace

void DataBaseW::InstallGridEvents() {
  DataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(DataGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { DataGrid_SelChange(); });
  connect(DataGrid, &QTableView::clicked, this, [this] { DataGrid_Click(); });
  connect(DataGrid, &QTableView::doubleClicked, this, [this] { DataGrid_DblClick(); });
  hooks_.push_back(new GridEventsHook(app_, *this));
  InstallSelectionPainting();
}
