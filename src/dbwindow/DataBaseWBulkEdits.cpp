// The database window's bulk edits of the selection: the file name as title, one text into a
// column of many songs, the title clean-up modes and the split of "singer - title". A walk
// gathers its cells first and stores them in one transaction: a song collection at 100,000
// rows must not pay a disk sync per song, and a refusal leaves no row half done.
// User-interface thread.
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

#include <map>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "dbwindow/WidgetNames.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"

namespace {

using dbwidgets::Text;

// Each edit turns the selection into song IDs with new cell values and hands them to the database
// in one go. Title edits, clean-ups and splits take every shown row when AllSelected is set, else
// the listed songs, else the current cell; they collect CellChange entries and end in StoreCells.
// MultiAggiornaCampo instead runs a single UPDATE over an ID list and does nothing without a
// selection. Rows of the grid model count from 0 and an ID of 0 means no song. Grid repainting is
// off during a walk and has to be switched on again before the method returns.
constexpr int kTitleColumn = 3;
constexpr int kArtistColumn = 4;
constexpr int kAuthorColumn = 5;
constexpr int kFileColumn = 6;
constexpr int kTextWarning = 115;
constexpr int kTextUseNameQuestion = 162;
constexpr int kTextConvertQuestion = 255;
constexpr int kTextSplitQuestion = 437;
constexpr qsizetype kMultiEditLength = 128;
constexpr qsizetype kOptimizedLength = 129;
// The progress label is painted every so many rows: a paint per row would cost more than the
// walk itself over a whole collection.
constexpr int kPaintEvery = 256;

// Case by the user's locale, one character at a time, so a character never becomes two.
QString CaseEach(const QString& text, bool upper) {
  const QLocale locale;
  QString out;
  out.reserve(text.size());
  // Walking UTF-32 keeps a character outside the basic plane whole; a walk over QChar would hand
  // the locale half a surrogate pair.
  for (char32_t c : text.toUcs4()) {
    const QString one = QString::fromUcs4(&c, 1);
    const QString changed = upper ? locale.toUpper(one) : locale.toLower(one);
    // A change that yields more than one character is dropped and the original kept: the upper
    // case of "ß" is "SS", so "straße" becomes "STRAßE".
    out += changed.toUcs4().size() == 1 ? changed : one;
  }
  return out;
}

// The first `count` characters, never cutting one of two UTF-16 units.
QString FirstCharacters(const QString& text, qsizetype count) {
  // The count is in code points, so 128 characters outside the basic plane pass a limit of 128
  // although they fill 256 QChars.
  const QList<uint> all = text.toUcs4();
  if (all.size() <= count) return text;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(all.constData()), count);
}

// Strips only the plain space at both ends. Tabs and inner spaces stay, and a text of nothing but
// spaces comes out empty because the two ends meet.
QString TrimSpaces(const QString& text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
  while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

}  // namespace

// ---- File name as title ----

void DataBaseW::CmdUseName_Click() {
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextUseNameQuestion),
                             platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    UsaNomeComeTitolo();
}

// Keeps what follows the last slash or backslash and drops its last four characters, the room of a
// dot and a three-letter extension: "C:\songs\My Song.mp3" gives "My Song". A name of four
// characters or fewer, such as ".mp3", gives an empty title. The cut is made on code points, so it
// cannot split a UTF-8 sequence.
std::string DataBaseW::TitleOfFile(const std::string& file) {
  const size_t cut = file.find_last_of("/\\");
  const QList<uint> name = Text(cut == std::string::npos ? file : file.substr(cut + 1)).toUcs4();
  if (name.size() <= 4) return {};
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(name.constData()), name.size() - 4).toStdString();
}

// Takes a row counted from 1, while the model counts from 0, hence the row - 1 in each call. A row
// without a song is left alone.
void DataBaseW::TitleFromFileName(int32_t row) {
  const int64_t id = GridModel->IdAt(row - 1);
  if (id == 0) return;
  SetCurrentCell(row - 1, kTitleColumn);
  StoreCells({{id, kTitleColumn, TitleOfFile(GridModel->Text(row - 1, kFileColumn).toStdString())}});
}

void DataBaseW::TitleFromFileNameCurrent() {
  const QModelIndex current = DataGrid->currentIndex();
  if (current.isValid()) TitleFromFileName(current.row() + 1);
}

// Walks the shown rows and picks those whose ID is in the selection, so a listed song that the
// grid does not show keeps its title. The new titles are all worked out before StoreCells, which
// makes the model forget its rows.
void DataBaseW::TitleFromFileNameSelected() {
  DataGrid->setUpdatesEnabled(false);
  std::vector<CellChange> changes;
  for (int row = 0; row < GridModel->rowCount(); ++row) {
    const int64_t id = GridModel->IdAt(row);
    if (Selection.Contains(id))
      changes.push_back({id, kTitleColumn, TitleOfFile(GridModel->Text(row, kFileColumn).toStdString())});
  }
  if (!changes.empty()) StoreCells(changes);
  DataGrid->setUpdatesEnabled(true);
  // The marker's row counts from 1, so it is lowered by one; its column is used as it is.
  SetCurrentCell(Selection.MarkerRow - 1, Selection.MarkerCol);
}

// Asks nothing itself; the question is put by CmdUseName_Click. Only the branch for all rows
// resets the selection flags and reads the list again.
void DataBaseW::UsaNomeComeTitolo() {
  if (!Selection.AllSelected) {
    if (!Selection.Empty()) TitleFromFileNameSelected();
    else TitleFromFileNameCurrent();
    return;
  }
  mousePause();
  DataGrid->setUpdatesEnabled(false);
  std::vector<CellChange> changes;
  changes.reserve(size_t(GridModel->rowCount()));
  for (int row = 0; row < GridModel->rowCount(); ++row)
    changes.push_back({GridModel->IdAt(row), kTitleColumn, TitleOfFile(GridModel->Text(row, kFileColumn).toStdString())});
  if (!changes.empty()) StoreCells(changes);
  // The flags go down before ShowSelectionCount, so the count shown is that of the new state. This
  // happens after a refused store too, since StoreCells has reported it by then.
  Selection.AllSelected = false;
  Selection.CtrlDown = false;
  ShowSelectionCount();
  DataGrid->setUpdatesEnabled(true);
  RefreshList();
  mouseReady();
}

// ---- One text into a column ----

void DataBaseW::MultiAggiornaCampo(const std::string& text, const std::string& field) {
  // The column comes from this fixed map, never from the caller's text.
  static const std::map<std::string, const char*> kColumns = {
      {"TITLE", "Title"}, {"INTERPRETER", "Interpreter"}, {"AUTHOR", "Author"}};
  // The field name is matched whatever its case, so "title" finds "TITLE". An unknown name writes
  // nothing, yet the frame is still hidden and the selection flags reset below.
  const auto column = kColumns.find(QString::fromStdString(field).toUpper().toStdString());
  const std::string value = FirstCharacters(Text(text), kMultiEditLength).toStdString();
  mousePause();
  DataGrid->setUpdatesEnabled(false);
  std::vector<int64_t> ids;
  // With AllSelected the targets are the shown rows; otherwise they are the listed songs, whether
  // the grid shows them or not.
  if (Selection.AllSelected) ids = ShownIds();
  else ids = Selection.Ids();
  // Taken now because AllSelected is reset further down; it says whether the explicit list has to
  // be emptied after the write.
  const bool fromSelection = !Selection.AllSelected && !Selection.Empty();
  if (column != kColumns.end() && !ids.empty()) {
    platform::DataControl& data = app_.dataBaseWData1();
    platform::SqlDatabase* db = data.Database();
    bool stored = db != nullptr;
    if (stored) {
      platform::SqlDatabase::Transaction transaction(*db);
      // The && chain stops at the first failure, so Commit is reached only after the UPDATE has
      // run. A column name cannot be a bound parameter, which is why it is joined in from the map,
      // while the value and the IDs are bound. The IDs travel as one JSON array that json_each
      // unfolds, so their number never meets a limit on parameters.
      stored = transaction.Started() &&
               db->Execute(std::string("UPDATE Songs SET ") + column->second +
                               " = ? WHERE ID IN (SELECT value FROM json_each(?))",
                           {value, platform::JsonIdArray(ids)}) &&
               transaction.Commit();
    }
    if (!stored) ReportListWriteFailure("The change was not stored", db ? db->LastError() : data.LastError());
    GridModel->Forget();
    RefreshList();
    if (fromSelection) {
      Selection.Clear();
      GridModel->RowsSelectedChanged();
      SetCurrentCell(Selection.MarkerRow - 1, Selection.MarkerCol);
    }
  }
  DataGrid->setUpdatesEnabled(true);
  mouseReady();
  FrameMute->hide();
  Selection.CtrlDown = false;
  Selection.AllSelected = false;
  ShowSelectionCount();
  DataGrid->setFocus();
}

// ---- Title clean-up and field split ----

int DataBaseW::CleanedColumn(uint8_t mode) {
  // Modes 6, 7 and 8 do the same trimming in CleanedText and differ only in the column given here:
  // title, artist and author. A mode above 9 gives 0, which TitleToUppercase takes as nothing to
  // change.
  if (mode == 7) return kArtistColumn;
  if (mode == 8) return kAuthorColumn;
  return mode <= 9 ? kTitleColumn : 0;
}

std::string DataBaseW::CleanedText(uint8_t mode, const std::string& text) {
  QString s = Text(text);
  switch (mode) {
    case 0:
      return CaseEach(s, true).toStdString();
    case 1: {
      const QString first = FirstCharacters(s, 1);
      // The rest starts after first.size() UTF-16 units, which is 2 when the first character is a
      // surrogate pair. One character plus at most 128 keeps the result within 129: "hELLO wORLD"
      // becomes "Hello world". An empty text stays empty.
      const QString rest = FirstCharacters(s.mid(first.size()), kOptimizedLength - 1);
      return (CaseEach(first, true) + CaseEach(rest, false)).toStdString();
    }
    case 2:
      return s.replace(QLatin1Char('_'), QLatin1Char(' ')).toStdString();
    case 3:
      return s.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    case 4:
      return s.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    case 5:
      return s.replace(QLatin1Char('-'), QLatin1Char(' ')).toStdString();
    case 6:
    case 7:
    case 8:
      return TrimSpaces(s).toStdString();
    case 9:
      return Utility::TrimNonAlphanumeric(text);
    default:
      return text;
  }
}

// Cuts at the first hyphen and ends the second part at the next one. In "A-B-C" the hyphens stand
// at 1 and 3, so the second part is 3 - 1 - 1 = 1 byte long, "B", and "C" belongs to neither part.
// Spaces around a hyphen are kept. A search by bytes is enough, because a hyphen never occurs
// inside a multi-byte UTF-8 character. Without a hyphen, or with a mode other than 0 and 1, both
// cells stay unset and SplitFields stores nothing for that song.
DataBaseW::SplitCells DataBaseW::SplitTitle(uint8_t mode, const std::string& title) {
  const size_t first = title.find('-');
  if (first == std::string::npos) return {};
  const size_t second = title.find('-', first + 1);
  const std::string part1 = title.substr(0, first);
  const std::string part2 = title.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (mode == 0) return {part2, part1};
  if (mode == 1) return {part1, part2};
  return {};
}

std::vector<int> DataBaseW::WalkRows() {
  std::vector<int> rows;
  if (Selection.AllSelected) {
    for (int row = 0; row < GridModel->rowCount(); ++row) rows.push_back(row);
    return rows;
  }
  if (Selection.Empty()) {
    const QModelIndex current = DataGrid->currentIndex();
    // The current song is put into the selection itself, so the loop below finds it like a
    // selected one. The callers drop the selection when they are done.
    if (current.isValid() && GridModel->IdAt(current.row()) != 0) Selection.Add(GridModel->IdAt(current.row()));
  }
  for (int row = 0; row < GridModel->rowCount(); ++row)
    if (Selection.Contains(GridModel->IdAt(row))) rows.push_back(row);
  return rows;
}

void DataBaseW::TitleToUppercase(uint8_t mode) {
  DataGrid->setUpdatesEnabled(false);
  const bool yes = app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextConvertQuestion),
                                          platform::MsgIcon::Question,
                                          platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
  // The mode alone picks the column and the conversion; despite the method's name, only mode 0
  // turns text to upper case.
  const int column = CleanedColumn(mode);
  if (yes) {
    const bool all = Selection.AllSelected;
    const std::vector<int> rows = WalkRows();
    mousePause();
    std::vector<CellChange> changes;
    changes.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const QString title = GridModel->Text(rows[i], kTitleColumn);
      // Painted for the first row, each 256th after it and the last: with 600 rows that is 0, 256,
      // 512 and 599.
      ShowProgress(QStringLiteral("Computating :"), title, i % kPaintEvery == 0 || i + 1 == rows.size());
      if (column == 0) continue;
      const std::string before = GridModel->Text(rows[i], column).toStdString();
      const std::string after = CleanedText(mode, before);
      // Only cells whose text really changes are collected, so songs that are already tidy cost no
      // UPDATE.
      if (after != before) changes.push_back({GridModel->IdAt(rows[i]), column, after});
    }
    FinishWalk(changes, all);
  }
  DataGrid->setUpdatesEnabled(true);
  ClearSelection();
}

// The walk's cells stored in one go; a walk over every shown row reads the grid again.
void DataBaseW::FinishWalk(const std::vector<CellChange>& changes, bool all) {
  // Both callers have called mousePause, and the mouseReady at the end is its counterpart, so it
  // must run even when there was nothing to store.
  if (!changes.empty()) StoreCells(changes);
  if (all) {
    Selection.AllSelected = false;
    Selection.CtrlDown = false;
    ShowSelectionCount();
    RefreshList();
  }
  mouseReady();
}

void DataBaseW::SplitFields(uint8_t mode) {
  DataGrid->setUpdatesEnabled(false);
  const bool yes = app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextSplitQuestion),
                                          platform::MsgIcon::Question,
                                          platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes;
  if (yes) {
    const bool all = Selection.AllSelected;
    const std::vector<int> rows = WalkRows();
    mousePause();
    std::vector<CellChange> changes;
    for (size_t i = 0; i < rows.size(); ++i) {
      const QString title = GridModel->Text(rows[i], kTitleColumn);
      ShowProgress(QStringLiteral("Computating :"), title, i % kPaintEvery == 0 || i + 1 == rows.size());
      const SplitCells cells = SplitTitle(mode, title.toStdString());
      const int64_t id = GridModel->IdAt(rows[i]);
      // Title and artist of one song go into the same list and so into the same transaction; they
      // change together or not at all.
      if (cells.title) changes.push_back({id, kTitleColumn, *cells.title});
      if (cells.artist) changes.push_back({id, kArtistColumn, *cells.artist});
    }
    FinishWalk(changes, all);
  }
  DataGrid->setUpdatesEnabled(true);
  // The rows keep their highlight colour until the grid is next read.
  Selection.Clear();
}

// ---- Storing ----

bool DataBaseW::StoreCells(const std::vector<CellChange>& changes) {
  platform::DataControl& data = app_.dataBaseWData1();
  platform::SqlDatabase* db = data.Database();
  bool stored = db != nullptr;
  if (stored) {
    platform::SqlDatabase::Transaction transaction(*db);
    stored = transaction.Started();
    // The loop ends at the first cell that StoreField refuses, which includes a song no longer in
    // the table, and Commit is then skipped. One bad cell among 500 therefore means none of the
    // 500 is kept.
    for (size_t i = 0; stored && i < changes.size(); ++i)
      stored = StoreField(db, changes[i].id, changes[i].column, changes[i].value);
    stored = stored && transaction.Commit();
  }
  GridModel->Forget();
  if (!stored) {
    // Without a database object the reason can only come from the data control.
    ReportListWriteFailure("The change was not stored", db ? db->LastError() : data.LastError());
    return false;
  }
  FillPreview();
  return true;
}
