// The voice list editor: its controls, the grid's fill and in-place editing, the voice
// commands, the preview on channel 1, and its files. User-interface thread.
#include "synth/windows/ExtraSoundW.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/windows/SettingsWindow.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "synth/UserSuoni.h"

namespace {

constexpr int kTextWarning = 115;       // "Warning!"
constexpr int kTextDeleteAllAsk = 397;  // "Delete all sounds?"
constexpr int kTextDeleteSound = 398;   // "Delete sound"
constexpr int kTextDeleteAll = 399;     // "Delete all sounds"
constexpr int kColumns = 4;
constexpr int kPadWidth = 213;
constexpr int kPadHeight = 64;
// The fixed note of the Ctrl key preview; the pad works out its own from the pointer's place.
constexpr uint8_t kPreviewKeyNote = 64;
constexpr uint8_t kPreviewKeyVelocity = 110;

// Index 0 is the drum kits and 1 to 16 the instrument families, the same order as the first index
// of extraVoices.
const char* const kFamilyCaptions[ExtraSoundW::kFamilies] = {
    "DRUM KIT", "Piano", "Chrom.", "Organ", "Guitar", "Bass",   "Strings", "Ensemble", "Brass",
    "Reed",     "Pipe",  "S.Lead", "S.Pad", "S.Efx",  "Ethnic", "Perc.",   "Pure Efx"};
const char* const kHeaders[kColumns] = {"Instrument Name", "Program PCG", "CC# 00  MSB", "CC# 32  LSB"};
constexpr int kColumnWidths[kColumns] = {167, 100, 100, 100};  // 2500 and 1500 twips

// An empty slot: its name NUL, then blanks.
SoundName EmptyName() {
  SoundName name;
  name.fill(' ');
  name[0] = '\0';
  return name;
}

// Rounds to the nearest whole number, halves to the even one: 2.5 gives 2 and 3.5 gives 4. Callers
// clamp the result to their own range.
int NumberIn(const QString& text) { return int(std::nearbyint(Utility::LeadingNumber(text.toStdString()))); }

// What the pad shows: pitch rising to the right, velocity downwards.
QPixmap PadPicture() {
  QPixmap picture(kPadWidth, kPadHeight);
  QPainter painter(&picture);
  QLinearGradient across(0, 0, kPadWidth, 0);
  across.setColorAt(0, QColor(20, 40, 90));
  across.setColorAt(1, QColor(40, 150, 200));
  // The opaque left-to-right gradient must go first; the second is black that fades from alpha 150
  // at the top to 0 at the bottom, so the pad is brightest where the velocity is highest.
  painter.fillRect(picture.rect(), across);
  QLinearGradient down(0, 0, 0, kPadHeight);
  down.setColorAt(0, QColor(0, 0, 0, 150));
  down.setColorAt(1, QColor(0, 0, 0, 0));
  painter.fillRect(picture.rect(), down);
  return picture;
}

}  // namespace

// The constructor only builds and connects the controls. Captions, tool tips and the grid's
// contents wait for Form_Load.
ExtraSoundW::ExtraSoundW(App& app, QWidget& owner)
    : QWidget(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName(QStringLiteral("ExtraSoundW"));
  setWindowTitle(QStringLiteral("Voice List Editor"));
  auto* layout = new QGridLayout(this);
  // The window takes the size its layout asks for and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* families = new QGridLayout;
  families->setSpacing(1);
  for (int k = 0; k < kFamilies; ++k) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("Family(%1)").arg(k));
    // As the button takes no focus, a click on it does not close an open cell editor; ShowFamily
    // has to do that itself.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, k] { ShowFamily(k); });
    Family[size_t(k)] = button;
    // The drum button stands at the right end, two rows high. The others fill two rows of eight: k
    // = 10 goes to row 1, column 1.
    if (k == 0) families->addWidget(button, 0, 8, 2, 1);
    else families->addWidget(button, (k - 1) / 8, (k - 1) % 8);
  }
  layout->addLayout(families, 0, 0);
  auto* labels = new QVBoxLayout;
  LabelSelect = new QLabel(QStringLiteral("Sound family select"), this);
  LabelSelect->setObjectName(QStringLiteral("LabelSelect"));
  LabelFamily = new QLabel(this);
  LabelFamily->setObjectName(QStringLiteral("LabelFamily"));
  QFont bold = LabelFamily->font();
  bold.setBold(true);
  LabelFamily->setFont(bold);
  labels->addWidget(LabelSelect);
  labels->addWidget(LabelFamily);
  layout->addLayout(labels, 0, 1);

  MSFlexGridSounds = new QTableWidget(kRows, kColumns, this);
  MSFlexGridSounds->setObjectName(QStringLiteral("MSFlexGridSounds"));
  // The table's own editors are off, because TextFlex does the editing and stores into the voice
  // table.
  MSFlexGridSounds->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGridSounds->setSelectionMode(QAbstractItemView::SingleSelection);
  MSFlexGridSounds->verticalHeader()->hide();
  MSFlexGridSounds->horizontalHeader()->setStretchLastSection(true);
  MSFlexGridSounds->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  MSFlexGridSounds->verticalHeader()->setDefaultSectionSize(MSFlexGridSounds->fontMetrics().height() + 4);
  int width = 0;
  for (int c = 0; c < kColumns; ++c) {
    MSFlexGridSounds->setColumnWidth(c, kColumnWidths[c]);
    width += kColumnWidths[c];
  }
  // Leaves room for all four columns beside the vertical scroll bar, so no sideways scrolling is
  // needed.
  MSFlexGridSounds->setMinimumSize(width + MSFlexGridSounds->verticalScrollBar()->sizeHint().width() + 4, 420);
  MSFlexGridSounds->installEventFilter(this);
  connect(MSFlexGridSounds, &QTableWidget::cellClicked, this, [this] { MSFlexGridSounds_Click(); });
  layout->addWidget(MSFlexGridSounds, 1, 0);

  // As a child of the viewport the box shares its coordinates, so OpenCellEditor can use a cell's
  // visualRect unchanged.
  TextFlex = new QLineEdit(MSFlexGridSounds->viewport());
  TextFlex->setObjectName(QStringLiteral("TextFlex"));
  // The limit is that of a stored name, and it holds for the number columns too.
  TextFlex->setMaxLength(ExtraVoiceRecord::kNameLength);
  TextFlex->setFrame(false);
  QPalette colours = TextFlex->palette();
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::Text, Qt::white);
  TextFlex->setPalette(colours);
  TextFlex->hide();
  TextFlex->installEventFilter(this);

  // Must come before the rows below are filled: the button pointers have no value until this call
  // sets them.
  BuildButtons();
  auto* side = new QVBoxLayout;
  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  for (QPushButton* b : {CmdErase, CmdInsert, CommandSvuota}) row1->addWidget(b);
  for (QPushButton* b : {CmdCopy, CmdPaste, CmdSelMode}) row2->addWidget(b);
  side->addLayout(row1);
  side->addLayout(row2);
  side->addStretch();
  LabelTest = new QLabel(QStringLiteral("TEST"), this);
  LabelTest->setObjectName(QStringLiteral("LabelTest"));
  LabelCtrl = new QLabel(QStringLiteral("[LEFT CTRL]"), this);
  LabelCtrl->setObjectName(QStringLiteral("LabelCtrl"));
  auto* padLabels = new QHBoxLayout;
  padLabels->addWidget(LabelTest);
  padLabels->addStretch();
  padLabels->addWidget(LabelCtrl);
  side->addLayout(padLabels);
  PictureTest = new QLabel(this);
  PictureTest->setObjectName(QStringLiteral("PictureTest"));
  PictureTest->setFixedSize(kPadWidth, kPadHeight);
  PictureTest->setPixmap(PadPicture());
  // A QLabel has no press or release signal, so the pad's mouse events are taken in eventFilter.
  PictureTest->installEventFilter(this);
  side->addWidget(PictureTest);
  side->addWidget(vbkimport);
  side->addWidget(vbkExport);
  auto* last = new QHBoxLayout;
  last->addWidget(CmdOk);
  last->addWidget(CmdAnnulla);
  side->addLayout(last);
  layout->addLayout(side, 1, 1);
}

ExtraSoundW::~ExtraSoundW() = default;

// Each button gets the event filter, so that a key event sent to it would also reach the Ctrl
// preview.
void ExtraSoundW::BuildButtons() {
  const auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->installEventFilter(this);
    return b;
  };
  CmdErase = button("CmdErase", "Erase");
  CmdInsert = button("CmdInsert", "Insert");
  CommandSvuota = button("CommandSvuota", "Empty");
  CmdCopy = button("CmdCopy", "Copy");
  CmdPaste = button("CmdPaste", "Paste");
  CmdSelMode = button("CmdSelMode", "Rows");
  CmdSelMode->setCheckable(true);
  vbkimport = button("vbkimport", "..Import");
  vbkExport = button("vbkExport", "..Export");
  CmdOk = button("CmdOk", "OK");
  CmdAnnulla = button("CmdAnnulla", "Cancel");
  connect(CmdErase, &QPushButton::clicked, this, &ExtraSoundW::CmdErase_Click);
  connect(CmdInsert, &QPushButton::clicked, this, &ExtraSoundW::CmdInsert_Click);
  connect(CommandSvuota, &QPushButton::clicked, this, &ExtraSoundW::CommandSvuota_Click);
  connect(CmdCopy, &QPushButton::clicked, this, &ExtraSoundW::CmdCopy_Click);
  connect(CmdPaste, &QPushButton::clicked, this, &ExtraSoundW::CmdPaste_Click);
  connect(CmdSelMode, &QPushButton::clicked, this, &ExtraSoundW::CmdSelMode_Click);
  connect(vbkimport, &QPushButton::clicked, this, &ExtraSoundW::vbkimport_Click);
  connect(vbkExport, &QPushButton::clicked, this, &ExtraSoundW::vbkExport_Click);
  connect(CmdOk, &QPushButton::clicked, this, &ExtraSoundW::CmdOk_Click);
  connect(CmdAnnulla, &QPushButton::clicked, this, &ExtraSoundW::CmdAnnulla_Click);
}

ExtraSoundW& ExtraSoundW::Open(App& app, QWidget& owner) { return SettingsWindow::Open<ExtraSoundW>(app, owner); }

// ---- Load and unload ----

void ExtraSoundW::Form_Load() {
  // Stays set until Form_Unload puts it back to 0.
  app_.playlist().OptionsDialogOpen = -1;
  loaded_ = true;
  // The captions must be set before ShowFamily, which copies the button's text into LabelFamily.
  for (int k = 0; k < kFamilies; ++k) Family[size_t(k)]->setText(QString::fromLatin1(kFamilyCaptions[k]));
  CmdErase->setToolTip(QString::fromStdString(app_.LangText(kTextDeleteSound)));
  CommandSvuota->setToolTip(QString::fromStdString(app_.LangText(kTextDeleteAll)));
  // A voice copied in an earlier showing of the window cannot be pasted in this one.
  CopyBuffer = {};
  CtrlHeld = false;
  ShowFamily(1);
}

void ExtraSoundW::Form_Unload() {
  // A second call, or one without a load before it, leaves OptionsDialogOpen alone.
  if (!loaded_) return;
  loaded_ = false;
  app_.playlist().OptionsDialogOpen = 0;
}

// The close box neither saves nor reads back: the edits stay in the live table.
void ExtraSoundW::closeEvent(QCloseEvent* event) {
  // Text still in the edit box is stored first. After Cancel the box is already hidden, so this
  // does nothing and the table read back stays as it is.
  CloseCellEditor();
  Form_Unload();
  event->accept();
}

// ---- The grid ----

ExtraVoiceRecord& ExtraSoundW::Slot(int slot) {
  // A reference into the live table, so writing through it changes the voice at once. It depends
  // on ShownFamily, and slot numbers count from 1; neither index is checked here.
  return app_.soundNames().extraVoices[size_t(ShownFamily)][size_t(slot)];
}

// Row 5 is slot 6. Without a current cell the row is -1, which counts as the first row, slot 1.
int ExtraSoundW::CurrentSlot() const { return std::max(0, MSFlexGridSounds->currentRow()) + 1; }

// Refills the whole grid from the live table; the commands that change slots call it with the same
// family to show the result. A family out of range changes nothing.
void ExtraSoundW::ShowFamily(int family) {
  if (family < 0 || family >= kFamilies) return;
  // Must come before ShownFamily changes: closing the editor stores its text through Slot, which
  // would otherwise write into the new family.
  CloseCellEditor();
  MSFlexGridSounds->clearContents();
  LabelFamily->setText(Family[size_t(family)]->text());
  ShownFamily = family;
  // Programs are stored from 0; with PCfrom1 set, program 0 is shown as 1 and 127 as 128.
  const bool fromOne = app_.settings().PCfrom1;
  for (int s = 1; s <= kRows; ++s) {
    const ExtraVoiceRecord& voice = Slot(s);
    QString cells[kColumns];
    if (!voice.Empty()) {
      // Only the shown text is trimmed; the stored name keeps its blanks.
      cells[0] = QString::fromStdString(StoredName(voice.Name)).trimmed();
      cells[1] = QString::number(fromOne ? voice.Program + 1 : voice.Program);
      cells[2] = QString::number(voice.MSB);
      cells[3] = QString::number(voice.LSB);
    }
    // Row s - 1 shows slot s. Empty slots get items with empty text, so every cell has an item,
    // and the table owns them.
    for (int c = 0; c < kColumns; ++c) MSFlexGridSounds->setItem(s - 1, c, new QTableWidgetItem(cells[c]));
  }
  // Each refill makes the first row current, so a command given next without choosing a row works
  // on slot 1.
  MSFlexGridSounds->setCurrentCell(0, 0);
  MSFlexGridSounds->scrollToTop();
  QStringList headers;
  for (const char* h : kHeaders) headers << QString::fromLatin1(h);
  MSFlexGridSounds->setHorizontalHeaderLabels(headers);
}

void ExtraSoundW::MSFlexGridSounds_Click() {
  if (!rowSelection_) OpenCellEditor();
}

void ExtraSoundW::OpenCellEditor() {
  const int row = MSFlexGridSounds->currentRow(), column = MSFlexGridSounds->currentColumn();
  if (row < 0 || column < 0) return;
  const QTableWidgetItem* cell = MSFlexGridSounds->item(row, column);
  // The cell is remembered here because the grid's current cell may already be another one when
  // the text is stored.
  editRow_ = row;
  editColumn_ = column;
  TextFlex->setFont(MSFlexGridSounds->font());
  TextFlex->setGeometry(MSFlexGridSounds->visualRect(MSFlexGridSounds->model()->index(row, column)));
  // The editor starts from the text as shown, so a program number is edited in the user's counting
  // and turned back in TextFlex_Validate.
  TextFlex->setText(cell ? cell->text() : QString());
  TextFlex->selectAll();
  TextFlex->show();
  TextFlex->setFocus();
}

// Every way of closing that keeps the text goes through here; Cancel alone hides the box directly.
// Hiding a box that has the focus can bring a FocusOut, which eventFilter turns into another call;
// closingEditor_ makes that one return at once.
void ExtraSoundW::CloseCellEditor() {
  if (!TextFlex->isVisible() || closingEditor_) return;
  closingEditor_ = true;
  TextFlex_Validate();
  TextFlex->hide();
  closingEditor_ = false;
}

// Down and Up move the edit box a row; on the last row it opens on the same cell again.
void ExtraSoundW::MoveCellEditor(int step) {
  const int row = editRow_, column = editColumn_;
  CloseCellEditor();
  // From the last row, 126, a step down gives 127, which is clamped back to 126.
  MSFlexGridSounds->setCurrentCell(std::clamp(row + step, 0, kRows - 1), column);
  OpenCellEditor();
}

// True means the key is used up; with false the edit box handles it as usual. Escape stores the
// text just as Return does. Up on the first row is swallowed and the editor stays open.
bool ExtraSoundW::TextFlexKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: CloseCellEditor(); MSFlexGridSounds->setFocus(); return true;
    case Qt::Key_Down: MoveCellEditor(1); return true;
    case Qt::Key_Up:
      if (editRow_ >= 1) MoveCellEditor(-1);
      return true;
    default: return false;
  }
}

// The cell's text into the slot by its column; a number is the one the text begins with.
void ExtraSoundW::TextFlex_Validate() {
  // Both are -1 until a cell has been opened for the first time.
  if (editRow_ < 0 || editColumn_ < 0) return;
  ExtraVoiceRecord& voice = Slot(editRow_ + 1);
  const QString text = TextFlex->text();
  QString shown = text;
  if (editColumn_ == 0) {
    // An emptied name gets the empty-slot form, while the program and bank numbers of the record
    // stay as they were.
    voice.Name = text.isEmpty() ? EmptyName() : FixedSoundName(text.toStdString());
  } else {
    const bool program = editColumn_ == 1;
    const bool fromOne = program && app_.settings().PCfrom1;
    // With PCfrom1 a program typed as 200 becomes 128, is shown so and stored as 127; typed as 0
    // it becomes 1 and is stored as 0. Bank numbers keep the range 0 to 127 whatever the setting.
    const int n = std::clamp(NumberIn(text), fromOne ? 1 : 0, fromOne ? 128 : 127);
    shown = QString::number(n);
    if (program) voice.Program = uint8_t(fromOne ? n - 1 : n);
    else if (editColumn_ == 2) voice.MSB = uint8_t(n);
    else voice.LSB = uint8_t(n);
  }
  // The cell shows the number actually taken, which may differ from what was typed.
  if (QTableWidgetItem* cell = MSFlexGridSounds->item(editRow_, editColumn_)) cell->setText(shown);
}

// ---- Voice commands ----

void ExtraSoundW::CmdErase_Click() {
  // The voices below do not move up, so they keep their slot numbers.
  ExtraVoiceRecord& voice = Slot(CurrentSlot());
  voice = {};
  voice.Name = EmptyName();
  ShowFamily(ShownFamily);
}

// The voices from the current row down move one row; the last row's voice drops off and slot
// 128 stays. An empty slot moves as an empty slot, so that no voice is left in two rows.
void ExtraSoundW::CmdInsert_Click() {
  // The open text must be stored before the rows move; otherwise ShowFamily at the end would write
  // it into a slot that by then holds another voice.
  CloseCellEditor();
  const int r = CurrentSlot();
  // Runs from the bottom up, so each voice is copied before its slot is overwritten; from the top
  // down one voice would fill all the rows below. With r = 125, slot 126 goes to 127, then 125 to
  // 126, and 125 becomes the new row.
  for (int i = kRows; i > r; --i) {
    ExtraVoiceRecord moved = Slot(i - 1);
    if (moved.Empty()) {
      moved = {};
      moved.Name = EmptyName();
    } else {
      // As the name cell shows it: without its leading blanks.
      moved.Name = FixedSoundName(QString::fromStdString(StoredName(moved.Name)).trimmed().toStdString());
    }
    Slot(i) = moved;
  }
  ExtraVoiceRecord& blank = Slot(r);
  blank = {};
  // The new row's name is all blanks, without the leading NUL that EmptyName puts there.
  blank.Name.fill(' ');
  ShowFamily(ShownFamily);
}

// Copies the whole record, name and numbers. The buffer does not depend on the family shown, so
// the voice can be pasted into another family.
void ExtraSoundW::CmdCopy_Click() { CopyBuffer = Slot(CurrentSlot()); }

void ExtraSoundW::CmdPaste_Click() {
  // Replaces the current slot and moves no rows; to keep the voice there, Insert has to come
  // first.
  Slot(CurrentSlot()) = CopyBuffer;
  ShowFamily(ShownFamily);
}

void ExtraSoundW::CommandSvuota_Click() {
  // Any answer but Yes leaves the table untouched.
  if (app_.dialogs().Message(app_.LangText(kTextWarning), app_.LangText(kTextDeleteAllAsk),
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // Empties all the families, not just the one shown, and slot 128 with them. The file is not
  // touched until OK.
  for (auto& family : app_.soundNames().extraVoices) family.fill(ExtraVoiceRecord{});
  ShowFamily(ShownFamily);
}

void ExtraSoundW::CmdSelMode_Click() {
  rowSelection_ = !rowSelection_;
  // The click has already toggled the checkable button; setting it from rowSelection_ keeps the
  // flag and the button in step.
  CmdSelMode->setChecked(rowSelection_);
  MSFlexGridSounds->setSelectionBehavior(rowSelection_ ? QAbstractItemView::SelectRows
                                                       : QAbstractItemView::SelectItems);
  // In row mode a click opens no editor, so one still open is stored and closed.
  CloseCellEditor();
}

// ---- Preview ----

void ExtraSoundW::Send(uint8_t status, uint8_t data1, uint8_t data2) {
  app_.newMidi().SendShortMessage(status, data1, data2);
}

// A blank row sends nothing; the caller's note goes all the same.
void ExtraSoundW::SendPreviewSound(int channel) {
  // Opened before the test for a blank row, because the caller sends its note even when no voice
  // is selected by this method.
  app_.midi().OpenMidiOutputs();
  const int row = CurrentSlot() - 1;
  const ExtraVoiceRecord& voice = Slot(row + 1);
  if (voice.Empty()) return;
  // The bank numbers come from the cells' text, a missing or empty one being clamped into 0 to
  // 127. The program is taken from the record instead, since its cell may count from 1.
  const auto cell = [this, row](int column) {
    const QTableWidgetItem* item = MSFlexGridSounds->item(row, column);
    return uint8_t(std::clamp(item ? NumberIn(item->text()) : 0, 0, 127));
  };
  const auto c = uint8_t(channel - 1);
  // In MIDI a bank select takes effect with the next program change, so MSB and LSB must both go
  // before it. Channel 1 gives c = 0 and the status bytes 0xB0 and 0xC0.
  Send(uint8_t(0xB0 + c), 0, cell(2));
  Send(uint8_t(0xB0 + c), 32, cell(3));
  Send(uint8_t(0xC0 + c), voice.Program, 0);
}

void ExtraSoundW::Form_KeyDown(int key, bool autoRepeat) {
  // Holding Ctrl repeats the key press; CtrlHeld and autoRepeat keep it to one note until the key
  // is released.
  if (key != Qt::Key_Control || CtrlHeld || autoRepeat) return;
  CtrlHeld = true;
  SendPreviewSound(1);
  // Kept so that the release can end the same note.
  PreviewNote = kPreviewKeyNote;
  Send(0x90, PreviewNote, kPreviewKeyVelocity);
}

// A note-on with velocity 0 is a note-off in MIDI. The method is not told which key was released.
void ExtraSoundW::Form_KeyUp() {
  Send(0x90, PreviewNote, 0);
  CtrlHeld = false;
}

void ExtraSoundW::PictureTest_MouseDown(int x, int y) {
  SendPreviewSound(1);
  // Across the pad's 213 pixels the notes run from 40 to 87; x = 100 gives 22 + 40 = 62.
  PreviewNote = uint8_t(std::clamp(std::nearbyint(x * 0.22 + 40), 0.0, 127.0));
  // From top to bottom the velocity runs from 30 to 124; y = 40 gives 60 + 30 = 90. The lower
  // limit is 1 because velocity 0 would end the note instead of starting it.
  const auto velocity = uint8_t(std::clamp(std::nearbyint(y * 1.5 + 30), 1.0, 127.0));
  Send(0x90, PreviewNote, velocity);
}

// Ends the note remembered at the press, wherever the pointer has moved since.
void ExtraSoundW::PictureTest_MouseUp() { Send(0x90, PreviewNote, 0); }

// Keys reach the window before its controls; the controls still get them.
bool ExtraSoundW::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // The preview sees the key first, so Ctrl sounds the voice even while a cell is being edited.
    if (type == QEvent::KeyPress) Form_KeyDown(key.key(), key.isAutoRepeat());
    else if (!key.isAutoRepeat()) Form_KeyUp();
    if (type == QEvent::KeyPress && watched == TextFlex) return TextFlexKey(key.key());
    if (type == QEvent::KeyPress && watched == MSFlexGridSounds &&
        (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
      OpenCellEditor();
      return true;
    }
    return false;
  }
  // Covers leaving the box by a click elsewhere. The event is not used up, so the box still
  // handles its loss of focus.
  if (watched == TextFlex && type == QEvent::FocusOut) CloseCellEditor();
  if (watched == PictureTest && type == QEvent::MouseButtonPress) {
    // The position is relative to the pad's own corner, as the note and velocity formulas expect.
    const QPoint at = static_cast<const QMouseEvent&>(*event).position().toPoint();
    PictureTest_MouseDown(at.x(), at.y());
    return true;
  }
  if (watched == PictureTest && type == QEvent::MouseButtonRelease) {
    PictureTest_MouseUp();
    return true;
  }
  return false;
}

// ---- Files ----

void ExtraSoundW::vbkimport_Click() {
  // Stores the open text before the import; left open, it would be written over an imported voice
  // when ShowFamily closes the editor.
  CloseCellEditor();
  app_.userSuoni().ImportVoiceList();
  ShowFamily(1);
}

void ExtraSoundW::vbkExport_Click() {
  // The export is to include the text still in the edit box.
  CloseCellEditor();
  app_.userSuoni().ExportVoiceList();
}

void ExtraSoundW::CmdOk_Click() {
  // Stores the open text before the file is written; closeEvent, reached through close(), would be
  // too late for that.
  CloseCellEditor();
  app_.userSuoni().SaveExtraSoundsFile(app_.userSuoni().ExtraSoundsPath());
  close();
}

// Every change since the file was last written goes, imports included.
void ExtraSoundW::CmdAnnulla_Click() {
  // Hides the box without storing its text. It must be hidden before close(), since closeEvent
  // would otherwise write that text over the table just read back.
  TextFlex->hide();
  app_.userSuoni().LoadExtraSoundsFile(app_.userSuoni().ExtraSoundsPath());
  close();
}
