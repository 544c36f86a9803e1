// The database window's grid: its query from the list and type filters, the selection and the
// sort options, the window's fixed lists, and the selection's count. Every value the query
// compares with is bound, never pasted into its text. User-interface thread.
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <array>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "dbwindow/WidgetNames.h"
#include "mainwindow/PaintNow.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/KeyNameTable.h"

namespace {

using dbwidgets::Text;

// Numbers of the texts that LangText returns, used for the error title and the fixed entries of
// the filter boxes.
constexpr int kTextError = 112;
constexpr int kTextSupportedFile = 108;
constexpr int kTextMidiSequence = 111;
constexpr int kTextAllLists = 140;
constexpr int kTextSelectedSongs = 141;
constexpr int kTextAll = 164;

// The order must match kFields below, since a grid column is looked up there by its position.
// Column 4 is headed Artist here but is the field Interpreter there, and column 17 is Key here and
// Extra1 there.
constexpr char kColumnList[] =
    "ID,Songlist,Title,Interpreter as Artist,Author,File,Type,Karaoke,Tempo,ChOff,TempoP,Transpose,Volume,Media,"
    "TextFile,Ordine,Extra1 as Key";
// The table's field of each grid column 1..17 (the query's column list by position): the only
// names the window puts into a statement's ORDER BY, SET or WHERE.
constexpr std::array<const char*, 17> kFields = {"ID",     "Songlist", "Title",     "Interpreter", "Author", "File",
                                                    "Type",   "Karaoke",  "Tempo",     "ChOff",       "TempoP", "Transpose",
                                                    "Volume", "Media",    "TextFile",  "Ordine",      "Extra1"};
constexpr int kLists = 40;
// List 10 gets a fixed reserved entry in the boxes in place of its stored name.
constexpr int kQueueList = 10;

// The type filter's conditions by its index 1..23; index 0 filters nothing.
constexpr std::array<const char*, 24> kTypeConditions = {
    "",
    "Type IN('MID','KAR')",
    "Type IN('MP3','CDG','WAV')",
    "Type IN('MPG','AVI','FLV','MP4','WMV')",
    "Type IN('TXT','RTF')",
    "Type IN('JPG','BMP','GIF')",
    "Type IN('MGV','AGV')",
    "Type = 'MID'",
    "Type = 'KAR'",
    "Type = 'MP3'",
    "Type = 'CDG'",
    "Type = 'WAV'",
    "Type = 'MPG'",
    "Type = 'AVI'",
    "Type = 'FLV'",
    "Type = 'MP4'",
    "Type = 'WMV'",
    "Type = 'TXT'",
    "Type = 'RTF'",
    "Type = 'JPG'",
    "Type = 'BMP'",
    "Type = 'GIF'",
    "Type = 'MGV'",
    "Type = 'AGV'",
};
// These follow the two translated entries of the type box, so the 22 items take indexes 2 to 23
// and must keep the order of kTypeConditions. "MID" is item 5 here, lands on index 7 and selects
// Type = 'MID'.
constexpr std::array<const char*, 22> kFixedTypeItems = {
    "AUDIO", "VIDEO FILES", "TEXT FILES", "IMAGE FILES", "GROOVES", "MID", "KAR", "MP3", "CDG", "WAV", "MPG",
    "AVI",   "FLV",         "MP4",        "WMV",         "TXT",     "RTF", "JPG", "BMP", "GIF", "MGV (Midi Groove)",
    "AGV (Audio Groove)"};

// An option outside 1..17 falls back to the ID column. GridIdQuery indexes kFields with the result
// minus one, so this range check also keeps that access inside the array.
int32_t SortColumn(const DbWindowOptions& o) {
  return o.sortColumn >= 1 && o.sortColumn <= int32_t(kFields.size()) ? o.sortColumn : 1;
}

std::string OrderBy(const std::string& what, const DbWindowOptions& o) {
  return " ORDER BY " + what + (o.sortDescending ? " desc" : "");
}

// The list-name prefixes by group of ten: lists 1-9, 11-20, 21-30 and 31-40.
QString ListItem(const char* const (&groups)[4], int list, const std::string& name) {
  // Subtracting one first keeps each multiple of ten in the group it ends: list 20 is group 1, key
  // 10, while list 21 is group 2, key 1.
  const int group = (list - 1) / 10;
  const int key = list - group * 10;
  // The name is appended after the placeholders are filled, so a percent sign in a list's name
  // stays plain text.
  return QStringLiteral("%1F%2 - %3 : ").arg(QString::fromLatin1(groups[group])).arg(key).arg(list) + Text(name);
}

}  // namespace

// Joins up to three conditions with AND. The values must stand in the order of the question marks.
// List 3, type 7 and shown songs 5 and 9 give "SongList = ? AND Type = 'MID' AND ID IN(...)", with
// 3 bound first and the ID array second.
DataBaseW::WhereClause DataBaseW::BuildWhereClause(int listIndex, int typeIndex, const DbSelection& selection) {
  WhereClause where;
  // A combo box without a current entry reports -1, which filters nothing, as does an index past
  // the table.
  const bool byType = typeIndex > 0 && typeIndex < int(kTypeConditions.size());
  // With nothing to filter the text stays empty, without even the word where, so the queries built
  // on it read the whole table.
  if (listIndex <= 0 && !byType && selection.Empty()) return where;
  where.text = " where ";
  if (listIndex > 0) {
    where.text += "SongList = ?";
    where.values.emplace_back(int64_t{listIndex});
  }
  if (byType) {
    if (listIndex > 0) where.text += " AND ";
    where.text += kTypeConditions[size_t(typeIndex)];
  }
  if (selection.Empty()) return where;
  // The text is still the bare keyword when neither filter added a condition; only then must the
  // ID condition start without AND.
  const bool first = where.text == " where ";
  // The same ID set either hides the selected songs or shows only them. The whole set travels as
  // one JSON array in one bound value, so the statement's text does not grow with the selection.
  if (selection.HideSelected) where.text += first ? "ID NOT IN(" : " AND ID NOT IN (";
  else where.text += first ? "ID IN(" : " AND ID IN(";
  where.text += "SELECT value FROM json_each(?))";
  where.values.emplace_back(platform::JsonIdArray(selection.Ids()));
  return where;
}

DataBaseW::WhereClause DataBaseW::BuildWhereClause() const {
  return BuildWhereClause(cmbFilterList->currentIndex(), CmbFilterType->currentIndex(), Selection);
}

// Columns count from 1, so column 2 gives Songlist. Anything outside 1..17 gives a null pointer,
// which the caller has to check for.
const char* DataBaseW::FieldOfColumn(int column) {
  return column >= 1 && column <= int(kFields.size()) ? kFields[size_t(column - 1)] : nullptr;
}

std::string DataBaseW::GridSelect(const WhereClause& where) {
  return std::string("select ") + kColumnList + " From Songs" + where.text;
}

// Sorts by column number, which works because the select list holds the columns in grid order.
std::string DataBaseW::GridQuery(const WhereClause& where, const DbWindowOptions& options) {
  return GridSelect(where) + OrderBy(std::to_string(SortColumn(options)), options);
}

// Selects the ID alone, so a column number would not reach the other fields and the sort goes by
// field name. With the same options it must give the same order as GridQuery: sort column 4 is
// "ORDER BY 4" there and "ORDER BY Interpreter" here.
std::string DataBaseW::GridIdQuery(const WhereClause& where, const DbWindowOptions& options) {
  return "select ID From Songs" + where.text + OrderBy(kFields[size_t(SortColumn(options) - 1)], options);
}

// The grid stays hidden while the query runs, with the wait frame painted first so that it
// shows during a long one. A refused query leaves the rows shown before.
bool DataBaseW::RefreshList() {
  BeginRefresh();
  platform::DataControl& data = app_.dataBaseWData1();
  const WhereClause where = BuildWhereClause();
  // The data control gets the full column query and the model the ID query. Both are made from the
  // one where clause and the same options, so they describe the same rows.
  data.SetRecordSource(GridQuery(where, app_.dbWindowOptions()));
  bool ok = true;
  // A missing working file has been reported when the view was pointed at it: no rows.
  if (!app_.utility().FileExists(data.DatabaseName())) GridModel->Clear();
  else ok = GridModel->Load(GridIdQuery(where, app_.dbWindowOptions()), where.values);
  // The grid is back and the wait frame gone before an error message opens, whether or not the
  // load succeeded.
  EndRefresh();
  if (!ok) ShowDatabaseError(GridModel->LastError());
  return ok;
}

void DataBaseW::BeginRefresh() {
  // Only the flag is reset here. Selected IDs stay and take part in the where clause that
  // RefreshList builds next.
  Selection.AllSelected = false;
  DataGrid->setUpdatesEnabled(false);
  DataGrid->hide();
  LabelInfoWait->setText(QStringLiteral("- Refreshing"));
  PlaceWaitFrame();
  FrameWait->show();
  FrameWait->raise();
  PaintNow(*FrameWait);
}

void DataBaseW::EndRefresh() {
  DataGrid->show();
  DataGrid->setUpdatesEnabled(true);
  LabelShown->setText(QStringLiteral("Shown : %1").arg(GridModel->rowCount()));
  ShowSelectionCount();
  FrameWait->hide();
}

void DataBaseW::ShowDatabaseError(const std::string& what) {
  app_.dialogs().Message(app_.LangText(kTextError), app_.dataBaseWData1().DatabaseName() + " - " + what,
                         platform::MsgIcon::Critical, platform::MsgButtons::Ok);
}

// In the filter box the entry for all lists takes index 0, so an index is the list number itself.
// The other list boxes start with list 1 at index 0, so their readers add one.
void DataBaseW::FillWindowLists() {
  const auto& lists = app_.playlist().SongListTable;
  cmbFilterList->clear();
  cmbFilterList->addItem(Text(app_.LangText(kTextAllLists)));
  static const char* const kFilterGroups[4] = {"", "s+", "c+", "s+c+"};
  for (int n = 1; n <= kLists; ++n)
    cmbFilterList->addItem(n == kQueueList ? QStringLiteral("10 (res)") : ListItem(kFilterGroups, n, lists[size_t(n)].name));
  cmbFilterList->setCurrentIndex(0);
  CmbFilterType->clear();
  CmbFilterType->addItem(Text(app_.LangText(kTextSupportedFile)));
  CmbFilterType->addItem(Text(app_.LangText(kTextMidiSequence)));
  for (const char* item : kFixedTypeItems) CmbFilterType->addItem(QString::fromLatin1(item));
  CmbFilterType->setCurrentIndex(0);
  ListCombo->clear();
  static const char* const kEditorGroups[4] = {"", "s", "c", "sc"};
  for (int n = 1; n <= kLists; ++n)
    ListCombo->addItem(n == kQueueList ? QStringLiteral("10 (res)") : ListItem(kEditorGroups, n, lists[size_t(n)].name));
  static const char* const kKeyGroups[4] = {"", "Shift+", "Ctrl+", "Shift+Ctrl+"};
  for (QComboBox* box : {ListCombo2, ListCombo3}) {
    box->clear();
    for (int n = 1; n <= kLists; ++n) {
      const int group = (n - 1) / 10;
      QString item = QStringLiteral("%1F%2 - %3").arg(QString::fromLatin1(kKeyGroups[group])).arg(n - group * 10).arg(n);
      if (n == kQueueList) item += QStringLiteral(" (reserved)");
      box->addItem(item);
    }
  }
  YNCombo->clear();
  YNCombo->addItems({QStringLiteral("Y"), QStringLiteral("N")});
  ComboVisual->clear();
  ComboVisual->addItems({QStringLiteral("Complete Visualization"), QStringLiteral("Basic"), QStringLiteral("Ultra Compact")});
  ComboVisual->setCurrentIndex(0);
  KeyCombo->clear();
  const KeyNameTable& keys = app_.utility().keyNames();
  for (const auto& [sharpsFlats, mode] : kKeyListOrder) {
    QString name = Text(keys.Name(sharpsFlats, mode));
    // Pads a short key name with spaces to four characters; a longer one is kept whole.
    KeyCombo->addItem(name.leftJustified(4, QLatin1Char(' ')));
  }
}

// A change of filter drops the selection before the new rows are shown.
void DataBaseW::cmbFilterList_Click() {
  // While the window is loading, a change of index must neither drop the selection nor run the
  // query.
  if (Loading) return;
  Selection.CtrlDown = false;
  // IDs left in the selection would become one more condition of the new query and narrow its
  // rows.
  ClearSelection();
  RefreshList();
}

// Either box can use the same handler because BuildWhereClause reads both of them again.
void DataBaseW::CmbFilterType_Click() { cmbFilterList_Click(); }
