// The import window: its controls, its load and unload, the target list, the channels to
// mute, the copy folder and the choice of files. User-interface thread.
#include "import/windows/DataBaseF.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "import/ImportEngine.h"
#include "mainwindow/SettingColour.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"

namespace {

// Numbers handed to LangText for captions, tooltips and filter descriptions. They have to agree
// with the language texts' own numbering, so a wrong one shows a wrong caption and raises no
// error.
constexpr int kTextSelect = 44;
constexpr int kTextMuteChannels = 45;
constexpr int kTextSongsToImport = 46;
constexpr int kTextNameAsTitle = 47;
constexpr int kTextQuickImport = 48;
constexpr int kTextSelectTip = 55;
constexpr int kTextImportTip = 56;
constexpr int kTextSupportedFile = 108;
constexpr int kTextMidiSequence = 111;
constexpr int kTextSelectedSongs = 141;
constexpr int kTextCopyTo = 241;
constexpr int kTextSkipDuplicates = 340;
constexpr int kTextAndDelete = 358;

// Indexed by list group. The index is the same sum ApplyListGroup makes, 1 for Shift plus 2 for
// Ctrl, so the order must stay as it is.
constexpr const char* kGroupKeys[] = {"", "Shift+", "Ctrl+", "Shift+Ctrl+"};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Returns the widget with its own type, so a control can be made, named and stored in one
// expression. The names matter: the constructor's style sheet finds the frame as
// QFrame#FrameImport.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Gives one part more than there are NULs, empty parts included, so the result is never empty:
// "/m", "a.mid" and "b.mid" joined by two NULs come back as three parts, and an empty text as one
// empty part.
std::vector<std::string> SplitAtNul(const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t nul = text.find('\0', at);
    parts.push_back(text.substr(at, nul == std::string::npos ? std::string::npos : nul - at));
    if (nul == std::string::npos) return parts;
    at = nul + 1;
  }
}

// True for an empty text too, since nothing but spaces and tabs is found in it.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

DataBaseF::DataBaseF(App& app) : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app) {
  setObjectName(QStringLiteral("DataBaseF"));
  setWindowTitle(QStringLiteral("Database"));
  setStyleSheet(QStringLiteral("DataBaseF { background: #2F3841; font-family: Calibri; font-size: 8pt; }"
                               "QFrame#FrameImport { background: #7C92A5; color: white; }"
                               "QFrame#FrameImport QCheckBox, QFrame#FrameImport QLabel {"
                               " color: white; font-family: Calibri; font-size: 9pt; font-weight: bold; }"
                               "QFrame#FrameImport QPushButton { background: palette(window); border: 1px solid #39484D; }"
                               "QFrame#FrameImport QPushButton:hover { background: #E0E0E0; border-color: black; }"
                               "QFrame#FrameImport QPushButton:pressed { background: #E0E0E0; border-color: #C0C0C0; }"));
  BuildControls();
}

// A run still going holds callbacks into this window, so StopRun has to clear them before the
// members go. After a Form_Unload no engine is left and the call does nothing.
DataBaseF::~DataBaseF() { StopRun(); }

// Makes the controls as children of FrameImport, which Qt deletes together with the window; the
// raw pointers in the class own nothing. Captions that depend on the language stay empty until
// LocalizeControls, and option boxes get their real state in Form_Load.
void DataBaseF::BuildControls() {
  FrameImport = Named(new QFrame(this), "FrameImport");
  FrameImport->hide();
  ADD = Named(new QPushButton(FrameImport), "ADD");
  ADD->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));
  LabelSelected = Named(new QLabel(FrameImport), "LabelSelected");
  LabelSelected->setAlignment(Qt::AlignCenter);
  CMDSTOP = Named(new QPushButton(QStringLiteral("\u25A0"), FrameImport), "CMDSTOP");
  CMDSTOP->setToolTip(QStringLiteral("Delete"));
  Button1 = Named(new QPushButton(QStringLiteral("-"), FrameImport), "Button1");
  Button1->setToolTip(QStringLiteral("In Background"));
  CommandClose = Named(new QPushButton(QStringLiteral("\u2715"), FrameImport), "CommandClose");
  CmdImport = Named(new QPushButton(QStringLiteral("\u21E9"), FrameImport), "CmdImport");
  Label3 = Named(new QLabel(QStringLiteral("Song list :"), FrameImport), "Label3");
  LsSh = Named(new QCheckBox(QStringLiteral("+Shift"), FrameImport), "LsSh");
  LsCtrl = Named(new QCheckBox(QStringLiteral("+Ctrl"), FrameImport), "LsCtrl");
  cmbImportList = Named(new QComboBox(FrameImport), "cmbImportList");
  CopyIn = Named(new QCheckBox(FrameImport), "CopyIn");
  AndDel = Named(new QCheckBox(FrameImport), "AndDel");
  LabelCopyPath = Named(new QLabel(QStringLiteral("-"), FrameImport), "LabelCopyPath");
  LabelCopyPath->setFrameShape(QFrame::Box);
  LabelCopyPath->setMinimumHeight(32);
  LabelCopyPath->setWordWrap(true);
  Label2 = Named(new QLabel(FrameImport), "Label2");
  labelCH = Named(new QLabel(FrameImport), "labelCH");
  labelCH->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 8pt; font-weight: normal;"));
  Label1 = Named(new QLabel(FrameImport), "Label1");
  LabelTotalSongs = Named(new QLabel(QStringLiteral("0"), FrameImport), "LabelTotalSongs");
  CheckNomeTitolo = Named(new QCheckBox(FrameImport), "CheckNomeTitolo");
  CheckCheck = Named(new QCheckBox(FrameImport), "CheckCheck");
  CheckCheck->setChecked(true);
  CheckDuplicato = Named(new QCheckBox(FrameImport), "CheckDuplicato");
  ProgressBarImport = Named(new QProgressBar(FrameImport), "ProgressBarImport");
  // ShowProgress turns the text on when it has to show the current path in the bar, because no
  // database window is on screen.
  ProgressBarImport->setTextVisible(false);
  ProgressBarImport->setFixedHeight(14);
  ProgressBarImport->setStyleSheet(QStringLiteral("QProgressBar { background: rgb(34,34,34); border: none; }"
                                                  "QProgressBar::chunk { background: rgb(157,211,230); }"));
  // Options the user never reaches: their defaults hold.
  for (QWidget* hidden : {static_cast<QWidget*>(LsSh), static_cast<QWidget*>(LsCtrl), static_cast<QWidget*>(CopyIn),
                          static_cast<QWidget*>(AndDel), static_cast<QWidget*>(CheckDuplicato)})
    hidden->hide();

  auto* top = new QGridLayout;
  top->addWidget(ADD, 0, 0, 2, 1);
  top->addWidget(CMDSTOP, 0, 1);
  top->addWidget(Button1, 0, 2);
  top->addWidget(CommandClose, 0, 3);
  top->addWidget(CmdImport, 1, 1, 1, 3);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(Label3);
  listRow->addWidget(LsSh);
  listRow->addWidget(LsCtrl);
  listRow->addStretch(1);
  auto* copyRow = new QHBoxLayout;
  copyRow->addWidget(CopyIn);
  copyRow->addWidget(AndDel);
  auto* muteLabels = new QHBoxLayout;
  muteLabels->addWidget(Label2);
  muteLabels->addWidget(labelCH, 1);
  auto* boxes = new QGridLayout;
  // Two rows of eight. Captions count from 1 and object names from 0: index 9 is captioned "10",
  // is named muteCh9 and lands in row 1, column 1.
  for (int ch = 0; ch < 16; ++ch) {
    muteCh[size_t(ch)] = new QCheckBox(QString::number(ch + 1), FrameImport);
    muteCh[size_t(ch)]->setObjectName(QStringLiteral("muteCh%1").arg(ch));
    boxes->addWidget(muteCh[size_t(ch)], ch / 8, ch % 8);
    connect(muteCh[size_t(ch)], &QCheckBox::clicked, this, &DataBaseF::muteCh_Click);
  }
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(Label1);
  countRow->addWidget(LabelTotalSongs, 1);
  auto* column = new QVBoxLayout(FrameImport);
  column->addLayout(top);
  column->addWidget(LabelSelected);
  column->addLayout(listRow);
  column->addWidget(cmbImportList);
  column->addLayout(copyRow);
  column->addWidget(LabelCopyPath);
  column->addLayout(muteLabels);
  column->addLayout(boxes);
  column->addLayout(countRow);
  column->addWidget(CheckNomeTitolo);
  column->addWidget(CheckCheck);
  column->addWidget(CheckDuplicato);
  column->addWidget(ProgressBarImport);
  LabelSelected->hide();  // the frame shows the count below; the label sits under ADD at design
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(3, 3, 3, 3);
  whole->addWidget(FrameImport);

  // The handlers hang on clicked, which a setChecked from code does not emit. Loading the options
  // therefore starts no folder dialog, and a handler that changes another box must call that box's
  // handler itself, as AndDel_Click does.
  connect(ADD, &QPushButton::clicked, this, &DataBaseF::ADD_Click);
  connect(CMDSTOP, &QPushButton::clicked, this, &DataBaseF::CMDSTOP_Click);
  connect(CommandClose, &QPushButton::clicked, this, &DataBaseF::CommandClose_Click);
  connect(CmdImport, &QPushButton::clicked, this, &DataBaseF::CmdImport_Click);
  connect(LsSh, &QCheckBox::clicked, this, &DataBaseF::ApplyListGroup);
  connect(LsCtrl, &QCheckBox::clicked, this, &DataBaseF::ApplyListGroup);
  connect(CopyIn, &QCheckBox::clicked, this, &DataBaseF::CopyIn_Click);
  connect(AndDel, &QCheckBox::clicked, this, &DataBaseF::AndDel_Click);
}

void DataBaseF::LocalizeControls() {
  ADD->setText(Text(app_.LangText(kTextSelect)));
  ADD->setToolTip(Text(app_.LangText(kTextSelectTip)));
  LabelSelected->setText(Text(app_.LangText(kTextSelectedSongs)));
  CmdImport->setToolTip(Text(app_.LangText(kTextImportTip)));
  CopyIn->setText(Text(app_.LangText(kTextCopyTo)));
  AndDel->setText(Text(app_.LangText(kTextAndDelete)));
  Label2->setText(Text(app_.LangText(kTextMuteChannels)));
  Label1->setText(Text(app_.LangText(kTextSongsToImport)));
  CheckNomeTitolo->setText(Text(app_.LangText(kTextNameAsTitle)));
  CheckCheck->setText(Text(app_.LangText(kTextQuickImport)));
  CheckDuplicato->setText(Text(app_.LangText(kTextSkipDuplicates)));
}

// Each entry is a description and its patterns, both closed by "|". The entries are simply strung
// together, so a missing bar would shift every later description and pattern by one. The widest
// entry comes first.
std::string DataBaseF::ImportFileFilter(App& app) {
  static constexpr const char* kFixed[] = {
      "File AUDIO (*.mp3;*.cdg;*.wav)|*.mp3;*.cdg;*.wav|",
      "File VIDEO (*.mpg;*.avi;*.flv;*.mp4;*.wmv)|*.mpg;*.avi;*.flv;*.mp4;*.wmv|",
      "File MP3 (*.mp3)|*.mp3|", "File CDG (*.cdg)|*.cdg|", "File WAVE (*.wav)|*.wav|", "File AVI (*.avi)|*.avi|",
      "File MPG (*.mpg)|*.mpg|", "File FLV (*.flv)|*.flv|", "File MP4 (*.mp4)|*.mp4|",
      "File WindowsMediaVideo (*.wmv)|*.wmv|"};
  std::string filter = app.LangText(kTextSupportedFile) +
                       " (*.mid;*.kar;*.mp3;*.cdg;*.wav;*.mpg;*.avi;*.flv;*.mp4;*.wmv)|*.mid;*.kar;*.mp3;*.cdg;*.wav;*.mpg;*."
                       "avi;*.flv;*.mp4;*.wmv|" +
                       app.LangText(kTextMidiSequence) + " (*.mid;*.kar)|*.mid;*.kar|";
  for (const char* entry : kFixed) filter += entry;
  return filter;
}

void DataBaseF::Form_Load() {
  // While this is not 0, ApplyListGroup, CopyIn_Click and AndDel_Click return at once, so filling
  // the controls cannot rebuild the list or open a dialog.
  loading = -1;
  dialogFilter_ = ImportFileFilter(app_);
  ImportOptions& options = app_.import().options;
  // Lists count from 1; the group and entry sums below take 1 away first and need a result of at
  // least 0.
  if (options.targetList < 1) options.targetList = 1;
  // Only a combo not yet filled is built here, so a further load keeps the group and entry already
  // chosen. For list 27 the group is 26 / 10 = 2, which ticks Ctrl alone.
  if (cmbImportList->count() < 2) {
    const auto group = static_cast<uint8_t>((options.targetList - 1) / 10);
    LsSh->setChecked(group == 1 || group == 3);
    LsCtrl->setChecked(group == 2 || group == 3);
    FillImportListCombo(group);
  }
  CopyIn->setChecked(options.copyIn);
  AndDel->setChecked(options.andDelete);
  CheckNomeTitolo->setChecked(options.nameAsTitle);
  CheckCheck->setChecked(options.quickImport);
  CheckDuplicato->setChecked(options.skipDuplicates);
  LabelCopyPath->setText(Text(options.copyFolder));
  LocalizeControls();
  const DbWindowOptions& colours = app_.dbWindowOptions();
  const QString explorer = QStringLiteral("background: %1; color: %2;")
                               .arg(ColourOf(colours.explorerBackColor).name(), ColourOf(colours.explorerForeColor).name());
  LabelCopyPath->setStyleSheet(explorer);
  cmbImportList->setStyleSheet(explorer);
  move(0, 0);
  raise();
  loading = 0;
}

void DataBaseF::ShowImportFrame() {
  // The frame must be visible before adjustSize, since a layout gives a hidden widget no room and
  // the window would shrink to its margins.
  FrameImport->show();
  adjustSize();
  move(0, 0);
  show();
  raise();
}

// A group above 3 leaves the combo and the offset as they were.
void DataBaseF::FillImportListCombo(uint8_t group) {
  if (group > 3) return;
  // TargetList adds this offset to the combo's index, so both must change together: entry 6 with
  // offset 20 means list 27.
  listGroupOffset = static_cast<uint8_t>(group * 10);
  cmbImportList->clear();
  const auto& lists = app_.playlist().SongListTable;
  // List 10, the temporary list, is not offered.
  const int keys = group == 0 ? 9 : 10;
  for (int key = 1; key <= keys; ++key) {
    // The list number itself is the index into SongListTable, so group 3 reads up to entry 40.
    const int list = listGroupOffset + key;
    cmbImportList->addItem(Text(std::string(kGroupKeys[group]) + "F" + std::to_string(key) + " - " + std::to_string(list) +
                                " " + lists[size_t(list)].name));
  }
  // The place within ten comes from the saved target list, whatever group is shown: with list 27
  // saved, switching to group 1 selects F7, list 17. Group 0 has only nine entries, so a saved
  // list 10 gives entry 9 and is held to 8, list 9.
  const int entry = (app_.import().options.targetList - 1) % 10;
  cmbImportList->setCurrentIndex(std::min(entry, cmbImportList->count() - 1));
}

void DataBaseF::ApplyListGroup() {
  if (loading) return;
  const int group = (LsSh->isChecked() ? 1 : 0) + (LsCtrl->isChecked() ? 2 : 0);
  FillImportListCombo(static_cast<uint8_t>(group));
}

// Builds the whole text anew from the boxes, in channel order: indices 0 and 9 give "1,10".
// StartRun reads the channels to mute from this label, not from the boxes, so its text must remain
// a plain list.
void DataBaseF::muteCh_Click() {
  std::string text;
  for (int ch = 0; ch < 16; ++ch) {
    if (!muteCh[size_t(ch)]->isChecked()) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(ch + 1);
  }
  labelCH->setText(Text(text));
}

void DataBaseF::CopyIn_Click() {
  if (loading) return;
  if (!CopyIn->isChecked()) {
    LabelCopyPath->clear();
    return;
  }
  // The label is also where the folder is kept: StartRun and WriteBackOptions read the path back
  // from it. A cancelled choice takes back both ticks, since a move needs a folder to go to.
  const std::string folder = app_.utility().BrowseForFolder();
  if (folder.empty()) {
    CopyIn->setChecked(false);
    AndDel->setChecked(false);
    return;
  }
  LabelCopyPath->setText(Text(folder));
  LabelCopyPath->setStyleSheet(QStringLiteral("background: black; color: white;"));
}

// Deleting the source makes sense only with a copy, so ticking this turns copying on and asks for
// the folder; cancelling there clears both boxes.
void DataBaseF::AndDel_Click() {
  if (loading || !AndDel->isChecked() || CopyIn->isChecked()) return;
  CopyIn->setChecked(true);
  CopyIn_Click();
}

// CmdImport_Click reads this number back and, outside its folder mode, starts nothing at 0. After
// a cancelled dialog the earlier importFiles remain but are not imported by that button.
void DataBaseF::ADD_Click() { LabelTotalSongs->setText(QString::number(openCommonDialog({}))); }

void DataBaseF::CommandClose_Click() { Form_Unload(); }

int32_t DataBaseF::openCommonDialog(const std::string& totfiles) {
  std::string chosen = totfiles;
  if (chosen.empty()) {
    // Any number of files: the toolkit's dialog has no name buffer to overflow.
    const std::optional<std::vector<std::string>> files =
        app_.dialogs().OpenFiles(std::string(), std::string(), platform::ToolkitFilter(dialogFilter_, true));
    // A cancelled dialog leaves importFiles untouched.
    if (!files || files->empty()) return 0;
    if (files->size() == 1) {
      chosen = files->front();
    } else {
      // The folder, then the names, as a selection of several files comes back.
      const std::string& first = files->front();
      // The folder is taken from the first file alone, so the selection must lie in one folder.
      // "/m/a.mid" and "/m/b.mid" become "/m", "a.mid" and "b.mid" apart by NUL, and the count
      // returned is 2.
      chosen = first.substr(0, first.find_last_of('/'));
      // The NUL is a char on purpose: written as a string literal it would count as empty and add
      // no separator.
      for (const std::string& path : *files) chosen += '\0' + path.substr(path.find_last_of('/') + 1);
    }
  }
  if (Blank(chosen)) return 0;
  importFiles = SplitAtNul(chosen);
  // A single part is a whole path and counts as one file; otherwise the first part is the folder
  // and is not counted.
  return importFiles.size() == 1 ? 1 : static_cast<int32_t>(importFiles.size() - 1);
}

void DataBaseF::CopysString(const std::string& STxt) { importFiles = {STxt}; }

void DataBaseF::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

// Reached from the close button, the window's close event and the end of a run; the flag lets only
// the first call through. RunFinished goes on using this object after the call, so
// ReleaseDataBaseF must not destroy it on the spot.
void DataBaseF::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Comes before the hiding and the release, so that no engine callback reaches a window on its
  // way out. From RunFinished the engine is already let go and this does nothing.
  StopRun();
  FrameImport->hide();
  hide();
  if (app_.DataBaseWLoaded() && !app_.dataBaseW().isEnabled()) app_.dataBaseW().setEnabled(true);
  app_.ReleaseDataBaseF();
}
