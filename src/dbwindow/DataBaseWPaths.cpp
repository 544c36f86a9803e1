// The database window's tools over stored file paths: the replace-path frame, the relocation
// of songs to another folder, the view of songs sharing a file, and the opening of the orphan
// check beside the window. Only the stored paths change: no file on the disk is touched.
// User-interface thread.
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <cctype>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/FrameOrfani.h"
#include "dbwindow/SongTableModel.h"
#include "dbwindow/WidgetNames.h"
#include "import/windows/DataBaseF.h"
#include "mainwindow/PaintNow.h"
#include "mainwindow/Twips.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"

namespace {

using dbwidgets::Named;

// Must match the model's column order; the preview pane reads the path under the same number.
constexpr int kFileColumn = 6;
constexpr int kTextMidiSequence = 111;
// Design sizes in twips.
constexpr int kReplaceFrameWidth = 6000;
constexpr int kReplaceFrameHeight = 1900;
// Added to the orphan frame's size when its host window is fitted around it. A twip is 1/1440
// inch, so at 96 pixels per inch 90 twips are 6 pixels and 270 are 18.
constexpr int kOrphanWindowExtraWidth = 90;
constexpr int kOrphanWindowExtraHeight = 270;

// The last three bytes stand for the file type: "song.kar" gives "KAR", while "a.jpeg" gives
// "PEG", which no filter knows. A shorter path is taken whole. The cast is needed because toupper
// is undefined for a negative char.
std::string UpperTail(const std::string& path) {
  std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  for (char& c : tail) c = char(std::toupper(static_cast<unsigned char>(c)));
  return tail;
}

}  // namespace

// ---- The replace-path frame ----

void DataBaseW::BuildReplaceFrame() {
  FrameReplacePerc = Named(new QFrame(this), "FrameReplacePerc");
  FrameReplacePerc->setFrameShape(QFrame::Box);
  FrameReplacePerc->setAutoFillBackground(true);
  FrameReplacePerc->resize(PixelsX(*this, kReplaceFrameWidth), PixelsY(*this, kReplaceFrameHeight));
  LabelRep = Named(new QLabel(FrameReplacePerc), "LabelRep");
  LabelCambiada = Named(new QLabel(FrameReplacePerc), "LabelCambiada");
  LabelCambiaA = Named(new QLabel(FrameReplacePerc), "LabelCambiaA");
  TextOld = Named(new QLineEdit(QStringLiteral("C:\\"), FrameReplacePerc), "TextOld");
  TextNewP = Named(new QLineEdit(QStringLiteral("D:\\"), FrameReplacePerc), "TextNewP");
  ButtonBrowse = Named(new QPushButton(QStringLiteral("..."), FrameReplacePerc), "ButtonBrowse");
  Command6 = Named(new QPushButton(QStringLiteral("OK"), FrameReplacePerc), "Command6");
  Command5 = Named(new QPushButton(QStringLiteral("Cancel"), FrameReplacePerc), "Command5");
  auto* grid = new QGridLayout(FrameReplacePerc);
  grid->addWidget(LabelRep, 0, 0, 1, 3);
  grid->addWidget(LabelCambiada, 1, 0);
  grid->addWidget(TextOld, 1, 1, 1, 2);
  grid->addWidget(LabelCambiaA, 2, 0);
  grid->addWidget(TextNewP, 2, 1);
  grid->addWidget(ButtonBrowse, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Command6);
  buttons->addWidget(Command5);
  grid->addLayout(buttons, 3, 0, 1, 3);
  FrameReplacePerc->hide();
  connect(ButtonBrowse, &QPushButton::clicked, this, &DataBaseW::ButtonBrowse_Click);
  connect(Command6, &QPushButton::clicked, this, &DataBaseW::Command6_Click);
  connect(Command5, &QPushButton::clicked, this, &DataBaseW::Command5_Click);
}

// The grid does not repaint until OK or Cancel.
void DataBaseW::CmdReplacePerc_Click() {
  // Both Command6_Click and Command5_Click turn updates on again; a new way to close the frame has
  // to do so too.
  DataGrid->setUpdatesEnabled(false);
  // Worked out at each opening, since the window may have been resized: a width of 1000 with a
  // frame of 400 puts the left edge at 500 - 200 = 300.
  FrameReplacePerc->move(width() / 2 - FrameReplacePerc->width() / 2, height() / 2 - FrameReplacePerc->height() / 2);
  FrameReplacePerc->show();
  FrameReplacePerc->raise();
  // Selected songs can have different paths, so a drive prefix is offered and browsing for one
  // file makes no sense. Without a selection both boxes start with the current row's full path,
  // and the user changes only the new one.
  if (!Selection.Empty()) {
    TextOld->setText(QStringLiteral("C:\\"));
    TextNewP->setText(QStringLiteral("D:\\"));
    ButtonBrowse->hide();
  } else {
    const QString file = GridModel->Text(DataGrid->currentIndex().row(), kFileColumn);
    TextOld->setText(file);
    TextNewP->setText(file);
    ButtonBrowse->show();
  }
  TextNewP->setFocus();
}

// The type comes from the path's ending, not from the song's Type field. The result has the form
// "caption|patterns|", which ButtonBrowse_Click passes through ToolkitFilter; an empty string
// means the type has no filter here.
std::string DataBaseW::ReplaceBrowseFilter(App& app, const std::string& path) {
  const std::string type = UpperTail(path);
  if (type == "MID" || type == "KAR") return app.LangText(kTextMidiSequence) + " (*.mid;*.kar)|*.mid;*.kar|";
  if (type == "MP3" || type == "WAV") return "File AUDIO (*.mp3;*.wav)|*.mp3;*.wav|";
  if (type == "MPG" || type == "AVI" || type == "FLV" || type == "MP4" || type == "WMV")
    return "File VIDEO (*.mpg;*.avi;*.flv;*.mp4;*.wmv)|*.mpg;*.avi;*.flv;*.mp4;*.wmv|";
  if (type == "TXT" || type == "RTF") return "File TEXT/RTF (*.txt;*.rtf)|*.txt;*.rtf|";
  if (type == "BMP" || type == "JPG" || type == "GIF") return "File IMAGE (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|";
  return {};
}

// A type without a filter of its own (CDG, MGV, AGV ...) keeps the one the dialog had.
void DataBaseW::ButtonBrowse_Click() {
  // Read from the grid row and not from TextOld, which the user may have edited.
  const std::string path = GridModel->Text(DataGrid->currentIndex().row(), kFileColumn).toStdString();
  if (std::string filter = ReplaceBrowseFilter(app_, path); !filter.empty()) replaceBrowseFilter_ = std::move(filter);
  const std::optional<std::string> chosen =
      app_.dialogs().OpenFile(std::string(), path, platform::ToolkitFilter(replaceBrowseFilter_, true));
  // With no file chosen, the text already typed stays.
  if (chosen && !chosen->empty()) TextNewP->setText(QString::fromStdString(*chosen));
}

// The new text is the first argument and the old one the second; both are plain strings, so a swap
// would compile and replace the wrong way round.
void DataBaseW::Command6_Click() {
  REPPERC_fromDB(TextNewP->text().toStdString(), TextOld->text().toStdString());
  FrameReplacePerc->hide();
  // Also when nothing was replaced: the grid must not stay frozen.
  DataGrid->setUpdatesEnabled(true);
}

void DataBaseW::Command5_Click() {
  FrameReplacePerc->hide();
  DataGrid->setUpdatesEnabled(true);
  DataGrid->setFocus();
}

// Narrows the grid to the given songs, with both filter arguments at 0. The path tools call it
// before they write, because they then update the rows the grid shows. False means the load failed
// and the error has been shown, so the caller must not go on to write.
bool DataBaseW::ShowSongs(const std::vector<int64_t>& ids) {
  DbSelection songs;
  for (int64_t id : ids) songs.Add(id);
  const WhereClause where = BuildWhereClause(0, 0, songs);
  app_.dataBaseWData1().SetRecordSource(GridQuery(where, app_.dbWindowOptions()));
  if (!GridModel->Load(GridIdQuery(where, app_.dbWindowOptions()), where.values)) {
    ShowDatabaseError(GridModel->LastError());
    return false;
  }
  LabelShown->setText(QStringLiteral("Shown : %1").arg(GridModel->rowCount()));
  return true;
}

// One statement over all the rows: the paths of a whole selection change together or not at
// all. SQLite's replace() compares bytes, so the match is case-sensitive.
void DataBaseW::REPPERC_fromDB(const std::string& newText, const std::string& oldText) {
  if (oldText.empty()) return;
  // With everything selected the rows shown are used as they are. Otherwise the grid is first
  // narrowed to the selected songs or, with none, to the current row; an ID of 0 counts as no
  // song.
  if (!Selection.AllSelected) {
    std::vector<int64_t> ids = Selection.Ids();
    if (ids.empty()) {
      const QModelIndex current = DataGrid->currentIndex();
      if (!current.isValid() || GridModel->IdAt(current.row()) == 0) return;
      ids.push_back(GridModel->IdAt(current.row()));
    }
    if (!ShowSongs(ids)) return;
  }
  DataGrid->setUpdatesEnabled(false);
  mousePause();
  platform::DataControl& data = app_.dataBaseWData1();
  platform::SqlDatabase* db = data.Database();
  // Replaces each occurrence in the path, not just a leading one: "Live" to "Set" turns
  // "C:\Live\Live1.mid" into "C:\Set\Set1.mid". The IDs travel as one JSON array, so a large
  // selection does not run into SQLite's limit on bound parameters.
  if (!db || !db->Execute("UPDATE Songs SET File = replace(File, ?, ?) WHERE ID IN (SELECT value FROM json_each(?))",
                          {oldText, newText, platform::JsonIdArray(ShownIds())}))
    ReportListWriteFailure("The paths were not replaced", db ? db->LastError() : data.LastError());
  // From here on the steps run after a failed write too, so the grid and the mouse pointer do not
  // stay in the busy state.
  GridModel->Forget();
  Selection.AllSelected = false;
  Selection.CtrlDown = false;
  ShowSelectionCount();
  DataGrid->setUpdatesEnabled(true);
  mouseReady();
}

void DataBaseW::NEWPERC_fromDB(const std::string& folder, bool showOnly) {
  std::vector<int64_t> ids = Selection.Ids();
  if (ids.empty()) {
    const QModelIndex current = DataGrid->currentIndex();
    if (current.isValid() && GridModel->IdAt(current.row()) != 0) ids.push_back(GridModel->IdAt(current.row()));
  }
  if (!ShowSongs(ids) || showOnly) return;
  // Adds the slash only when it is not there: "D:/Songs" and "D:/Songs/" both give "D:/Songs/".
  const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
  platform::DataControl& data = app_.dataBaseWData1();
  platform::SqlDatabase* db = data.Database();
  bool stored = db != nullptr;
  if (stored) {
    // Each song keeps its own file name, so each row needs its own UPDATE; the transaction joins
    // them. The loop stops at the first failure and Commit is then not reached.
    platform::SqlDatabase::Transaction transaction(*db);
    stored = transaction.Started();
    for (int row = 0; stored && row < GridModel->rowCount(); ++row) {
      const std::string name = Utility::FileNameFromPath(GridModel->Text(row, kFileColumn).toStdString(), true);
      stored = db->Execute("UPDATE Songs SET File = ? WHERE ID = ?", {prefix + name, GridModel->IdAt(row)});
    }
    // A failed commit counts as a failed write and is reported like one.
    stored = stored && transaction.Commit();
  }
  if (!stored) ReportListWriteFailure("The songs were not pointed to the new folder", db ? db->LastError() : data.LastError());
  GridModel->Forget();
  DataGrid->setUpdatesEnabled(true);
}

// ---- Duplicates ----

void DataBaseW::CmdDuplicati_Click() {
  {
    // The filters are only shown reset: their own refresh would replace this view.
    const QSignalBlocker lists(cmbFilterList);
    // Both blockers end with the braces, so the lists send their signals again before the load
    // starts.
    const QSignalBlocker types(CmbFilterType);
    cmbFilterList->setCurrentIndex(0);
    CmbFilterType->setCurrentIndex(0);
  }
  BeginRefresh();
  // Paths are compared as stored: two songs with "a.mid" and one with "b.mid" list the first two
  // only.
  const WhereClause shared{" where File in (SELECT File FROM Songs GROUP BY File HAVING COUNT(*) > 1)", {}};
  app_.dataBaseWData1().SetRecordSource(GridSelect(shared) + " order by File");
  // Sorting by File puts songs that share a file next to each other; ID settles their order within
  // the group.
  const bool ok = GridModel->Load("select ID From Songs" + shared.text + " order by File, ID", {});
  EndRefresh();
  FrameSearch->hide();
  if (!ok) ShowDatabaseError(GridModel->LastError());
}

// ---- The orphan check ----

void DataBaseW::CommandOrph_Click() {
  // Signals are not blocked here, so what the reset sets off can run before the row count is read
  // at the end.
  ComboVisual->setCurrentIndex(0);
  Cmd_resetSel_Click();
  // Still disabled when this method returns, so the grid cannot be used while the check is open.
  setEnabled(false);
  DataBaseF& window = app_.dataBaseF();
  // Looked up first, so a later click reuses the frame instead of stacking a second one in the
  // window.
  FrameOrfani* frame = window.findChild<FrameOrfani*>();
  if (!frame) frame = new FrameOrfani(app_, window);
  window.FrameImport->hide();
  frame->move(0, 0);
  frame->show();
  window.resize(frame->width() + PixelsX(window, kOrphanWindowExtraWidth),
                frame->height() + PixelsY(window, kOrphanWindowExtraHeight));
  window.show();
  window.raise();
  frame->Label5->setText(QStringLiteral("0 / %1").arg(GridModel->rowCount()));
}
