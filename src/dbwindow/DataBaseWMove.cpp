// The database window's moves, copies and duplicates of songs between song lists: the two
// list frames, their commands, and the bulk writes, each in one transaction so that a refusal
// midway leaves the tables as they were. User-interface thread.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "app/App.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "dbwindow/WidgetNames.h"
#include "mainwindow/Twips.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"

namespace {

using dbwidgets::Text;

constexpr int kTextMoveToAnotherList = 67;
constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextMoveTo = 145;
constexpr int kTextListReserved = 168;
constexpr int kTextCopyTo = 241;
constexpr int kTextDuplicateQuestion = 319;

constexpr int32_t kQueueList = 10;
constexpr int kSonglistColumn = 2;

// Design sizes in twips.
constexpr int kListFrameWidth = 3000;
constexpr int kListFrameHeight = 1400;

// The statements of a copy, made once for a whole operation from the tables' own columns (a
// statement naming 40 columns costs more to prepare than to run). Each selects the source
// row's columns by name in the table's order and inserts them by position, with the new ID,
// list and locator owner in their columns' places.
class SongCopier {
 public:
  explicit SongCopier(platform::SqlDatabase& db) : db_(db) {
    const auto songs = Columns("Songs");
    const auto locators = Columns("Locatori");
    ready_ = !songs.empty() && !locators.empty();
    for (const bool toTarget : {false, true}) {
      std::vector<std::string> select;
      for (const std::string& column : songs)
        select.push_back(Named(column, "ID") ? "NULL" : Named(column, "Songlist") && toTarget ? "?" : Quoted(column));
      copySong_[toTarget] = "INSERT INTO Songs SELECT " + Joined(select) + " FROM Songs WHERE ID = ?";
    }
    std::vector<std::string> select;
    for (const std::string& column : locators) select.push_back(Named(column, "ID_Song") ? "?" : Quoted(column));
    // The first row stored is the one the loaders read.
    copyLocators_ =
        "INSERT INTO Locatori SELECT " + Joined(select) + " FROM Locatori WHERE ID_Song = ? ORDER BY rowid LIMIT 1";
  }

  // The new ID, 0 when there is no song `id`; nothing on a failure.
  std::optional<int64_t> Copy(int64_t id, int32_t target) {
    if (!ready_) return std::nullopt;
    std::vector<platform::DbValue> values;
    if (target != 0) values.emplace_back(int64_t{target});
    values.emplace_back(id);
    if (!db_.Execute(copySong_[target != 0], values)) return std::nullopt;
    if (db_.Changes() != 1) return 0;
    const int64_t copy = db_.LastInsertId();
    if (!CopyLocators(id, copy)) return std::nullopt;
    return copy;
  }

  bool CopyLocators(int64_t oldId, int64_t newId) {
    return ready_ && db_.Execute(copyLocators_, {newId, oldId});
  }

 private:
  // A database made by an older version may lack the last columns of a table.
  std::vector<std::string> Columns(const char* table) {
    std::vector<std::string> names;
    if (auto fields = db_.Query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {std::string(table)}))
      for (const auto& row : fields->Rows()) names.push_back(platform::DbText(row[0]));
    return names;
  }
  // Column names compare without case, as in a statement.
  static bool Named(const std::string& column, const std::string& name) {
    return std::equal(column.begin(), column.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
  }
  static std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
      if (!text.empty()) text += ',';
      text += part;
    }
    return text;
  }
  static std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
      if (c == '"') quoted += '"';
      quoted += c;
    }
    return quoted + '"';
  }

  platform::SqlDatabase& db_;
  bool ready_ = false;
  std::string copySong_[2];
  std::string copyLocators_;
};

// The box of `layout`, or of a layout inside it, that holds `widget`.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
  if (!layout) return nullptr;
  auto* box = qobject_cast<QBoxLayout*>(layout);
  if (box && box->indexOf(widget) >= 0) return box;
  for (int i = 0; i < layout->count(); ++i)
    if (QBoxLayout* inner = LayoutHolding(layout->itemAt(i)->layout(), widget)) return inner;
  return nullptr;
}

}  // namespace

// ---- Frames ----

QFrame* DataBaseW::BuildListFrame(const char* name, QLabel*& label, QComboBox* lists, QPushButton*& ok,
                                  QPushButton*& cancel) {
  auto* frame = new QFrame(this);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::Box);
  frame->setAutoFillBackground(true);
  frame->resize(PixelsX(*this, kListFrameWidth), PixelsY(*this, kListFrameHeight));
  label = new QLabel(frame);
  lists->setParent(frame);
  lists->show();
  ok = new QPushButton(QStringLiteral("OK"), frame);
  cancel = new QPushButton(QStringLiteral("Cancel"), frame);
  auto* box = new QVBoxLayout(frame);
  box->addWidget(label);
  box->addWidget(lists);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  box->addLayout(buttons);
  frame->hide();
  return frame;
}

void DataBaseW::BuildListFrames() {
  FrameLISTA = BuildListFrame("FrameLISTA", LabeSposta, ListCombo2, CMDSpostaOK, CMDspostaEsc);
  LabeSposta->setObjectName(QStringLiteral("LabeSposta"));
  CMDSpostaOK->setObjectName(QStringLiteral("CMDSpostaOK"));
  CMDspostaEsc->setObjectName(QStringLiteral("CMDspostaEsc"));
  FrameCopyList = BuildListFrame("FrameCopyList", LabelCopyList, ListCombo3, Command4, Command3);
  LabelCopyList->setObjectName(QStringLiteral("LabelCopyList"));
  Command4->setObjectName(QStringLiteral("Command4"));
  Command3->setObjectName(QStringLiteral("Command3"));
  connect(CMDSpostaOK, &QPushButton::clicked, this, &DataBaseW::CMDSpostaOK_Click);
  connect(CMDspostaEsc, &QPushButton::clicked, this, &DataBaseW::CMDspostaEsc_Click);
  connect(Command4, &QPushButton::clicked, this, &DataBaseW::Command4_Click);
  connect(Command3, &QPushButton::clicked, this, &DataBaseW::Command3_Click);
  // At the right of the mode buttons, where the status frame has room: beside the close
  // command it would make the window wider than the main window it stands in for.
  CmdChangelist = new QPushButton(QStringLiteral("Move"), FrameStatusDB);
  CmdChangelist->setObjectName(QStringLiteral("CmdChangelist"));
  if (QBoxLayout* modes = LayoutHolding(FrameStatusDB->layout(), OptionEdit)) modes->addWidget(CmdChangelist);
  connect(CmdChangelist, &QPushButton::clicked, this, &DataBaseW::CmdChangelist_Click);
}

void DataBaseW::LocalizeListFrames() {
  CmdChangelist->setToolTip(Text(app_.LangText(kTextMoveToAnotherList)));
  SetListFrameCaptions();
}

void DataBaseW::SetListFrameCaptions() {
  LabeSposta->setText(Text(app_.LangText(kTextMoveTo)));
  LabelCopyList->setText(Text(app_.LangText(kTextCopyTo)));
}

void DataBaseW::CmdChangelist_Click() { Framespostainlista(); }

void DataBaseW::Framespostainlista() { ShowListFrame(FrameLISTA, ListCombo2); }

void DataBaseW::F_Copiainlista() { ShowListFrame(FrameCopyList, ListCombo3); }

// Centred on the window, half the grid's left further right; the grid takes no input and
// paints nothing until the frame closes.
void DataBaseW::ShowListFrame(QFrame* frame, QComboBox* lists) {
  if (GridModel->rowCount() == 0) return;
  lists->setCurrentIndex(0);
  frame->move(DataGrid->x() / 2 + width() / 2 - frame->width() / 2, height() / 2 - frame->height() / 2);
  frame->show();
  frame->raise();
  DataGrid->setEnabled(false);
  DataGrid->setUpdatesEnabled(false);
  lists->setFocus();
}

void DataBaseW::CloseListFrame(QFrame* frame) {
  frame->hide();
  DataGrid->setEnabled(true);
  DataGrid->setUpdatesEnabled(true);
  DataGrid->setFocus();
}

void DataBaseW::CMDspostaEsc_Click() { CloseListFrame(FrameLISTA); }

void DataBaseW::Command3_Click() { CloseListFrame(FrameCopyList); }

bool DataBaseW::RefuseQueueList(int32_t list) {
  if (list != kQueueList) return false;
  app_.dialogs().Info(app_.LangText(kTextInfo), app_.LangText(kTextListReserved));
  return true;
}

void DataBaseW::ReportListWriteFailure(const std::string& what, const std::string& reason) {
  app_.dialogs().Message(app_.LangText(kTextError), what + (reason.empty() ? std::string(".") : ": " + reason),
                         platform::MsgIcon::Critical, platform::MsgButtons::Ok);
}

// ---- Moving ----

bool DataBaseW::MoveSongs(const std::vector<int64_t>& ids, int32_t list) {
  platform::DataControl& data = app_.dataBaseWData1();
  platform::SqlDatabase* db = data.Database();
  if (db && MoveSongsToList(*db, ids, list)) return true;
  ReportListWriteFailure("The songs were not moved", db ? db->LastError() : data.LastError());
  return false;
}

void DataBaseW::CMDSpostaOK_Click() {
  const int32_t list = ListCombo2->currentIndex() + 1;
  if (RefuseQueueList(list)) return;
  if (Selection.AllSelected) {
    mousePause();
    DataGrid->setUpdatesEnabled(false);
    std::vector<int64_t> ids;
    ids.reserve(size_t(GridModel->rowCount()));
    for (int row = 0; row < GridModel->rowCount(); ++row) ids.push_back(GridModel->IdAt(row));
    MoveSongs(ids, list);
    Selection.AllSelected = false;
    Selection.CtrlDown = false;
    ShowSelectionCount();
    RefreshList();
    mouseReady();
  } else if (!Selection.Empty()) {
    DataGrid->setUpdatesEnabled(false);
    MoveSongs(Selection.Ids(), list);
    // Emptied before the query: a selection would make the query show only its songs.
    Selection.Clear();
    RefreshList();
    SetCurrentCell(Selection.MarkerRow - 1, Selection.MarkerCol);
  } else {
    MoveRowToList(DataGrid->currentIndex().row() + 1);
  }
  CloseListFrame(FrameLISTA);
}

// Written as the Songlist cell of that row, whatever editor is open: the open editor keeps
// the song and column it writes to.
void DataBaseW::MoveRowToList(int row) {
  const int64_t id = GridModel->IdAt(row - 1);
  if (id == 0) return;
  SetCurrentCell(row - 1, DataGrid->currentIndex().column());
  const EditTarget open = editTarget_;
  editTarget_ = {id, kSonglistColumn};
  WriteGridCell(int64_t{ListCombo2->currentIndex() + 1});
  editTarget_ = open;
}

bool DataBaseW::MoveSongsToList(platform::SqlDatabase& db, const std::vector<int64_t>& ids, int32_t list) {
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started()) return false;
  if (!db.Execute("UPDATE Songs SET Songlist = ? WHERE ID IN (SELECT value FROM json_each(?))",
                  {int64_t{list}, platform::JsonIdArray(ids)}))
    return false;
  return transaction.Commit();
}

// ---- Copying ----

void DataBaseW::Command4_Click() {
  const int32_t list = ListCombo3->currentIndex() + 1;
  if (RefuseQueueList(list)) return;
  DUPLICA(list);
  CloseListFrame(FrameCopyList);
}

// The grid is queried again by ID first, so the songs are copied in the order of their IDs,
// and the answer No leaves it so.
void DataBaseW::DUPLICA(int32_t target) {
  const int64_t current = GridModel->IdAt(DataGrid->currentIndex().row());
  if (GridModel->rowCount() == 0) return;
  const WhereClause where = BuildWhereClause();
  app_.dataBaseWData1().SetRecordSource(GridSelect(where) + " ORDER BY ID");
  if (!GridModel->Load("select ID From Songs" + where.text + " ORDER BY ID", where.values)) {
    ShowDatabaseError(GridModel->LastError());
    return;
  }
  DataGrid->setUpdatesEnabled(false);
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextDuplicateQuestion),
                             platform::MsgIcon::None, platform::MsgButtons::YesNo) == platform::MsgAnswer::No) {
    DataGrid->setUpdatesEnabled(true);
    return;
  }
  std::vector<int64_t> ids;
  for (int row = 0; row < GridModel->rowCount(); ++row) {
    const int64_t id = GridModel->IdAt(row);
    if (Selection.AllSelected || (Selection.Empty() ? id == current : Selection.Contains(id))) ids.push_back(id);
  }
  mousePause();
  platform::DataControl& data = app_.dataBaseWData1();
  platform::SqlDatabase* db = data.Database();
  const bool copied = db && DuplicateSongs(*db, ids, target);
  const std::string reason = db ? db->LastError() : data.LastError();
  Selection.Clear();
  Selection.AllSelected = false;
  Selection.CtrlDown = false;
  GridModel->RowsSelectedChanged();
  RefreshList();
  ShowSelectionCount();
  mouseReady();
  ApplyDBOpzioni();
  DataGrid->setUpdatesEnabled(true);
  if (!copied) ReportListWriteFailure("The songs were not copied", reason);
}

bool DataBaseW::DuplicateSongs(platform::SqlDatabase& db, const std::vector<int64_t>& ids, int32_t target) {
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started()) return false;
  SongCopier copier(db);
  for (int64_t id : ids)
    if (!copier.Copy(id, target)) return false;
  return transaction.Commit();
}

std::optional<int64_t> DataBaseW::CopySongRow(platform::SqlDatabase& db, int64_t id, int32_t target) {
  return SongCopier(db).Copy(id, target);
}

bool DataBaseW::CopySongLocators(platform::SqlDatabase& db, int64_t oldId, int64_t newId) {
  return SongCopier(db).CopyLocators(oldId, newId);
}
