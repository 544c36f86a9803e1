// The database window's frame: its controls and layout, the load, activation and close, the
// title strip's commands, the busy state and the texts. User-interface thread.
#include "dbwindow/DataBaseW.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/App.h"
#include "app/FolderWalk.h"
#include "app/Utility.h"
#include "app/ParametriOpzioni.h"
#include "app/Utility.h"
#include "dbwindow/DbWindowOptions.h"
#include "dbwindow/SongTableModel.h"
#include "dbwindow/WidgetNames.h"
#include "import/windows/DataBaseF.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/PaintNow.h"
#include "mainwindow/SongListManager.h"
#include "mainwindow/Twips.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"

namespace {

using dbwidgets::Text;
using dbwidgets::Named;

// Numbers of the window's texts, as App::LangText takes them.
constexpr int kTextResetSelection = 59;
constexpr int kTextSelectAll = 60;
constexpr int kTextHideSelection = 61;
constexpr int kTextShowSelectionOnly = 62;
constexpr int kTextBackToPerformance = 63;
constexpr int kTextImportSongs = 68;
constexpr int kTextSearchByTitle = 72;
constexpr int kTextFilterOnTheField = 379;
constexpr int kTextWarning = 115;
constexpr int kTextDisplayCriteria = 150;
constexpr int kTextDatabaseFunctions = 151;
constexpr int kTextReturnToPerformance = 165;
constexpr int kTextProcessing = 167;
constexpr int kTextDisplayDatabase = 175;


// Design sizes in twips.
constexpr int kTitleStripHeight = 345;
constexpr int kWaitFrameWidth = 4770;
constexpr int kWaitFrameHeight = 1095;

// A label that answers clicks, used as a flat button. The caller connects it; a label left
// unconnected shows the hand cursor and does nothing.
ClickLabel* TitleLabel(QWidget* parent, const char* name, const char* caption) {
  auto* label = new ClickLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

// A window without a parent. The constructor only makes and places the controls; lists, options
// and songs come with Form_Load, so a window that is built but not loaded has an empty, hidden
// grid.
DataBaseW::DataBaseW(App& app) : QWidget(nullptr), app_(app) {
  setObjectName(QStringLiteral("DataBaseW"));
  setWindowTitle(QStringLiteral("Database"));
  setFont(QFont(QStringLiteral("Arial")));
  auto* root = new QVBoxLayout(this);
  // It takes the main window's place and size, however small: what does not fit is cut off.
  root->setSizeConstraint(QLayout::SetNoConstraint);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  // The builders create the controls that the layouts below put in place, so all of them run
  // first. A control no layout takes in keeps the position its own code gives it.
  BuildTitleStrip();
  BuildStatusFrame();
  BuildDatabaseFileButtons();
  BuildReportButtons();
  BuildImportButton();
  BuildSongToolButtons();
  BuildFileToolButtons();
  BuildGrid();
  BuildInfoFrame();
  BuildWaitFrame();
  BuildHiddenEditors();
  BuildPreview();
  BuildSearchFrame();
  BuildListFrames();
  BuildReplaceFrame();
  BuildExplorer();
  root->addWidget(BarPic);
  // The explorer panel lies over the left of the body (it widens over the rest); this keeps
  // its narrow place.
  auto* body = new QHBoxLayout;
  auto* right = new QVBoxLayout;
  auto* top = new QHBoxLayout;
  top->addWidget(FrameStatusDB, 1);
  top->addWidget(Frame2);
  right->addLayout(top);
  right->addWidget(FrameSearch);
  // The grid has the only stretch in this column and so takes all the height the other rows leave.
  right->addWidget(DataGrid, 1);
  right->addWidget(FrameInfo);
  body->addWidget(explorerSpace_);
  body->addLayout(right, 1);
  root->addLayout(body, 1);
  InstallKeyHooks();
}

DataBaseW::~DataBaseW() {
  // Form_Unload stops the scan too; this call covers a window destroyed without having been
  // unloaded, such as one whose load failed.
  StopFolderScan();
  // Deleted by hand in the destructor's body, and so before QWidget's own destructor takes down
  // the child controls.
  for (QObject* hook : hooks_) delete hook;
}

void DataBaseW::BuildTitleStrip() {
  BarPic = Named(new QFrame(this), "BarPic");
  BarPic->setFixedHeight(PixelsY(*this, kTitleStripHeight));
  // Without this the frame would not paint the dark background set in its palette.
  BarPic->setAutoFillBackground(true);
  QPalette strip = BarPic->palette();
  strip.setColor(QPalette::Window, QColor(40, 40, 48));
  strip.setColor(QPalette::WindowText, Qt::white);
  BarPic->setPalette(strip);
  LabelDatabase = TitleLabel(BarPic, "LabelDatabase", "Database - Menu");
  LabelHelp = TitleLabel(BarPic, "LabelHelp", "Help");
  Labelminimize = TitleLabel(BarPic, "Labelminimize", "-");
  LabelMaximize = TitleLabel(BarPic, "LabelMaximize", "/");
  LabelClose = TitleLabel(BarPic, "LabelClose", "x");
  auto* row = new QHBoxLayout(BarPic);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(12);
  row->addWidget(LabelDatabase);
  row->addWidget(LabelHelp);
  // The stretch keeps the menu and help labels at the left and pushes the window labels to the
  // right edge.
  row->addStretch(1);
  for (ClickLabel* label : {Labelminimize, LabelMaximize, LabelClose}) row->addWidget(label);
  connect(LabelDatabase, &ClickLabel::clicked, this, &DataBaseW::LabelDatabase_Click);
  connect(LabelHelp, &ClickLabel::clicked, this, &DataBaseW::LabelHelp_Click);
  connect(Labelminimize, &ClickLabel::clicked, this, &DataBaseW::Labelminimize_Click);
  connect(LabelClose, &ClickLabel::clicked, this, &DataBaseW::LabelClose_Click);
}

void DataBaseW::BuildStatusFrame() {
  FrameStatusDB = Named(new QGroupBox(QStringLiteral("Database"), this), "FrameStatusDB");
  LabelFlt = Named(new QLabel(FrameStatusDB), "LabelFlt");
  cmbFilterList = Named(new QComboBox(FrameStatusDB), "cmbFilterList");
  CmbFilterType = Named(new QComboBox(FrameStatusDB), "CmbFilterType");
  Label11 = Named(new QLabel(FrameStatusDB), "Label11");
  LabelDspl = Named(new QLabel(FrameStatusDB), "LabelDspl");
  ComboVisual = Named(new QComboBox(FrameStatusDB), "ComboVisual");
  CmdClose = Named(new QPushButton(QStringLiteral("Performance"), FrameStatusDB), "CmdClose");
  CmdSongList = Named(new QPushButton(QStringLiteral("Song lists"), FrameStatusDB), "CmdSongList");
  Cmd_ALLsel = Named(new QPushButton(QStringLiteral("All"), FrameStatusDB), "Cmd_ALLsel");
  Cmd_resetSel = Named(new QPushButton(QStringLiteral("Reset"), FrameStatusDB), "Cmd_resetSel");
  Cmd_hideSel = Named(new QPushButton(QStringLiteral("Hide"), FrameStatusDB), "Cmd_hideSel");
  CmdVisSel = Named(new QPushButton(QStringLiteral("Only"), FrameStatusDB), "CmdVisSel");
  CmdFind = Named(new QPushButton(QStringLiteral("Find"), FrameStatusDB), "CmdFind");
  OptionSelection = Named(new QRadioButton(QStringLiteral("Selection"), FrameStatusDB), "OptionSelection");
  OptionEdit = Named(new QRadioButton(QStringLiteral("Edit"), FrameStatusDB), "OptionEdit");
  // Selection mode is the starting state. The radio buttons are connected through clicked, which
  // setChecked does not send, so OptionSelection_Click does not run for this.
  OptionSelection->setChecked(true);
  // These two share grid cells with the selection buttons (row 2) and the mode buttons (row 3)
  // placed below. They fit there only while hidden; showing them needs a place of their own.
  LabelDspl->hide();
  ComboVisual->hide();
  CmdSongList->hide();
  cmbFilterList->setMaxVisibleItems(20);
  // Long list names must not widen the window past the main window it stands in for.
  for (QComboBox* box : {cmbFilterList, CmbFilterType}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(14);
  }
  auto* grid = new QGridLayout(FrameStatusDB);
  grid->addWidget(LabelFlt, 0, 0, 1, 2);
  grid->addWidget(cmbFilterList, 1, 0);
  grid->addWidget(CmbFilterType, 1, 1);
  grid->addWidget(LabelDspl, 2, 0);
  grid->addWidget(ComboVisual, 3, 0);
  auto* selection = new QHBoxLayout;
  for (QPushButton* b : {Cmd_ALLsel, Cmd_resetSel, Cmd_hideSel, CmdVisSel, CmdFind}) {
    b->setMinimumWidth(40);
    // With the Ignored policy the captions do not count for the width: the five buttons share the
    // row evenly, none under 40 pixels, and a longer caption cannot widen the window.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    selection->addWidget(b);
  }
  grid->addLayout(selection, 2, 0, 1, 2);
  auto* modes = new QHBoxLayout;
  modes->addWidget(OptionSelection);
  modes->addWidget(OptionEdit);
  modes->addStretch(1);
  grid->addLayout(modes, 3, 0, 1, 2);
  grid->addWidget(Label11, 4, 0);
  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  commands->addWidget(CmdSongList);
  commands->addWidget(CmdClose);
  grid->addLayout(commands, 4, 1);
  // An empty row takes the spare height, so the controls stay together at the top of the frame.
  grid->setRowStretch(5, 1);
  // Unlike clicked, currentIndexChanged is also sent when code changes the chosen entry. Code that
  // fills or resets these two boxes must reckon with the slots running.
  connect(cmbFilterList, &QComboBox::currentIndexChanged, this, &DataBaseW::cmbFilterList_Click);
  connect(CmbFilterType, &QComboBox::currentIndexChanged, this, &DataBaseW::CmbFilterType_Click);
  connect(CmdClose, &QPushButton::clicked, this, &DataBaseW::CmdClose_Click);
  connect(CmdSongList, &QPushButton::clicked, this, &DataBaseW::CmdSongList_Click);
  connect(Cmd_ALLsel, &QPushButton::clicked, this, &DataBaseW::Cmd_ALLsel_Click);
  connect(Cmd_resetSel, &QPushButton::clicked, this, &DataBaseW::Cmd_resetSel_Click);
  connect(Cmd_hideSel, &QPushButton::clicked, this, &DataBaseW::Cmd_hideSel_Click);
  connect(CmdVisSel, &QPushButton::clicked, this, &DataBaseW::CmdVisSel_Click);
  connect(CmdFind, &QPushButton::clicked, this, &DataBaseW::CmdFind_Click);
  connect(OptionSelection, &QRadioButton::clicked, this, &DataBaseW::OptionSelection_Click);
  connect(OptionEdit, &QRadioButton::clicked, this, &DataBaseW::OptionEdit_Click);
}

// The model reads through the window's data view, so closing the view leaves nothing of the
// grid holding the file.
void DataBaseW::BuildGrid() {
  DataGrid = Named(new QTableView(this), "DataGrid");
  // The model is given a way to ask for the database, not the database itself, and is a child of
  // the window, so it cannot outlive the `this` in the lambda.
  GridModel = new SongTableModel([this] { return app_.dataBaseWData1().Database(); }, this);
  DataGrid->setModel(GridModel);
  DataGrid->verticalHeader()->hide();
  // A row is 240 twips high, 16 pixels at 96 dpi.
  DataGrid->verticalHeader()->setDefaultSectionSize(PixelsY(*this, 240));
  DataGrid->horizontalHeader()->setHighlightSections(false);
  // The view opens no editor by itself, neither on a double click nor on a key.
  DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataGrid->setWordWrap(false);
  QPalette selection = DataGrid->palette();
  selection.setColor(QPalette::Highlight, QColor(255, 0, 0));
  DataGrid->setPalette(selection);
  // Stays hidden until Form_Load has filled the list.
  DataGrid->hide();
  InstallGridEvents();
}

void DataBaseW::SetCurrentCell(int row, int column) {
  // Qt reports the change of cell while setCurrentIndex is still running, so whatever runs in
  // answer sees a count above 0 and can tell this move from the user's. A count, unlike a flag,
  // stands nesting: a move made inside another goes 1, 2, 1 and reaches 0 only when the outer one
  // ends.
  ++ownMoves_;
  DataGrid->setCurrentIndex(GridModel->index(row, column));
  --ownMoves_;
}

void DataBaseW::BuildInfoFrame() {
  FrameInfo = Named(new QGroupBox(QStringLiteral("Database Info"), this), "FrameInfo");
  LabelDBName = Named(new QLabel(FrameInfo), "LabelDBName");
  LabeldbTOTAL = Named(new QLabel(FrameInfo), "LabeldbTOTAL");
  LabelOthersInfo = Named(new QLabel(FrameInfo), "LabelOthersInfo");
  LabelShown = Named(new QLabel(FrameInfo), "LabelShown");
  LabelSelezionati = Named(new QLabel(FrameInfo), "LabelSelezionati");
  LabelStatus = Named(new QLabel(FrameInfo), "LabelStatus");
  // This label takes the room that is left and does not ask for the width of its text; a long text
  // is cut off and does not widen the window.
  LabelOthersInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(FrameInfo);
  for (QLabel* label : {LabelDBName, LabeldbTOTAL}) row->addWidget(label);
  row->addWidget(LabelOthersInfo, 1);
  row->addWidget(LabelStatus);
  row->addWidget(LabelShown);
  row->addWidget(LabelSelezionati);
}

// Not in the layout: it floats over the centre of the window while the window is busy.
void DataBaseW::BuildWaitFrame() {
  FrameWait = Named(new QFrame(this), "FrameWait");
  FrameWait->setFrameShape(QFrame::Box);
  FrameWait->setAutoFillBackground(true);
  // No layout sizes this frame, so it gets a fixed size here; PlaceWaitFrame only moves it.
  FrameWait->resize(PixelsX(*this, kWaitFrameWidth), PixelsY(*this, kWaitFrameHeight));
  Label13 = TitleLabel(FrameWait, "Label13", "-");
  LabelWait = Named(new QLabel(FrameWait), "LabelWait");
  LabelInfoWait = Named(new QLabel(FrameWait), "LabelInfoWait");
  LabelInfoWait->setWordWrap(true);
  auto* box = new QVBoxLayout(FrameWait);
  auto* top = new QHBoxLayout;
  top->addWidget(LabelWait, 1);
  top->addWidget(Label13);
  box->addLayout(top);
  box->addWidget(LabelInfoWait, 1);
  // The wait frame has a minimize label of its own, joined to the same slot as the one in the
  // title strip.
  connect(Label13, &ClickLabel::clicked, this, &DataBaseW::Labelminimize_Click);
  FrameWait->hide();
}

// These editors are children of the window but in no layout, so they take no room and appear only
// where code places and shows them.
void DataBaseW::BuildHiddenEditors() {
  ListCombo = Named(new QComboBox(this), "ListCombo");
  ListCombo2 = Named(new QComboBox(this), "ListCombo2");
  ListCombo3 = Named(new QComboBox(this), "ListCombo3");
  YNCombo = Named(new QComboBox(this), "YNCombo");
  KeyCombo = Named(new QComboBox(this), "KeyCombo");
  for (QComboBox* box : {ListCombo, ListCombo2, ListCombo3, YNCombo, KeyCombo}) box->hide();
  TextFlex = Named(new QLineEdit(this), "TextFlex");
  TextFlex->hide();
  // Events for the text box pass through the window's event filter before the box sees them.
  TextFlex->installEventFilter(this);
  BuildEditorFrames();
}

// ---- Load, activation, close ----

// A step that fails ends the load: the window is then never shown, and the next opening
// builds it afresh.
bool DataBaseW::Form_Load() {
  // Marks the whole load as under way. It goes back to 0 at the end whether or not the list could
  // be filled; `loaded_` is what tells the two results apart.
  Loading = -1;
  DataGrid->hide();
  Selection.Clear();
  // Each load starts with fresh import options; nothing carries over from an earlier window.
  app_.import().options = ImportOptions{};
  // The lists show the names: a window built hidden at start-up, before anything else has
  // read them, must not fill its lists with empty ones.
  AddSongListName(app_);
  FillWindowLists();
  // Keeps the grid from repainting while it is being set up. Updates come back only after a
  // successful fill, because a window that failed to load is not shown.
  DataGrid->setUpdatesEnabled(false);
  // The data control must know its file before the statistics and the list are read through it.
  app_.dataBaseWData1().SetDatabaseName(percDATABASE(app_));
  ShowDatabaseStats();
  // The order matters: options are read, then applied, and only then is the list filled, as the
  // stored sort column decides the order of its query.
  ReadDBOpzioni(app_);
  ApplyDBOpzioni();
  const bool filled = RefreshList();
  if (filled) {
    LocalizeDatabaseWindow();
    Check_TipoFile_Click();
    DataGrid->setUpdatesEnabled(true);
    DataGrid->show();
  }
  Loading = 0;
  loaded_ = filled;
  return filled;
}

void DataBaseW::Show() {
  // Takes the main window's place before Form_Activate hides that window, so the one seems to turn
  // into the other.
  if (app_.MainwLoaded()) setGeometry(app_.mainw().geometry());
  show();
  raise();
  activateWindow();
  // Called directly so as not to depend on the activation event. When that event comes as well,
  // the second call only hides a window that is already hidden.
  Form_Activate();
}

void DataBaseW::Form_Activate() {
  if (app_.MainwLoaded()) app_.mainw().hide();
}

void DataBaseW::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends this event both when the window becomes active and when it stops being so; only the
  // first case counts. A main window shown in the meantime is thus hidden again as soon as this
  // window gets the focus.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Form_Activate();
}

void DataBaseW::Form_Unload() {
  // Closing can come here by more than one road, CloseWindow or the system's close. The flag is
  // set before any work, so a second call, even one made from within a step below, returns at once
  // and does not save or close twice.
  if (unloaded_) return;
  unloaded_ = true;
  // What was typed and not yet stored goes through the same checks as a leave of its box.
  CommitFocusedEdit();
  // A run still going ends with its window.
  if (app_.DataBaseFLoaded()) app_.dataBaseF().Form_Unload();
  // A folder scan still going ends with the window.
  app_.utility().scanFlags().stopScan = true;
  StopFolderScan();
  app_.import().ImportRunMode = 0;
  // The widths are taken from the grid here because the user may have dragged columns since the
  // last save. All columns are stored, column 0 included, in twips and with 0 for a hidden one: 70
  // pixels at 96 dpi become 1050.
  DbWindowOptions& options = app_.dbWindowOptions();
  for (int column = 0; column < SongTableModel::kColumns; ++column)
    options.columnWidths[size_t(column)] =
        DataGrid->isColumnHidden(column) ? 0 : int32_t(std::lround(DataGrid->columnWidth(column) * TwipsPerPixelX(*this)));
  DBSalvaOpzioni(app_);
  // The grid is emptied while the data control is still open, because the model reads through it.
  // Only then is the control closed, and goto_Performance gives the file's name to the main
  // window's own data control.
  GridModel->Clear();
  app_.dataBaseWData1().Close();
  goto_Performance();
  if (app_.MainwLoaded()) app_.mainw().show();
}

// Hands over to the main window: song list number back to 0, its data control set to the database,
// playing stopped, focus on its picture, and the song list layout applied. The main window may not
// be loaded, so it is tested for first.
void DataBaseW::goto_Performance() {
  app_.playlist().SongListNumber = 0;
  app_.mainwData1().SetDatabaseName(percDATABASE(app_));
  app_.midi().StopAll();
  if (app_.MainwLoaded()) {
    Mainw& main = app_.mainw();
    main.show();
    main.Picture1->setFocus();
  }
  app_.options().ApplySongListLayout();
}

void DataBaseW::CloseWindow() {
  // The unload needs the controls and the data still alive, so it comes before the release.
  Form_Unload();
  // hide() and not close(): close() would run closeEvent, which asks for the release as well.
  hide();
  // Last on purpose: the application gives up the window here, so no member may be used after it.
  app_.ReleaseDataBaseW();
}

// The road taken when the system closes the window. It needs no hide(), as Qt hides the window
// once the event is accepted.
void DataBaseW::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
  app_.ReleaseDataBaseW();
}

// Asks first and closes only on Yes; the "x" in the title strip closes without asking.
void DataBaseW::CmdClose_Click() {
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextReturnToPerformance),
                             platform::MsgIcon::None, platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    CloseWindow();
}

void DataBaseW::LabelClose_Click() { CloseWindow(); }

void DataBaseW::Labelminimize_Click() { showMinimized(); }

void DataBaseW::LabelDatabase_Click() {
  // The lower left corner of the label, so the menu drops down beneath it. The strip lies at the
  // window's top left without margins, so the label's place in the strip is also its place in the
  // window.
  const QPoint below(LabelDatabase->x(), LabelDatabase->height());
  app_.browseW().PopupMenu(app_.browseW().Menu(QStringLiteral("DBMenu")), this, &below);
}

void DataBaseW::LabelHelp_Click() { app_.browseW().RunCommand(QStringLiteral("PopGuida"), -1); }

void DataBaseW::ButtonKarMon_Click() { app_.browseW().RunCommand(QStringLiteral("KaraMon"), -1); }

// Opened non-modal, so this window can still be used beside it.
void DataBaseW::CmdSongList_Click() { app_.songListManager().Open(Qt::NonModal); }

void DataBaseW::ShowStatus(const QString& text) { LabelStatus->setText(text); }

// ---- Busy state, lock, layout ----

void DataBaseW::mousePause() {
  // Qt keeps override cursors on a stack, and each call adds one. Every mousePause therefore needs
  // its own mouseReady; after two calls in a row the first mouseReady hides the frame but leaves
  // the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PlaceWaitFrame();
  FrameWait->show();
  FrameWait->raise();
  LabelInfoWait->clear();
  // Painted now because the work that follows runs on this same thread, and an ordinary repaint
  // would wait until it is over.
  PaintNow(*FrameWait);
}

void DataBaseW::mouseReady() {
  // Takes one cursor off the stack, and only if there is one, so a call without an earlier
  // mousePause does no harm.
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  FrameWait->hide();
  LabelInfoWait->clear();
  PaintNow(*this);
}

void DataBaseW::LockControls(bool lock) {
  // Disabling a frame disables everything in it, so the filter boxes and selection buttons need no
  // entry of their own. The minimize label is not in the list and goes on working during a lock.
  // The casts give the list a single type.
  for (QWidget* control : {static_cast<QWidget*>(FrameStatusDB), static_cast<QWidget*>(Frame1),
                           static_cast<QWidget*>(LabelClose), static_cast<QWidget*>(DataGrid)})
    control->setEnabled(!lock);
}

void DataBaseW::PlaceWaitFrame() {
  // Centres the frame: at 96 dpi it is 318 pixels wide, so in a window of 1000 its left edge is at
  // 500 - 159 = 341. In a window smaller than the frame the result is negative and both sides are
  // cut off evenly.
  FrameWait->move(width() / 2 - FrameWait->width() / 2, height() / 2 - FrameWait->height() / 2);
}

void DataBaseW::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A minimized window has no useful size to lay things out in, so these steps are skipped then.
  // The wait frame and the explorer panel are not moved by the layout and have to be placed again
  // after each resize.
  if (!isMinimized()) SetListFrameCaptions();
  if (!isMinimized()) PlaceWaitFrame();
  if (!isMinimized()) PlaceExplorer();
}

// Sets the texts in the current language, together with the Localize methods of the window's other
// parts. Form_Load calls it only after the list has been filled; captions given in the builders
// and not set here stay as they are.
void DataBaseW::LocalizeDatabaseWindow() {
  LabelDspl->setText(Text(app_.LangText(kTextDisplayDatabase)));
  LabelFlt->setText(Text(app_.LangText(kTextDisplayCriteria)));
  Label11->setText(Text(app_.LangText(kTextDatabaseFunctions)));
  Cmd_resetSel->setToolTip(Text(app_.LangText(kTextResetSelection)));
  Cmd_ALLsel->setToolTip(Text(app_.LangText(kTextSelectAll)));
  Cmd_hideSel->setToolTip(Text(app_.LangText(kTextHideSelection)));
  CmdVisSel->setToolTip(Text(app_.LangText(kTextShowSelectionOnly)));
  CmdClose->setToolTip(Text(app_.LangText(kTextBackToPerformance)));
  CmdFind->setToolTip(Text(app_.LangText(kTextSearchByTitle)));
  LocalizeListFrames();
  LocalizeDatabaseFileButtons();
  LocalizeSongTools();
  LocalizeFileTools();
  LocalizeExplorer();
  ADD->setToolTip(QString::fromStdString(app_.LangText(kTextImportSongs)));
  QString wait = Text(app_.LangText(kTextProcessing));
  // The stored text breaks its lines with a carriage return and a line feed; the label needs only
  // the line feed.
  wait.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  LabelWait->setText(wait);
  CmdSearchFilter->setText(Text(app_.LangText(kTextFilterOnTheField)));
  CmdSearchFilter->setToolTip(Text(app_.LangText(kTextFilterOnTheField)) + QStringLiteral(" (CTRL + F3)"));
}
