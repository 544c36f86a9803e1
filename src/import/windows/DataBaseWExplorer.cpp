// The database window's explorer panel: a drive list, a folder tree and the files of the folder
// shown by type, or the folders below it after a scan, handed to the import window as chosen
// files or as folders. User-interface thread; the scan walks on a thread of its own.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/App.h"
#include "app/FolderWalk.h"
#include "app/SpecialFolders.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/WidgetNames.h"
#include "import/windows/DataBaseF.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/FolderTree.h"
#include "platform/Dialogs.h"
#include "mainwindow/Twips.h"

namespace {

using dbwidgets::Text;

using foldertree::BytesOf;
using foldertree::kBytesRole;
using foldertree::Shown;

// The text is only the shown form of the name. The original bytes travel in kBytesRole, and the
// import reads those back, so a name that does not display exactly still leads to its file.
QListWidgetItem* ListEntry(const std::string& bytes) {
  auto* item = new QListWidgetItem(Shown(bytes));
  item->setData(kBytesRole, QByteArray::fromStdString(bytes));
  return item;
}

constexpr int kTextInfo = 117;
constexpr int kTextUnitNotAvailable = 123;
constexpr int kTextSelectOneSong = 142;
constexpr int kTextImport = 152;
constexpr int kTextAll = 164;
constexpr int kTextScanSubFolders = 486;
constexpr int kTextFoldersSubFolders = 491;
constexpr int kTextMaximize = 492;
constexpr int kTextMinimize = 493;

// Widths of the narrow panel and of its lists, and what the lists leave of a wide one.
constexpr int kNarrowPanelTwips = 3465;
// 90 twips less than the panel, the same margin that kWideListMarginTwips leaves when the panel is
// wide.
constexpr int kNarrowListTwips = 3375;
constexpr int kWideListMarginTwips = 90;
constexpr int kPanelBottomMarginTwips = 300;
// Pixels a push button needs beside its caption.
constexpr int kNarrowButtonPadding = 12;

// Each pattern ends in a semicolon so that the checked ones can simply be joined;
// Check_TipoFile_Click cuts the last one off.
struct FileType {
  const char* caption;
  const char* pattern;
  bool checked;
};
// The position here is also the index into Check_TipoFile, the number in the check box's object
// name and its place in the grid, so reordering moves all three.
constexpr FileType kFileTypes[DataBaseW::kFileTypeCount] = {
    {"MID", "*.mid;", true}, {"KAR", "*.kar;", true}, {"MP3", "*.mp3;", true},
    {"WAV", "*.wav;", true}, {"MPG", "*.mpg;", true}, {"AVI", "*.avi;", true},
    {"TXT", "*.txt;", false}, {"FLV", "*.flv;", true}, {"MP4", "*.mp4;", true},
};

}  // namespace

void DataBaseW::BuildExplorer() {
  Frame1 = new QGroupBox(QStringLiteral("Explorer"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  // Widened, it covers the grid: nothing of the grid may show through.
  Frame1->setAutoFillBackground(true);
  auto* box = new QVBoxLayout(Frame1);
  box->setContentsMargins(2, 2, 2, 2);

  Drive1 = new QComboBox(Frame1);
  Drive1->setObjectName(QStringLiteral("Drive1"));
  RefreshDrives();
  // The activated signal comes only from a choice by the user, so the refill of the box inside
  // Drive1_Change does not call it again.
  connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
  box->addWidget(Drive1);

  // Read folder by folder as the user opens them, on this thread: no watcher, no thread.
  Dir1 = new QTreeWidget(Frame1);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setHeaderHidden(true);
  Dir1->setColumnCount(1);
  foldertree::AddRoot(*Dir1);
  connect(Dir1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillFolderItem(item); });
  connect(Dir1, &QTreeWidget::currentItemChanged, this, [this] { Dir1_Change(); });
  box->addWidget(Dir1, 1);

  File1 = new QListWidget(Frame1);
  File1->setObjectName(QStringLiteral("File1"));
  FolderList = new QListWidget(Frame1);
  FolderList->setObjectName(QStringLiteral("FolderList"));
  // Both lists share one place in the layout. At most one is shown at a time, and a hidden one
  // takes no room.
  for (QListWidget* list : {File1, FolderList}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    box->addWidget(list, 2);
  }
  FolderList->hide();
  connect(File1, &QWidget::customContextMenuRequested, this, [this] { File1_MouseDown(Qt::RightButton); });
  connect(FolderList, &QWidget::customContextMenuRequested, this, [this] { FolderList_MouseDown(Qt::RightButton); });
  connect(FolderList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { FolderList_Click(item); });

  LabelWarning = new QLabel(Frame1);
  LabelWarning->setObjectName(QStringLiteral("LabelWarning"));
  LabelWarning->setWordWrap(true);
  box->addWidget(LabelWarning);

  auto* types = new QGridLayout;
  for (int i = 0; i < kFileTypeCount; ++i) {
    Check_TipoFile[size_t(i)] = new QCheckBox(QString::fromLatin1(kFileTypes[i].caption), Frame1);
    Check_TipoFile[size_t(i)]->setObjectName(QStringLiteral("Check_TipoFile%1").arg(i));
    Check_TipoFile[size_t(i)]->setChecked(kFileTypes[i].checked);
    // Connected after the initial setChecked: the handler reads all the boxes, and the later ones
    // do not exist yet while this loop runs.
    connect(Check_TipoFile[size_t(i)], &QCheckBox::toggled, this, [this] { Check_TipoFile_Click(); });
    // Three boxes to a row: index 7, FLV, lands in row 2, column 1, counted from zero.
    types->addWidget(Check_TipoFile[size_t(i)], i / 3, i % 3);
  }
  // Column 3 holds nothing and takes the spare width, which keeps the boxes together on the left
  // when the panel is widened.
  types->setColumnStretch(3, 1);
  box->addLayout(types);

  const auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, Frame1);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  CmdexpRid = button("CmdexpRid", QStringLiteral("Maximize >>>"));
  connect(CmdexpRid, &QPushButton::clicked, this, &DataBaseW::CmdexpRid_Click);
  expRidRow_ = new QHBoxLayout;
  expRidRow_->addWidget(CmdexpRid);
  expRidRow_->addStretch(1);
  box->addLayout(expRidRow_);

  CmdImport = button("CmdImport", QStringLiteral("Import"));
  CmdSelAllFile = button("CmdSelAllFile", QStringLiteral("All"));
  CmdDesktop = button("CmdDesktop", QString());
  CmdDocuments = button("CmdDocuments", QString());
  Check_ScanSubDir = button("Check_ScanSubDir", QStringLiteral("Folders/Sub-folders"));
  Check_ScanSubDir->setToolTip(QStringLiteral("Scan Sub-Folders"));
  Check_ScanSubDir->setCheckable(true);
  CMDSTOPScan = button("CMDSTOPScan", QStringLiteral("Stop"));
  // A window that shows these two gets the folder mode; this one never does.
  Check_ScanSubDir->hide();
  CMDSTOPScan->hide();
  connect(CmdImport, &QPushButton::clicked, this, &DataBaseW::CmdImport_Click);
  connect(CmdSelAllFile, &QPushButton::clicked, this, &DataBaseW::CmdSelAllFile_Click);
  connect(CmdDesktop, &QPushButton::clicked, this, &DataBaseW::CmdDesktop_Click);
  connect(CmdDocuments, &QPushButton::clicked, this, &DataBaseW::CmdDocuments_Click);
  connect(Check_ScanSubDir, &QPushButton::clicked, this, &DataBaseW::Check_ScanSubDir_Click);
  connect(CMDSTOPScan, &QPushButton::clicked, this, &DataBaseW::CMDSTOPScan_Click);
  Label8 = new ClickLabel(QStringLiteral("Desktop"), Frame1);
  Label8->setObjectName(QStringLiteral("Label8"));
  Label12 = new ClickLabel(QStringLiteral("Docs"), Frame1);
  Label12->setObjectName(QStringLiteral("Label12"));
  connect(Label8, &ClickLabel::clicked, this, &DataBaseW::Label8_Click);
  connect(Label12, &ClickLabel::clicked, this, &DataBaseW::Label12_Click);
  // In the narrow panel these give up width, down to what their own captions need: the import
  // button's caption needs its full width in some languages.
  for (QPushButton* b : {CmdSelAllFile, CmdDesktop, CmdDocuments}) {
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The desktop and documents buttons have no caption, so they may shrink to the padding of 12
    // pixels alone.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + kNarrowButtonPadding);
  }
  auto* buttons = new QGridLayout;
  buttons->addWidget(CmdImport, 0, 0);
  buttons->addWidget(CmdSelAllFile, 0, 1);
  buttons->addWidget(CmdDesktop, 0, 2);
  buttons->addWidget(CmdDocuments, 0, 3);
  buttons->addWidget(Check_ScanSubDir, 0, 4);
  buttons->addWidget(CMDSTOPScan, 0, 5);
  buttons->addWidget(Label8, 1, 2, Qt::AlignHCenter);
  buttons->addWidget(Label12, 1, 3, Qt::AlignHCenter);
  buttons->setColumnStretch(6, 1);
  box->addLayout(buttons);

  explorerSpace_ = new QWidget(this);
  explorerSpace_->setObjectName(QStringLiteral("ExplorerSpace"));
  // Fixed at the narrow width; CmdexpRid_Click widens the panel and its lists but leaves this
  // widget as it is.
  explorerSpace_->setFixedWidth(PixelsX(*this, kNarrowPanelTwips));
  SetExplorerListWidth(PixelsX(*this, kNarrowListTwips));
  // Sets the file pattern before the first folder is chosen. SetDir1Path then makes the home
  // folder current, and that fills the file list with this pattern.
  Check_TipoFile_Click();
  SetDir1Path(QDir::homePath().toStdString());
}

void DataBaseW::LocalizeExplorer() {
  CmdSelAllFile->setToolTip(Text(app_.LangText(kTextAll)));
  CmdImport->setText(Text(app_.LangText(kTextImport)));
  Check_ScanSubDir->setText(Text(app_.LangText(kTextFoldersSubFolders)));
  Check_ScanSubDir->setToolTip(Text(app_.LangText(kTextScanSubFolders)));
  CmdexpRid->setText(Text(app_.LangText(explorerWide_ ? kTextMinimize : kTextMaximize)));
  // The button's place follows its caption's width.
  SetExplorerListWidth(Dir1->minimumWidth());
}

void DataBaseW::ApplyExplorerOptions(const QFont& font, const std::function<void(QWidget*)>& colour) {
  for (QWidget* list : std::initializer_list<QWidget*>{Drive1, FolderList, Dir1, File1}) {
    colour(list);
    list->setFont(font);
  }
}

// The panel lies over the left of the body, as wide as the window when widened.
void DataBaseW::PlaceExplorer() {
  const int top = BarPic->height();
  const int width = explorerWide_ ? this->width() : PixelsX(*this, kNarrowPanelTwips);
  // The height is what remains below the bar and above the bottom margin, and never negative in a
  // very low window. With a height of 600, a bar of 40 and a margin of 20 pixels it is 540.
  Frame1->setGeometry(0, top, width, std::max(0, height() - top - PixelsY(*this, kPanelBottomMarginTwips)));
  // The order matters: the wait frame is raised last so that it stays above the panel.
  Frame1->raise();
  FrameWait->raise();
}

void DataBaseW::SetExplorerListWidth(int pixels) {
  for (QWidget* list : std::initializer_list<QWidget*>{Drive1, Dir1, File1, FolderList}) list->setFixedWidth(pixels);
  // The button ends where the lists end.
  expRidRow_->setContentsMargins(std::max(0, pixels - CmdexpRid->sizeHint().width()), 0, 0, 0);
}

void DataBaseW::RefreshDrives() { foldertree::FillDrives(*Drive1); }

std::string DataBaseW::File1Pattern() const { return file1Pattern_; }

// Asks whether the list was explicitly hidden, not whether it is on screen, so the answer holds
// while the window itself is closed. It stays false during a scan, because the list is shown only
// by FolderScanEnded.
bool DataBaseW::FolderMode() const { return !FolderList->isHidden(); }

// Joins the patterns of the checked types and refills the list: MID and MP3 alone give
// "*.mid;*.mp3".
void DataBaseW::Check_TipoFile_Click() {
  std::string pattern;
  for (int i = 0; i < kFileTypeCount; ++i)
    if (Check_TipoFile[size_t(i)]->isChecked()) pattern += kFileTypes[i].pattern;
  // Keeps the string from being empty, since pop_back on an empty string is undefined. The word
  // loses its last letter below and stays a pattern without a wildcard.
  if (pattern.empty()) pattern = "NONSELNIENTE";
  pattern.pop_back();
  file1Pattern_ = pattern;
  FillFile1();
}

void DataBaseW::FillFile1() {
  File1->clear();
  if (file1Path_.empty()) return;
  std::vector<std::string> names;
  // Keeps what follows the last slash; a path without one is kept whole, because npos + 1 is 0.
  for (const std::string& path : FolderFiles(file1Path_, file1Pattern_)) names.push_back(path.substr(path.find_last_of('/') + 1));
  // Sorted by the shown form without regard to case, so the order matches what the user reads
  // rather than the raw bytes.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return Shown(a).compare(Shown(b), Qt::CaseInsensitive) < 0;
  });
  File1->setUpdatesEnabled(false);
  for (const std::string& name : names) File1->addItem(ListEntry(name));
  File1->setUpdatesEnabled(true);
}

void DataBaseW::Drive1_Change() {
  // Taken before the refresh, which fills the box again and may change its current entry.
  const QString root = Drive1->currentData().toString();
  RefreshDrives();
  // For a drive that is not ready the tree and the file list keep their folder, and the drives are
  // read once more after the message.
  if (!foldertree::DriveReady(root)) {
    app_.dialogs().Info(app_.LangText(kTextInfo), app_.LangText(kTextUnitNotAvailable));
    RefreshDrives();
    return;
  }
  SetDir1Path(root.toStdString());
}

std::string DataBaseW::Dir1Path() const { return dir1Path_; }

void DataBaseW::FillFolderItem(QTreeWidgetItem* item, bool again) { foldertree::Fill(*item, again); }

// A path that cannot be reached in the tree changes nothing: the current folder and its files
// stay.
void DataBaseW::SetDir1Path(const std::string& path) {
  QTreeWidgetItem* item = foldertree::Reach(*Dir1, path);
  if (!item) return;
  if (Dir1->currentItem() == item) {
    // The same folder again still refreshes the file list.
    Dir1_Change();
    return;
  }
  // Emits currentItemChanged, which runs Dir1_Change; calling that here as well would fill the
  // file list twice.
  Dir1->setCurrentItem(item);
  Dir1->scrollToItem(item);
}

void DataBaseW::Dir1_Change() {
  const QTreeWidgetItem* item = Dir1->currentItem();
  // Without a current item the last folder stays in force.
  if (!item) return;
  dir1Path_ = BytesOf(item->data(0, kBytesRole));
  file1Path_ = dir1Path_;
  FillFile1();
}

void DataBaseW::CmdDesktop_Click() { SetDir1Path(app_.specialFolders().SpecialFolderPath(SpecialFolders::kDesktop)); }
void DataBaseW::Label8_Click() { CmdDesktop_Click(); }
void DataBaseW::CmdDocuments_Click() {
  SetDir1Path(app_.specialFolders().SpecialFolderPath(SpecialFolders::kDocuments));
}
void DataBaseW::Label12_Click() { CmdDocuments_Click(); }

void DataBaseW::File1_MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  BrowseW& menus = app_.browseW();
  menus.PopupMenu(menus.Menu(QStringLiteral("PopDataImport")), File1);
}

void DataBaseW::FolderList_MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  BrowseW& menus = app_.browseW();
  menus.PopupMenu(menus.Menu(QStringLiteral("PopDataImport")), FolderList);
}

void DataBaseW::FolderList_Click(QListWidgetItem* item) {
  if (item) FolderList->setToolTip(item->text());
}

void DataBaseW::CmdSelAllFile_Click() {
  // In folder mode the button selects the found folders instead of the files.
  if (FolderMode()) {
    FolderList->selectAll();
    return;
  }
  // Hidden while every entry is selected, so that it paints once.
  File1->hide();
  File1->selectAll();
  File1->show();
}

void DataBaseW::CmdexpRid_Click() {
  // Flipped first, because PlaceExplorer and the caption both go by it. Frame1's width is read
  // only after PlaceExplorer has set the new one.
  explorerWide_ = !explorerWide_;
  PlaceExplorer();
  const int lists = explorerWide_ ? Frame1->width() - PixelsX(*this, kWideListMarginTwips) : PixelsX(*this, kNarrowListTwips);
  CmdexpRid->setText(Text(app_.LangText(explorerWide_ ? kTextMinimize : kTextMaximize)));
  // Comes after the caption, since the button's margin is worked out from its size hint.
  SetExplorerListWidth(lists);
}

// ---- Folder scan ----

void DataBaseW::Check_ScanSubDir_Click() {
  Utility& utility = app_.utility();
  if (Check_ScanSubDir->isChecked()) {
    StopFolderScan();
    // StopFolderScan leaves the flag raised when it ended a walk, so it is cleared after that call
    // and before the new walk starts.
    utility.scanFlags().stopScan = false;
    File1->hide();
    FolderList->clear();
    LabelWarning->setText(QStringLiteral("Scanning all sub-directory for path \n") + Shown(dir1Path_) +
                          QStringLiteral("\n\nPlease wait..."));
    // The scanned folder itself is the first entry; FolderScanEnded adds the folders found below
    // it.
    FolderList->addItem(ListEntry(dir1Path_));
    // The walk runs on its own thread; the list shows once it has ended.
    walk_ = utility.ScanSubfolders(dir1Path_, file1Pattern_, 0);
    walk_->onFinished = [this] { FolderScanEnded(); };
    return;
  }
  // Unchecking drops a walk still going on, or leaves the folder list if it has ended, and gives
  // back the drive box that FolderScanEnded disabled.
  StopFolderScan();
  Drive1->setEnabled(true);
  FolderList->hide();
  File1->show();
  utility.scanFlags().stopScan = false;
}

void DataBaseW::FolderScanEnded() {
  if (!walk_) return;
  // The walk's thread must have ended before its folders are read here.
  walk_->Wait();
  FolderList->setUpdatesEnabled(false);
  for (const std::string& folder : walk_->Folders()) FolderList->addItem(ListEntry(folder));
  FolderList->setUpdatesEnabled(true);
  walk_.reset();
  FolderList->show();
  // Stays disabled until the scan button is unchecked.
  Drive1->setEnabled(false);
  app_.utility().scanFlags().stopScan = false;
}

// True from the start of a walk until its result is taken over or dropped, so for a moment also
// after the thread has ended.
bool DataBaseW::FolderScanRunning() const { return walk_ != nullptr; }

// Only raises the flag. The walk object and the lists stay as they are until FolderScanEnded or
// StopFolderScan deals with them.
void DataBaseW::CMDSTOPScan_Click() { app_.utility().scanFlags().stopScan = true; }

// Ends a walk and throws its result away. The callback is removed so that FolderScanEnded does not
// list the folders of a cancelled walk. The wait blocks the window until the thread has ended, and
// the stop flag stays raised for the caller to clear.
void DataBaseW::StopFolderScan() {
  if (!walk_) return;
  app_.utility().scanFlags().stopScan = true;
  walk_->onFinished = nullptr;
  walk_->Wait();
  walk_.reset();
}

// ---- Import of the selection ----

std::vector<std::string> DataBaseW::SelectedFolders() const {
  std::vector<std::string> folders;
  for (int row = 0; row < FolderList->count(); ++row)
    if (FolderList->item(row)->isSelected()) folders.push_back(BytesOf(FolderList->item(row)->data(kBytesRole)));
  return folders;
}

void DataBaseW::CmdImport_Click() {
  if (FolderMode()) {
    const auto folders = static_cast<int>(SelectedFolders().size());
    // A refusal means a run is going on, so its mode and labels are left alone.
    if (!OpenImportWindow()) return;
    app_.import().ImportRunMode = -1;
    DataBaseF& window = app_.dataBaseF();
    window.LabelTotalSongs->setText(QStringLiteral("%1 Folder/s").arg(folders));
    window.ADD->hide();
    return;
  }
  app_.import().ImportRunMode = 0;
  // The folder, then each chosen name after a NUL, as a dialog choosing several files gives them.
  std::string chosen = dir1Path_;
  // Needed because the string already holds the folder and so cannot show whether a name was
  // added.
  bool any = false;
  for (int row = 0; row < File1->count(); ++row) {
    if (!File1->item(row)->isSelected()) continue;
    // The NUL is added as a character; as a string literal it would end at once and add nothing.
    // For /music with a.mid and b.mp3 the result is /music, NUL, a.mid, NUL, b.mp3.
    chosen += '\0' + BytesOf(File1->item(row)->data(kBytesRole));
    any = true;
  }
  if (!any) {
    app_.dialogs().Info(app_.LangText(kTextInfo), app_.LangText(kTextSelectOneSong));
    return;
  }
  if (!OpenImportWindow()) return;
  DataBaseF& window = app_.dataBaseF();
  // The number shown is what the import window returns for the chosen string, not the count of
  // selected rows.
  window.LabelTotalSongs->setText(QString::number(window.openCommonDialog(chosen)));
  window.ADD->hide();
}
