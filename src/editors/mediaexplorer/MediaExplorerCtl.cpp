// The media explorer's controls, its start, its showing in the main window, the file types, the
// font size and the keys. User-interface thread.
#include "editors/mediaexplorer/MediaExplorerCtl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/App.h"
#include "app/FolderWalk.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "editors/mediaexplorer/MediaRows.h"
#include "mainwindow/FolderTree.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MouseAdvanced.h"
#include "mainwindow/Twips.h"
#include "mainwindow/vbkFlat.h"
#include "platform/Dialogs.h"

namespace {

// Builds the explorer's widgets in code, wires their signals to the handler methods, and turns
// clicks, folder changes and keys into listings or actions on the selected file. The constructor
// makes the parts, sets this object as their event filter and then starts the first listing.
// Folder and file-type changes end in ScanFolder, which reads dir1Path_ and filePattern; a move in
// the grid refreshes selectedPath_, which playing uses. The initialised flag holds listings back
// until the start-up state is complete. FOCAL returns the focus to the grid, where Enter, Space
// and type-ahead work.
constexpr int kTextBookSong = 52;
constexpr int kTextIncreaseFont = 104;
constexpr int kTextDecreaseFont = 105;
constexpr int kTextInfo = 117;
constexpr int kTextUnitNotAvailable = 123;
constexpr int kTextImportToDatabase = 147;
constexpr int kTextDefault = 237;
constexpr int kTextBrowseForFolder = 238;
constexpr int kTextScanSubFolders = 486;
constexpr int kTextFileName = 487;
constexpr int kTextFilePath = 488;
constexpr int kTextFavorites = 535;
constexpr int kTextAddFavorite = 536;
constexpr int kTextRemoveFavorite = 537;

// The design's sizes, in twips.
constexpr int kPanelWidthTwips = 3825;
// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel: 5160 give 344 pixels here,
// and the panel's 3825 give 255.
constexpr int kControlHeightTwips = 5160;
constexpr int kNameColumnPixels = 300;

constexpr int kDesignFontPoints = 9;
// The limits are compared with the size before a step is taken, not after it. From the design's 9
// points the sizes are therefore the odd numbers from 7 to 21.
constexpr int kSmallestFontPoints = 8;
constexpr int kLargestFontPoints = 20;
constexpr int kFontStep = 2;

// The wildcard carries its own closing semicolon, so the checked types can be joined by plain
// appending.
struct FileType {
  const char* caption;
  const char* wildcard;
};
// An entry's index is also its check box's index in Check_TipoFile and its place in the grid of
// boxes. A new type needs kTypeCount raised with it.
constexpr FileType kTypes[MediaExplorerCtl::kTypeCount] = {
    {"MID", "*.mid;"}, {"KAR", "*.kar;"}, {"MP3", "*.mp3;"}, {"WAV", "*.wav;"}, {"MPG", "*.mpg;"},
    {"AVI", "*.avi;"}, {"TXT", "*.txt;"}, {"FLV", "*.flv;"}, {"MP4", "*.mp4;"}, {"RTF", "*.rtf;"},
    {"JPG", "*.jpg;"}, {"BMP", "*.bmp;"}, {"GIF", "*.gif;"},
};

// Reads the bytes as UTF-8, which suits the language texts. Paths shown to the user go through
// foldertree::Shown instead.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// Hands back the same pointer with its own type, so a widget can be made, named and stored in its
// member in one expression.
template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// The parent given here owns the button; the members keep plain pointers and delete nothing.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  return Named(new QPushButton(caption, parent), QString::fromLatin1(name));
}

}  // namespace

// The order matters: the parts must exist before the filter is put on them, because eventFilter
// reads Flex_Media at every event, and before the start, which fills and lists into them.
MediaExplorerCtl::MediaExplorerCtl(App& app, Mainw& main) : QWidget(&main), app_(app), main_(main) {
  setObjectName(QStringLiteral("MediaExplorerCtl"));
  // Its own light face and dark text: the main window it lies on is black.
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor(212, 208, 200));
  face.setColor(QPalette::WindowText, Qt::black);
  setPalette(face);
  setAutoFillBackground(true);
  BuildControls();
  resize(main.width(), PixelsY(*this, kControlHeightTwips));
  // Every part's keys are seen here first, as the control's own key-down sees them.
  for (QWidget* part : findChildren<QWidget*>()) part->installEventFilter(this);
  Flex_Media->horizontalHeader()->viewport()->installEventFilter(this);
  UserControl_Initialize();
}

// The walk's callbacks and the wheel hook's function both hold this object, so both must be gone
// before it is. StopWalk waits for the thread to end. The hook is taken off only when it is on
// this grid, so that another grid's hook stays.
MediaExplorerCtl::~MediaExplorerCtl() {
  StopWalk();
  if (MouseAdvanced::HookedGrid() == Flex_Media) MouseAdvanced::UnhookWheel();
}

// Both left panels are stacked in one column of fixed width and only one shows at a time; the grid
// panel takes the remaining width.
void MediaExplorerCtl::BuildControls() {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(3);
  auto* panels = new QWidget(this);
  panels->setFixedWidth(PixelsX(*this, kPanelWidthTwips));
  auto* stack = new QVBoxLayout(panels);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(BuildBrowsePanel());
  stack->addWidget(BuildShortcutPanel());
  row->addWidget(panels);
  row->addWidget(BuildGridPanel(), 1);
  // Lies outside the layout, so its place is set by hand here and again in resizeEvent. Being made
  // last, it is above the panels.
  LineUp = Named(new QFrame(this), QStringLiteral("LineUp"));
  LineUp->setFrameShape(QFrame::HLine);
  LineUp->setGeometry(0, 0, width(), 1);
}

QWidget* MediaExplorerCtl::BuildBrowsePanel() {
  // Made without a parent; the layout in BuildControls hands it to the panel, which then owns it.
  Frame1 = Named(new QGroupBox(QStringLiteral("Media Explorer")), QStringLiteral("Frame1"));
  auto* box = new QVBoxLayout(Frame1);
  box->setContentsMargins(3, 3, 3, 3);
  box->setSpacing(2);
  CmdFixedPerc = Named(new vbkFlat(Frame1), QStringLiteral("CmdFixedPerc"));
  CmdFixedPerc->setMinimumHeight(20);
  connect(CmdFixedPerc, &vbkFlat::OnClick, this, &MediaExplorerCtl::CmdFixedPerc_OnClick);
  box->addWidget(CmdFixedPerc);

  auto* drives = new QHBoxLayout;
  LabelDrive = Named(new QLabel(QStringLiteral("Drive"), Frame1), QStringLiteral("LabelDrive"));
  Drive1 = Named(new QComboBox(Frame1), QStringLiteral("Drive1"));
  foldertree::FillDrives(*Drive1);
  // The activated signal comes only from a choice by the user, so refilling the list in code does
  // not come back into Drive1_Change. It also comes when the same drive is chosen again, which
  // leads back to that drive's root.
  connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
  Button1 = Button(Frame1, "Button1", QStringLiteral("\u21bb"));
  Button1->setToolTip(QStringLiteral("Drive refresh"));
  connect(Button1, &QPushButton::clicked, this, &MediaExplorerCtl::Button1_Click);
  drives->addWidget(LabelDrive);
  drives->addWidget(Drive1, 1);
  drives->addWidget(Button1);
  box->addLayout(drives);

  auto* favourites = new QHBoxLayout;
  CmdFav = Button(Frame1, "CmdFav", QStringLiteral("Favorites"));
  CmdAddFav = Button(Frame1, "CmdAddFav", QStringLiteral("+"));
  CmdDelFav = Button(Frame1, "CmdDelFav", QStringLiteral("-"));
  connect(CmdFav, &QPushButton::clicked, this, &MediaExplorerCtl::CmdFav_Click);
  connect(CmdAddFav, &QPushButton::clicked, this, &MediaExplorerCtl::CmdAddFav_Click);
  connect(CmdDelFav, &QPushButton::clicked, this, &MediaExplorerCtl::CmdDelFav_Click);
  favourites->addWidget(CmdFav, 1);
  favourites->addWidget(CmdAddFav);
  favourites->addWidget(CmdDelFav);
  box->addLayout(favourites);

  // Read folder by folder as the user opens them, on this thread.
  Dir1 = Named(new QTreeWidget(Frame1), QStringLiteral("Dir1"));
  Dir1->setHeaderHidden(true);
  Dir1->setColumnCount(1);
  // The root goes in before the signals are connected, so adding it cannot call Dir1_Change while
  // the grid and its labels are still to be made.
  foldertree::AddRoot(*Dir1);
  connect(Dir1, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) { foldertree::Fill(*item); });
  connect(Dir1, &QTreeWidget::currentItemChanged, this, [this] { Dir1_Change(); });
  box->addWidget(Dir1, 1);

  auto* types = new QGridLayout;
  types->setSpacing(0);
  for (int i = 0; i < kTypeCount; ++i) {
    QCheckBox*& check = Check_TipoFile[size_t(i)];
    check = Named(new QCheckBox(QString::fromLatin1(kTypes[i].caption), Frame1), QStringLiteral("Check_TipoFile%1").arg(i));
    // Uses clicked and not toggled: ApplySavedPattern sets the boxes in code, and each would
    // otherwise rebuild the pattern and overwrite the saved one halfway.
    connect(check, &QCheckBox::clicked, this, &MediaExplorerCtl::Check_TipoFile_Click);
    // Four boxes to a row: AVI, index 5, lands in row 1, column 1, and GIF, index 12, alone in row
    // 3.
    types->addWidget(check, i / 4, i % 4);
  }
  box->addLayout(types);
  return Frame1;
}

// Makes the twelve shortcuts as two columns with the same six captions; the number passed to
// ShortcutClick is what tells the two columns apart.
QWidget* MediaExplorerCtl::BuildShortcutPanel() {
  Frame2 = Named(new QGroupBox, QStringLiteral("Frame2"));
  auto* grid = new QGridLayout(Frame2);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  CmdNormal = Named(new vbkFlat(Frame2), QStringLiteral("CmdNormal"));
  CmdNormal->setMinimumHeight(20);
  connect(CmdNormal, &vbkFlat::OnClick, this, &MediaExplorerCtl::CmdNormal_OnClick);
  grid->addWidget(CmdNormal, 0, 0, 1, 2);
  LabelSearch = Named(new QLabel(QStringLiteral("Search"), Frame2), QStringLiteral("LabelSearch"));
  LabelOpenWindow = Named(new QLabel(QStringLiteral("Open Window"), Frame2), QStringLiteral("LabelOpenWindow"));
  grid->addWidget(LabelSearch, 1, 0);
  grid->addWidget(LabelOpenWindow, 1, 1);
  // The design's numbers: 1 to 4, 9 and 10 list in the grid, 5 to 8, 11 and 12 open a window.
  constexpr const char* kCaptions[] = {"\\EXPORTED SONGS", "\\SIAE", "\\STORE", "\\USER", "Desktop", "Documents"};
  constexpr int kGroups[2][6] = {{1, 2, 3, 4, 9, 10}, {5, 6, 7, 8, 11, 12}};
  for (int group = 0; group < 2; ++group) {
    for (int n = 0; n < 6; ++n) {
      const int number = kGroups[group][n];
      // Numbers count from 1 and the array from 0. The fifth button of the first column has number
      // 9, is stored at index 8 and is captioned "Desktop"; its neighbour is number 11 at index
      // 10.
      vbkFlat*& button = Shortcuts[size_t(number - 1)];
      button = Named(new vbkFlat(Frame2), QStringLiteral("vbkFlat%1").arg(number));
      // Two columns in the panel's width: the captions take a point less.
      QFont small = button->lbCaption()->font();
      small.setPointSize(small.pointSize() - 1);
      button->lbCaption()->setFont(small);
      button->SetCaption(QString::fromLatin1(kCaptions[n]));
      button->setMinimumHeight(20);
      // The number is captured by value, because the loop's variable is gone by the time of a
      // click.
      connect(button, &vbkFlat::OnClick, this, [this, number] { ShortcutClick(number); });
      grid->addWidget(button, n + 2, group);
    }
  }
  // The buttons fill rows 2 to 7; the stretch below them takes the spare height and keeps them
  // together at the top.
  grid->setRowStretch(8, 1);
  // An explicit hide lasts when the parent is shown later; without it both panels would appear in
  // the column together.
  Frame2->hide();
  return Frame2;
}

// Makes the list with its search row above and its action row below. The model is made before the
// view is wired, since the signals used depend on it.
QWidget* MediaExplorerCtl::BuildGridPanel() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);

  auto* top = new QHBoxLayout;
  Check_ScanSubDir = Button(panel, "Check_ScanSubDir", QStringLiteral("Scan Sub-Folders"));
  Check_ScanSubDir->setCheckable(true);
  // The listing starts when the mouse button comes up on the toggle; the key does the same.
  connect(Check_ScanSubDir, &QPushButton::released, this, &MediaExplorerCtl::Check_ScanSubDir_MouseUp);
  CmdStopScan = Button(panel, "CmdStopScan", QStringLiteral("Stop"));
  // Down, not up: a press must reach the walk at once.
  connect(CmdStopScan, &QPushButton::pressed, this, &MediaExplorerCtl::CmdStopScan_MouseDown);
  LabelTotal = Named(new QLabel(panel), QStringLiteral("LabelTotal"));
  LabelTotal->setMinimumWidth(90);
  titoloRic = Named(new QLineEdit(panel), QStringLiteral("titoloRic"));
  titoloRic->setStyleSheet(QStringLiteral("background: rgb(128, 128, 128); color: white;"));
  CmdFindNext = Button(panel, "CmdFindNext", QStringLiteral(">>"));
  CmdFindNext->setToolTip(QStringLiteral("Find Next (F3)"));
  connect(CmdFindNext, &QPushButton::clicked, this, &MediaExplorerCtl::CmdFindNext_Click);
  cmdFont[0] = Button(panel, "cmdFont0", QStringLiteral("A/a"));
  cmdFont[1] = Button(panel, "cmdFont1", QStringLiteral("a/A"));
  for (int i = 0; i < 2; ++i) connect(cmdFont[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdFont_Click(i); });
  LabelAnalize = Named(new QLabel(panel), QStringLiteral("LabelAnalize"));
  top->addWidget(Check_ScanSubDir);
  top->addWidget(CmdStopScan);
  top->addWidget(LabelTotal);
  top->addWidget(titoloRic, 1);
  top->addWidget(CmdFindNext);
  top->addWidget(cmdFont[0]);
  top->addWidget(cmdFont[1]);
  top->addWidget(LabelAnalize, 1);
  column->addLayout(top);

  rows_ = new MediaRows(this);
  Flex_Media = Named(new QTableView(panel), QStringLiteral("Flex_Media"));
  // The view does not own its model; rows_ belongs to this control.
  Flex_Media->setModel(rows_);
  Flex_Media->verticalHeader()->hide();
  Flex_Media->setSelectionBehavior(QAbstractItemView::SelectRows);
  Flex_Media->setSelectionMode(QAbstractItemView::SingleSelection);
  Flex_Media->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Flex_Media->setWordWrap(false);
  Flex_Media->horizontalHeader()->setStretchLastSection(true);
  Flex_Media->horizontalHeader()->setSectionsClickable(false);
  Flex_Media->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QFont font(QStringLiteral("Calibri"));
  font.setPointSize(kDesignFontPoints);
  Flex_Media->setFont(font);
  QFont header(QStringLiteral("Arial"));
  header.setPointSizeF(8.25);
  header.setBold(true);
  Flex_Media->horizontalHeader()->setFont(header);
  connect(Flex_Media, &QAbstractItemView::doubleClicked, this, &MediaExplorerCtl::Flex_Media_DblClick);
  // Must follow setModel, which gives the view a new selection model; a connection made earlier
  // would be to nothing.
  connect(Flex_Media->selectionModel(), &QItemSelectionModel::currentChanged, this, &MediaExplorerCtl::Flex_Media_EnterCell);
  column->addWidget(Flex_Media, 1);

  auto* bottom = new QHBoxLayout;
  Discard = Button(panel, "Discard", QStringLiteral("Discard"));
  ButtonToF10 = Button(panel, "ButtonToF10", QStringLiteral("ADD to F10"));
  ButtonToF10->setToolTip(QStringLiteral("Aggiungi a F10"));
  CmdImport = Button(panel, "CmdImport", QStringLiteral("Import"));
  cmdPrenota = Button(panel, "cmdPrenota", QStringLiteral("Book"));
  connect(Discard, &QPushButton::clicked, this, &MediaExplorerCtl::Discard_Click);
  connect(ButtonToF10, &QPushButton::clicked, this, &MediaExplorerCtl::ButtonToF10_Click);
  connect(CmdImport, &QPushButton::clicked, this, &MediaExplorerCtl::CmdImport_Click);
  connect(cmdPrenota, &QPushButton::clicked, this, &MediaExplorerCtl::BookSelectedFile);
  LabelPerc = Named(new QLabel(QStringLiteral("-"), panel), QStringLiteral("LabelPerc"));
  for (QPushButton* b : {Discard, ButtonToF10, CmdImport, cmdPrenota}) bottom->addWidget(b);
  bottom->addWidget(LabelPerc, 1);
  column->addLayout(bottom);
  return panel;
}

// Replaces captions and tool tips that the build functions left blank or in English. Controls not
// named here keep the text they were built with.
void MediaExplorerCtl::LocalizeControls() {
  const auto text = [this](int n) { return Text(app_.LangText(n)); };
  CmdFixedPerc->SetCaption(text(kTextDefault));
  CmdNormal->SetCaption(text(kTextBrowseForFolder));
  CmdImport->setToolTip(text(kTextImportToDatabase));
  cmdPrenota->setToolTip(text(kTextBookSong));
  Check_ScanSubDir->setText(text(kTextScanSubFolders));
  CmdAddFav->setToolTip(text(kTextAddFavorite));
  CmdFav->setText(text(kTextFavorites));
  CmdFav->setToolTip(text(kTextFavorites));
  CmdDelFav->setToolTip(text(kTextRemoveFavorite));
  cmdFont[0]->setToolTip(text(kTextDecreaseFont));
  cmdFont[1]->setToolTip(text(kTextIncreaseFont));
}

// Brings the saved types and the start folder into place while initialised is still false, so
// neither starts a listing of its own; the one call at the end then lists once with both.
void MediaExplorerCtl::UserControl_Initialize() {
  LocalizeControls();
  rows_->SetHeaders(Text(app_.LangText(kTextFileName)), Text(app_.LangText(kTextFilePath)));
  ApplySavedPattern();
  // The folder list starts where the program runs; the pattern's first build lists it.
  SetDir1Path(QDir::currentPath().toStdString());
  // From here on a change of folder or type lists at once. Setting it before SetDir1Path would
  // start a listing with an empty filePattern and then a second one.
  initialised = true;
  Check_TipoFile_Click();
}

// Only checks boxes and never clears one, so it relies on the boxes being freshly made.
void MediaExplorerCtl::ApplySavedPattern() {
  const std::string& saved = app_.settings().Mediapatt;
  for (int i = 0; i < kTypeCount; ++i) {
    std::string wildcard = kTypes[i].wildcard;
    // The semicolon is dropped before searching, so a type is also found at the end of a saved
    // text that lacks the last one.
    wildcard.pop_back();
    if (saved.find(wildcard) != std::string::npos) Check_TipoFile[size_t(i)]->setChecked(true);
  }
}

// Rebuilds the pattern from all the boxes, saves it and lists the folder again without subfolders.
// With MID and MP3 checked, "*.mid;*.mp3;" goes to the settings and "*.mid;*.mp3" to filePattern.
void MediaExplorerCtl::Check_TipoFile_Click() {
  if (!initialised) return;
  std::string pattern;
  for (int i = 0; i < kTypeCount; ++i)
    if (Check_TipoFile[size_t(i)]->isChecked()) pattern += kTypes[i].wildcard;
  app_.settings().Mediapatt = pattern;
  // A word without a wildcard: it matches no media file.
  if (pattern.empty()) pattern = "NONSELNIENTE";
  // Takes off the last semicolon; the word for an empty choice loses its last letter instead,
  // which makes no difference to it.
  pattern.pop_back();
  filePattern = pattern;
  Check_ScanSubDir->setChecked(false);
  ScanFolder(false);
}

// ---- Showing in the main window ----

// The toolkit's show and hide of the control itself; a minimised window shows and hides
// nothing of it.
bool MediaExplorerCtl::event(QEvent* event) {
  // The handlers run before the base class gets the event, and the event is still passed on to it.
  if (event->type() == QEvent::ShowToParent) UserControl_Show();
  if (event->type() == QEvent::HideToParent) UserControl_Hide();
  return QWidget::event(event);
}

// Makes room in the main window, resets the left side to the folder panel and shares out the
// column widths. It changes the main window's parts directly, so those parts must exist before the
// explorer is first shown.
void MediaExplorerCtl::UserControl_Show() {
  ViewFlags& view = app_.viewFlags();
  // The two flags are set together here and cleared together in UserControl_Hide, so they stay
  // equal.
  view.explorerShown = main_.Panels.MediaExplorerShown = true;
  main_.Move_barraAccordi();
  main_.FrameList->hide();
  main_.ImageCDG->resize(main_.ImageCDG->width(), std::max(0, main_.height() - height()));
  main_.antvideo->lower();
  Frame2->hide();
  Frame1->show();
  main_.MelodyBarPICALL->hide();
  const int gridWidth = std::max(0, main_.width() - Frame1->width() - 3);
  Flex_Media->setColumnWidth(0, kNameColumnPixels);
  // In a main window 1200 pixels wide with a Frame1 of 255, the grid counts as 942 and the path
  // column gets 642. The lower bound of 0 covers a window narrower than the name column.
  Flex_Media->setColumnWidth(1, std::max(0, gridWidth - kNameColumnPixels));
  Check_ScanSubDir->setChecked(false);
  // A list with several rows is kept as it was. One row may be just the empty one, so the folder
  // is then read again.
  if (rows_->Count() > 1) FOCAL();
  else ScanFolder(false);
}

// Only the flags change: what UserControl_Show hid or resized is not put back here, and a running
// listing goes on.
void MediaExplorerCtl::UserControl_Hide() {
  ViewFlags& view = app_.viewFlags();
  view.explorerShown = main_.Panels.MediaExplorerShown = false;
}

void MediaExplorerCtl::resizeEvent(QResizeEvent* event) {
  LineUp->setGeometry(0, 0, width(), 1);
  QWidget::resizeEvent(event);
}

// ---- Drives and folders ----

void MediaExplorerCtl::Drive1_Change() {
  // Taken before the refill, which may replace the entries and with them the current one.
  const QString root = Drive1->currentData().toString();
  foldertree::FillDrives(*Drive1);
  // The drive may have gone since the list was filled. The folder and its listing then stay as
  // they were, and the list is filled once more after the message.
  if (!foldertree::DriveReady(root)) {
    app_.dialogs().Info(app_.LangText(kTextInfo), app_.LangText(kTextUnitNotAvailable));
    foldertree::FillDrives(*Drive1);
    return;
  }
  SetDir1Path(root.toStdString());
  FOCAL();
}

void MediaExplorerCtl::Button1_Click() { foldertree::FillDrives(*Drive1); }

std::string MediaExplorerCtl::Dir1Path() const { return dir1Path_; }

// Selecting the item is what lists the folder, through Dir1_Change. When the path cannot be
// reached, the current folder and the list are left alone.
bool MediaExplorerCtl::SetDir1Path(const std::string& path) {
  QTreeWidgetItem* item = foldertree::Reach(*Dir1, path);
  if (!item) return false;
  // Setting the current item again sends no signal, so the listing is asked for directly; choosing
  // the shown folder thus refreshes it.
  if (Dir1->currentItem() == item) Dir1_Change();
  else Dir1->setCurrentItem(item);
  Dir1->scrollToItem(item);
  return true;
}

void MediaExplorerCtl::Dir1_Change() {
  const QTreeWidgetItem* item = Dir1->currentItem();
  if (!item) return;
  // Kept even before the start is complete, since the first listing reads its folder from here.
  dir1Path_ = foldertree::PathOf(*item);
  if (!initialised) return;
  Check_ScanSubDir->setChecked(false);
  ScanFolder(false);
}

// A click on the pressed toggle would release it, so it is pressed again in code, and the tree is
// listed anew each time.
void MediaExplorerCtl::Check_ScanSubDir_MouseUp() {
  // The toggle shows pressed for a listing with subfolders.
  Check_ScanSubDir->setChecked(true);
  ScanFolder(true);
}

void MediaExplorerCtl::CmdStopScan_MouseDown() {
  // Only raises the flag that the walk was given; the rows found so far are trimmed, sorted and
  // counted when the walk reports its end.
  app_.utility().scanFlags().stopScan = true;
  // ScanFolder turned the grid's painting off for the time of the listing.
  Flex_Media->setUpdatesEnabled(true);
  FOCAL();
}

void MediaExplorerCtl::CmdFixedPerc_OnClick() {
  Frame2->show();
  Frame1->hide();
}

void MediaExplorerCtl::CmdNormal_OnClick() {
  Frame1->show();
  Frame2->hide();
}

void MediaExplorerCtl::cmdFont_Click(int index) {
  QFont font = Flex_Media->font();
  const int points = font.pointSize();
  if (index == 0 && points > kSmallestFontPoints) font.setPointSize(points - kFontStep);
  if (index == 1 && points < kLargestFontPoints) font.setPointSize(points + kFontStep);
  Flex_Media->setFont(font);
  FOCAL();
}

// ---- Keys and the mouse ----

bool MediaExplorerCtl::eventFilter(QObject* watched, QEvent* event) {
  QHeaderView* header = Flex_Media->horizontalHeader();
  if (watched == header->viewport()) {
    // A click on the header row selects the first file; a double-click there plays nothing.
    if (event->type() == QEvent::MouseButtonPress) {
      Flex_Media_Click();
      return true;
    }
    return event->type() == QEvent::MouseButtonDblClick;
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      if (PreviewKey(watched, key.key(), key.modifiers())) return true;
      if (watched == Flex_Media) return Flex_Media_KeyDown(key.key(), key.modifiers());
      // The search ends with the focus on the grid, so a second Enter plays the file that was
      // found.
      if (watched == titoloRic && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        Search();
        return true;
      }
      break;
    }
    case QEvent::FocusIn:
      if (watched == titoloRic) {
        titoloRic->setStyleSheet(QStringLiteral("background: black; color: white;"));
        findBoxFocused = true;
      } else if (watched == Flex_Media) {
        // The wheel is hooked only while the grid has the focus.
        MouseAdvanced::HookWheel(Flex_Media, [this](int32_t, int32_t rotation, int32_t, int32_t) { SCROLL_FLEX(rotation); });
      }
      break;
    case QEvent::FocusOut:
      if (watched == titoloRic) {
        titoloRic->setStyleSheet(QStringLiteral("background: rgb(128, 128, 128); color: white;"));
        findBoxFocused = false;
      } else if (watched == Flex_Media && MouseAdvanced::HookedGrid() == Flex_Media) {
        MouseAdvanced::UnhookWheel();
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// F3 finds the next name from any part; Backspace outside the find box goes into it, its text
// selected, so typing replaces it.
bool MediaExplorerCtl::PreviewKey(QObject* watched, int key, Qt::KeyboardModifiers) {
  // A key that a part does not use goes on to its parents, which are filtered too. Only the part
  // with the focus counts, so one press is not handled twice.
  if (watched != focusWidget()) return false;
  if (key == Qt::Key_F3) {
    CmdFindNext_Click();
    return true;
  }
  // Inside the find box Backspace must still delete a character, hence the flag kept by the focus
  // events.
  if (key == Qt::Key_Backspace && !findBoxFocused) {
    titoloRic->setFocus();
    titoloRic->setSelection(0, 32);
    return true;
  }
  return false;
}

// Enter plays, Space books, and a letter or digit without modifiers goes to the next name starting
// with it. False leaves the key to the grid, such as the arrows.
bool MediaExplorerCtl::Flex_Media_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    PlayFileByType(selectedPath_);
    return true;
  }
  if (key == Qt::Key_Space) {
    BookSelectedFile();
    FOCAL();
    return true;
  }
  const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  if (plain && ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))) {
    FindAndShow(QString(QChar(key)), false);
    return true;
  }
  // Ctrl+Alt keys go on to the main window's shortcuts, which see every key of its controls
  // before them; the window's other shortcuts stand aside while the explorer shows.
  return false;
}

void MediaExplorerCtl::Flex_Media_Click() { SelectRow(0); }

void MediaExplorerCtl::Flex_Media_DblClick() { PlayFileByType(selectedPath_); }

// Keeps selectedPath_ and the label in step with the current row. ListingEnded and FindAndShow
// also call it directly, because a model reset or an unchanged row sends no currentChanged.
void MediaExplorerCtl::Flex_Media_EnterCell() {
  if (inEnterCell) return;
  inEnterCell = true;
  const int row = CurrentRow();
  // CurrentRow is -1 when no cell is current, and the list's empty row has an empty path; both
  // leave selectedPath_ empty.
  selectedPath_ = row >= 0 && row < rows_->Count() ? rows_->At(row).path : std::string();
  LabelPerc->setText(foldertree::Shown(selectedPath_));
  inEnterCell = false;
}

// ---- Public members ----

void MediaExplorerCtl::FOCAL() { Flex_Media->setFocus(); }

void MediaExplorerCtl::Search() { CmdFindNext_Click(); }

void MediaExplorerCtl::InserisciInF10Media() { ButtonToF10_Click(); }

// Only the sign of the turn counts: 120 and 240 both move five lines with direction 0, and -120
// five lines with direction 1.
void MediaExplorerCtl::SCROLL_FLEX(int32_t rotation) {
  if (rotation == 0) return;
  Utility::ScrollControlLines(Flex_Media, rotation > 0 ? 0 : 1, 5);
}
