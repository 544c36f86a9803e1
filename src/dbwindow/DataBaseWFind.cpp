// The database window's sort by a column's header, its three view presets, and the find of
// the next title holding a text. User-interface thread.
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <array>
#include <map>
#include <unordered_set>

#include "app/App.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "mainwindow/Twips.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextInfo = 117;
constexpr int kTitleColumn = 3;

// Column widths of the three presets, grid columns 0 to 17.
constexpr std::array<std::array<int32_t, 18>, 3> kPresets = {{
    {300, 750, 1800, 1800, 1000, 1000, 3000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 3000, 3000, 1000, 1000},
    {300, 0, 1800, 1800, 1000, 1000, 0, 500, 1000, 0, 1000, 1000, 1000, 0, 0, 0, 1000, 0},
    {300, 0, 1800, 3000, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 0},
}};

// What a sort may put in the ORDER BY: the table's field of each header the grid shows, and
// the list grouping of the grouped sort. Nothing else reaches the query.
const std::map<std::string, std::string>& SortFields() {
  static const std::map<std::string, std::string> fields = {
      {"ID", "ID"},         {"Songlist", "Songlist"},   {"Title", "Title"},   {"Artist", "Interpreter"},
      {"Author", "Author"}, {"File", "File"},           {"Type", "Type"},     {"Karaoke", "Karaoke"},
      {"Tempo", "Tempo"},   {"ChOff", "ChOff"},         {"TempoP", "TempoP"}, {"Transpose", "Transpose"},
      {"Volume", "Volume"}, {"Media", "Media"},         {"TextFile", "TextFile"}, {"Ordine", "Ordine"},
      {"Key", "Extra1"},    {"SongList ,", "SongList ,"}};
  return fields;
}

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void DataBaseW::BuildSearchFrame() {
  FrameSearch = new QGroupBox(QStringLiteral("Search"), this);
  FrameSearch->setObjectName(QStringLiteral("FrameSearch"));
  titoloRic = new QLineEdit(FrameSearch);
  titoloRic->setObjectName(QStringLiteral("titoloRic"));
  OptionSearch = new QRadioButton(QStringLiteral("Title"), FrameSearch);
  OptionSearch->setObjectName(QStringLiteral("OptionSearch"));
  OptionSearch->setChecked(true);
  CmdFindNext = new QPushButton(QStringLiteral("Find next"), FrameSearch);
  CmdFindNext->setObjectName(QStringLiteral("CmdFindNext"));
  CMDokSrch = new QPushButton(QStringLiteral("Close"), FrameSearch);
  CMDokSrch->setObjectName(QStringLiteral("CMDokSrch"));
  CmdSearchFilter = new QPushButton(FrameSearch);
  CmdSearchFilter->setObjectName(QStringLiteral("CmdSearchFilter"));
  CmdSearchFilter->hide();
  auto* row = new QHBoxLayout(FrameSearch);
  row->addWidget(OptionSearch);
  row->addWidget(titoloRic, 1);
  row->addWidget(CmdFindNext);
  row->addWidget(CMDokSrch);
  row->addWidget(CmdSearchFilter);
  connect(CmdFindNext, &QPushButton::clicked, this, &DataBaseW::CmdFindNext_Click);
  connect(CMDokSrch, &QPushButton::clicked, this, &DataBaseW::CMDokSrch_Click);
  connect(CmdSearchFilter, &QPushButton::clicked, this, &DataBaseW::CmdSearchFilter_Click);
  connect(ComboVisual, &QComboBox::currentIndexChanged, this, &DataBaseW::ComboVisual_Click);
  titoloRic->installEventFilter(this);
  FrameSearch->hide();
}

bool DataBaseW::eventFilter(QObject* watched, QEvent* event) {
  if (watched == titoloRic && event->type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    return titoloRic_KeyDown(key.key());
  }
  if (watched == TextFlex && event->type() == QEvent::KeyPress)
    return TextFlex_KeyDown(static_cast<const QKeyEvent&>(*event).key());
  if (watched == TextFlex && event->type() == QEvent::FocusOut) {
    // Leaving with the window (another program, a menu) is no move to another control.
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(*event).reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) TextFlex_Validate();
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Sorting ----

// Orders the grid by the fields the headers name, for this one query; a later refresh orders
// by the stored sort column again.
void DataBaseW::ordinaDB(const std::string& first, const std::string& second, const std::string& order) {
  Selection.Clear();
  GridModel->RowsSelectedChanged();
  const auto& fields = SortFields();
  const auto firstField = fields.find(first);
  const auto secondField = second.empty() ? fields.end() : fields.find(second);
  DbWindowOptions& options = app_.dbWindowOptions();
  options.sortDescending = Upper(Trimmed(order)) == "DESC" ? -1 : 0;
  const bool known = firstField != fields.end() && (second.empty() || secondField != fields.end());
  bool ok = known;
  if (known) {
    const std::string orderBy = firstField->second + (second.empty() ? "" : secondField->second) +
                                (options.sortDescending ? " desc" : "");
    const WhereClause where = BuildWhereClause();
    app_.dataBaseWData1().SetRecordSource(GridSelect(where) + " ORDER BY " + orderBy);
    DataGrid->setUpdatesEnabled(false);
    ok = GridModel->Load("select ID From Songs" + where.text + " ORDER BY " + orderBy, where.values);
    DataGrid->setUpdatesEnabled(true);
  }
  if (!ok)
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextError), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
}

std::string DataBaseW::HeaderOf(int column) const {
  if (column < 0 || column >= SongTableModel::kColumns) return {};
  return GridModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

void DataBaseW::StoreSortColumn(int column) { app_.dbWindowOptions().sortColumn = column; }

// The preset's widths, then a query again (with the selection, if any).
void DataBaseW::ComboVisual_Click() {
  if (Loading) return;
  const int preset = ComboVisual->currentIndex();
  if (preset < 0 || preset >= int(kPresets.size())) return;
  for (int column = 0; column < SongTableModel::kColumns; ++column) {
    const int32_t twips = kPresets[size_t(preset)][size_t(column)];
    DataGrid->setColumnHidden(column, twips == 0);
    if (twips > 0) DataGrid->setColumnWidth(column, PixelsX(*this, twips));
  }
  DataGrid->setFocus();
  RefreshList();
}

// ---- Find ----

void DataBaseW::CmdFind_Click() {
  if (FrameSearch->isVisible()) {
    CmdFindNext_Click();
    return;
  }
  FrameSearch->show();
  titoloRic->setFocus();
  titoloRic->selectAll();
}

void DataBaseW::CmdFindNext_Click() {
  if (titoloRic->text().isEmpty()) return;
  const int found = FindRow(titoloRic->text(), DataGrid->currentIndex().row() + 1, kTitleColumn);
  if (found != 0) {
    SetCurrentCell(found - 1, kTitleColumn);
    DataGrid->scrollTo(GridModel->index(found - 1, kTitleColumn), QAbstractItemView::PositionAtTop);
    DataGrid->setFocus();
    MarkCurrentRow();
  }
  FillPreview();
}

// Grid rows (row 0 the header): the first row after `fromRow` whose cell holds the text, blanks
// and letter case not counting, going round to row 1; the start row is tried last. The
// database does the comparing, so a search through 100,000 titles reads none of them here.
int DataBaseW::FindRow(const QString& text, int fromRow, int column) {
  return FindRowIn(app_.dataBaseWData1().Database(), *GridModel, text, fromRow, column);
}

int DataBaseW::FindRowIn(platform::SqlDatabase* db, const SongTableModel& grid, const QString& text, int fromRow,
                         int column) {
  const char* field = FieldOfColumn(column);
  if (!field) return 0;
  QString part = text;
  part.remove(QLatin1Char(' '));
  if (!db) return 0;
  auto matches = db->Prepare(std::string("SELECT ID FROM Songs WHERE contains_folded(CAST(") + field +
                                 " AS TEXT), ?)",
                             {part.toStdString()});
  std::unordered_set<int64_t> found;
  while (matches && matches->Step()) found.insert(platform::DbInt(matches->Column(0)));
  const int rows = grid.rowCount();
  for (int row = fromRow + 1; row <= rows; ++row)
    if (found.count(grid.IdAt(row - 1))) return row;
  for (int row = 1; row <= std::min(fromRow, rows); ++row)
    if (found.count(grid.IdAt(row - 1))) return row;
  return 0;
}

void DataBaseW::CMDokSrch_Click() { FrameSearch->hide(); }

bool DataBaseW::titoloRic_KeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    CmdFindNext_Click();
    return true;
  }
  if (key == Qt::Key_Escape) {
    CMDokSrch_Click();
    return true;
  }
  return false;
}

// The filter on the field does nothing.
void DataBaseW::CmdSearchFilter_Click() {}
