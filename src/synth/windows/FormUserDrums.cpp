// The user drum-kit editor: its controls, its load, the kit head and the note grid with their
// in-cell editors, the resets, Apply and Discard, the test notes, export and import.
// User-interface thread.
#include "synth/windows/FormUserDrums.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/windows/SettingsWindow.h"
#include "platform/Dialogs.h"
#include "sequencer/newMIDI.h"
#include "songdb/DrumPartMap.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSoundBank.h"
#include "synth/windows/BankW.h"

namespace {

// Edits one user drum kit at a time, straight in the user sound bank held in memory. Form_Load
// fills the lists and both grids with `loading` set, so the change handlers stay quiet. A click or
// Enter on a cell runs EditCell, which lays a combo or a text field over it; the validation of
// that editor writes the value back and refreshes what is shown. The name, patch and bank controls
// are different: they reach the bank through StoreKitFields, which Apply, the test notes and the
// export call before ActivateUserKit. Form_Load and Form_Unload bracket an application-wide event
// filter that carries the keys.
constexpr int kTextSave = 91;
constexpr int kTextOk = 92;
constexpr int kTextApply = 93;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextInvalidFile = 157;
constexpr int kTextOverwrite = 217;
constexpr int kTextNoteReset = 583;
constexpr int kTextKitReset = 584;
constexpr int kTextConfirmKits = 585;
constexpr int kTextSynthOnly = 620;  // "Available only with the Lyravox Synth Engine"
// The top of a MIDI data byte, and also of a row, sound, patch or grid value other than the
// volume.
constexpr int kHighest = 127;
// A volume is a percentage: PictureTest_MouseDown divides by 100, so 100 leaves the velocity alone
// and 200 doubles it.
constexpr int kHighestVolume = 200;
constexpr int kTopRow = 35;
constexpr int kGridWidth = 760;
// Status bytes for control change, program change and note-on; the low half, 9, is the tenth MIDI
// channel, which General MIDI keeps for drums.
constexpr uint8_t kDrumControl = 0xB9;
constexpr uint8_t kDrumProgram = 0xC9;
constexpr uint8_t kDrumNoteOn = 0x99;
constexpr char kKitFilter[] = "Lyravox User DrumKit  (*.udk)|*.udk";
constexpr char kKitFileName[] = "LyravoxUserDK";

// The order is that of the cases in Field: caption 1 heads Sound, caption 2 Volume, and so on to 7
// for Resonance. Change both together.
const char* const kCaptions[FormUserDrums::kColumns] = {"Note", "Drum Note Sound", "Vol",       "Tune",
                                                         "Rev (add)", "Cho (add)",  "Cutff", "Res"};

// Column 0's colour by drum note: the kicks, snares, cymbals, toms, percussion and effects.
QColor NoteColour(int note) {
  // The single notes are decided here before the ranges below are tried. The cases 54, 56 and 58
  // share the colour of the range 60 to 87.
  switch (note) {
    case 35: case 36: return {122, 10, 15};
    case 37: case 38: case 39: case 40: return {120, 55, 13};
    case 42: case 44: case 46: case 49: case 51: case 52: case 53: case 55: case 57: case 59:
      return {100, 90, 19};
    case 41: case 43: case 45: case 47: case 48: case 50: return {26, 120, 12};
    case 54: case 56: case 58: return {13, 119, 119};
    default: break;
  }
  if (note >= 60 && note <= 87) return {13, 119, 119};
  if (note >= 27 && note <= 34) return {88, 22, 64};
  // An invalid QColor, as for note 26 or 88. FillNoteColumn tests for it and leaves such a cell in
  // the table's own colours.
  return {};
}

// Despite the name, fromStdString decodes UTF-8, which keeps accented letters whole.
QString Latin(const std::string& utf8) { return QString::fromStdString(utf8); }

// Rounds and clamps before the cast, so that a large number cannot wrap in eight bits: 200 gives
// 127, where a bare cast would give a value that is no MIDI data byte.
uint8_t BankValue(const QLineEdit& field) {
  const double n = std::nearbyint(Utility::LeadingNumber(field.text().toStdString()));
  return uint8_t(std::clamp(n, 0.0, double(kHighest)));
}

// Tune, the two sends and the two filter columns. SetupGrid greys their captions and EditCell
// refuses to open them while the SoundFonts setting is off.
bool SynthOnly(int column) { return column >= 3; }

}  // namespace

// Builds and wires the controls but leaves the lists and cells empty until Form_Load. Each widget
// has a Qt parent in this window, so the raw pointers of the class own nothing.
FormUserDrums::FormUserDrums(App& app, QWidget& owner)
    : QWidget(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName(QStringLiteral("FormUserDrums"));
  setWindowTitle(QStringLiteral("User Drumkit creator"));
  // Hands the widget back as a plain QWidget. The callers cast it to the type they have just
  // created in the same expression, which keeps the static_cast valid.
  const auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  const auto label = [this, &named](const char* name, const char* text) {
    return static_cast<QLabel*>(named(new QLabel(QString::fromLatin1(text), this), name));
  };
  const auto button = [this, &named](const char* name, const char* caption) {
    return static_cast<QPushButton*>(named(new QPushButton(QString::fromLatin1(caption), this), name));
  };
  ComboUdrum = static_cast<QComboBox*>(named(new QComboBox(this), "ComboUdrum"));
  TextName = static_cast<QLineEdit*>(named(new QLineEdit(this), "TextName"));
  TextName->setMaxLength(32);
  ComboPatch = static_cast<QComboBox*>(named(new QComboBox(this), "ComboPatch"));
  E_MSB = static_cast<QLineEdit*>(named(new QLineEdit(this), "E_MSB"));
  E_LSB = static_cast<QLineEdit*>(named(new QLineEdit(this), "E_LSB"));
  for (QLineEdit* bank : {E_MSB, E_LSB}) {
    bank->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    bank->installEventFilter(this);
    // Corrects the text while it is typed. An unchanged text is left alone, because setText would
    // throw the cursor to the end; the blocker keeps the correction from raising this signal
    // again.
    connect(bank, &QLineEdit::textChanged, this, [bank] {
      const QString shown = NormalisedBank(bank->text());
      if (shown == bank->text()) return;
      const QSignalBlocker quiet(bank);
      bank->setText(shown);
    });
  }
  MSflexCaption = static_cast<QTableWidget*>(named(new QTableWidget(1, kColumns, this), "MSflexCaption"));
  MSFlexGridSounds = static_cast<QTableWidget*>(named(new QTableWidget(kRows, kColumns, this), "MSFlexGridSounds"));
  // The captions are a separate one-row table, so they stay put while the notes scroll. Both
  // tables get the same width and row height here, and SetupGrid gives both the same columns.
  for (QTableWidget* grid : {MSflexCaption, MSFlexGridSounds}) {
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Qt's own cell editing is off; KeyCombo and TextFlex do that work, with their own checks on
    // the value.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFixedWidth(kGridWidth);
    grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  }
  MSflexCaption->setFixedHeight(MSflexCaption->verticalHeader()->defaultSectionSize() + 2);
  MSflexCaption->setFocusPolicy(Qt::NoFocus);
  MSFlexGridSounds->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Room for about twenty of the 128 rows; the rest is reached with the scroll bar.
  MSFlexGridSounds->setFixedHeight(MSFlexGridSounds->verticalHeader()->defaultSectionSize() * 20);
  MSFlexGridSounds->installEventFilter(this);
  // The viewport is the parent of both editors, so the rectangle that visualRect gives in EditCell
  // can be used as their geometry without conversion.
  KeyCombo = static_cast<QComboBox*>(named(new QComboBox(MSFlexGridSounds->viewport()), "KeyCombo"));
  KeyCombo->setEditable(false);  // a sound is always one of the list's names
  KeyCombo->hide();
  KeyCombo->installEventFilter(this);
  TextFlex = static_cast<QLineEdit*>(named(new QLineEdit(MSFlexGridSounds->viewport()), "TextFlex"));
  TextFlex->setMaxLength(24);
  TextFlex->hide();
  TextFlex->installEventFilter(this);
  PictureTest = static_cast<QFrame*>(named(new QFrame(this), "PictureTest"));
  PictureTest->setFrameShape(QFrame::Panel);
  PictureTest->setFrameShadow(QFrame::Sunken);
  PictureTest->setFixedSize(120, 90);
  // Without this the panel would not paint the Window colour set in the palette below.
  PictureTest->setAutoFillBackground(true);
  QPalette pad = PictureTest->palette();
  pad.setColor(QPalette::Window, QColor(40, 40, 48));
  pad.setColor(QPalette::WindowText, Qt::white);
  PictureTest->setPalette(pad);
  PictureTest->installEventFilter(this);
  auto* padText = new QVBoxLayout(PictureTest);
  for (const char* text : {"TEST", "[LEFT CTRL]"}) {
    auto* l = new QLabel(QString::fromLatin1(text), PictureTest);
    l->setAlignment(Qt::AlignCenter);
    // The captions let the mouse through to the pad itself, whose filter then gets a y counted
    // from the pad's top edge.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    padText->addWidget(l);
  }
  CommandApply = button("CommandApply", "Apply");
  CommandResetKit = button("CommandResetKit", "Reset Kit");
  CommandResetNote = button("CommandResetNote", "Reset Note");
  Discard = button("Discard", "");
  Discard->setToolTip(QStringLiteral("Discard"));
  Discard->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  ButtonExport = button("ButtonExport", "Export Kit");
  ButtonImport = button("ButtonImport", "Import Kit");

  auto* head = new QGridLayout;
  head->addWidget(label("Label2", "User drumkit selecor"), 0, 0);
  head->addWidget(ComboUdrum, 1, 0);
  head->addWidget(label("LabelName", "Name"), 0, 1);
  head->addWidget(TextName, 1, 1);
  head->addWidget(label("LabelPatch", "Patch"), 0, 2);
  head->addWidget(ComboPatch, 1, 2);
  head->addWidget(label("LabelMSB", "MSB"), 0, 3);
  head->addWidget(E_MSB, 1, 3);
  head->addWidget(label("LabelLSB", "LSB"), 0, 4);
  head->addWidget(E_LSB, 1, 4);
  head->setColumnStretch(1, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(PictureTest);
  side->addStretch();
  for (QPushButton* b : {CommandResetNote, CommandResetKit, ButtonExport, ButtonImport, CommandApply, Discard})
    side->addWidget(b);
  auto* grids = new QVBoxLayout;
  grids->setSpacing(0);
  grids->addWidget(MSflexCaption);
  grids->addWidget(MSFlexGridSounds);
  auto* body = new QHBoxLayout;
  body->addLayout(grids);
  body->addLayout(side);
  auto* all = new QVBoxLayout(this);
  // The window takes the size its layout asks for and cannot be resized by the user.
  all->setSizeConstraint(QLayout::SetFixedSize);
  all->addLayout(head);
  all->addLayout(body);

  // currentIndexChanged also fires when code moves the index, not just on a user's choice. That is
  // why the handlers test `loading` and FillKitList blocks the signal.
  connect(ComboUdrum, &QComboBox::currentIndexChanged, this, &FormUserDrums::ComboUdrum_Click);
  connect(ComboPatch, &QComboBox::currentIndexChanged, this, &FormUserDrums::ComboPatch_Click);
  connect(MSFlexGridSounds, &QTableWidget::cellClicked, this, [this] { EditCell(); });
  // `activated` comes from the user alone, so EditCell can set the index without writing. The
  // sound is stored at once, and a test note played with the list still in place uses it;
  // KeyCombo_Validate later clears its duplicates.
  connect(KeyCombo, &QComboBox::activated, this, [this](int position) {
    const int row = editRow_;
    if (row >= 0 && position >= 0 && position < kRows)
      app_.userSounds().kitNotes[size_t(CurrentKit())][size_t(row)].Sound = uint8_t(position);
  });
  connect(CommandApply, &QPushButton::clicked, this, &FormUserDrums::CommandApply_Click);
  connect(CommandResetKit, &QPushButton::clicked, this, &FormUserDrums::CommandResetKit_Click);
  connect(CommandResetNote, &QPushButton::clicked, this, &FormUserDrums::CommandResetNote_Click);
  connect(Discard, &QPushButton::clicked, this, &FormUserDrums::Discard_Click);
  connect(ButtonExport, &QPushButton::clicked, this, &FormUserDrums::saveCustumKit);
  connect(ButtonImport, &QPushButton::clicked, this, &FormUserDrums::ImportCustomKIT);
}

// Covers a window destroyed without having been closed. Removing a filter that is no longer
// installed does nothing.
FormUserDrums::~FormUserDrums() { qApp->removeEventFilter(this); }

FormUserDrums& FormUserDrums::Open(App& app, QWidget& owner) {
  return SettingsWindow::Open<FormUserDrums>(app, owner);
}

// List positions start at 0 and kits at 1: position 0 is kit 1 and position 95 is kit 96. An empty
// list has index -1, which the clamp turns into kit 1, so the result can index the bank directly.
int FormUserDrums::CurrentKit() const { return std::clamp(ComboUdrum->currentIndex() + 1, 1, int(UserSoundBank::kCount)); }

// ---- Load and unload ----

void FormUserDrums::Form_Load() {
  // Lets Form_Unload run its work once for this load.
  loaded_ = true;
  qApp->installEventFilter(this);  // the window sees every key before its controls do
  // Filling the combos moves their indexes. Without the flag, ComboUdrum_Click and
  // ComboPatch_Click would run on half-filled controls and send MIDI messages for them.
  loading = true;
  ComboUdrum->clear();
  ComboPatch->clear();
  KeyCombo->clear();
  SetupGrid();
  CommandApply->setText(Latin(app_.LangText(kTextApply)));
  FillKitList();
  // One entry for each program number in order, so the position in the list is the program that
  // StoreKitFields saves.
  for (int p = 0; p < kRows; ++p) ComboPatch->addItem(Latin(StoredName(app_.soundNames().kitNames[size_t(p)])));
  // Here too the position is the value: entry 38 stands for sound 38 in a note's Sound.
  for (int n = 0; n < kRows; ++n) KeyCombo->addItem(Latin(app_.drumParts().name[size_t(n)]));
  ComboUdrum->setCurrentIndex(0);
  // Must follow the filling of ComboPatch, since selecting the kit's program needs its entry to
  // exist.
  ShowKitFields();
  FillNoteColumn();
  FillKitGrid();
  MSFlexGridSounds->setCurrentCell(0, 1);
  scrollPending_ = true;
  loading = false;
  // The patch handler was held back during the load; this one call sends the first kit's bank and
  // program.
  ComboPatch_Click();
}

void FormUserDrums::Form_Unload() {
  // A second close event finds the flag cleared and does nothing, so AfterClose runs once per
  // load.
  if (!loaded_) return;
  loaded_ = false;
  qApp->removeEventFilter(this);
  HideEditors();
  if (AfterClose) AfterClose();
}

// The grid can scroll only once it has its size, which a window gets when it is shown.
void FormUserDrums::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Done for the first show after a load; a later show keeps the position the user scrolled to.
  if (!scrollPending_) return;
  scrollPending_ = false;
  MSFlexGridSounds->scrollToItem(MSFlexGridSounds->item(kTopRow, 0), QAbstractItemView::PositionAtTop);
}

void FormUserDrums::closeEvent(QCloseEvent* event) {
  // The title bar and Discard both end here. Closing in itself neither saves nor reloads, so edits
  // made before a plain close stay in the bank in memory.
  Form_Unload();
  event->accept();
}

void FormUserDrums::FillKitList() {
  // Clearing the list and adding its first entry both change the index, which would run
  // ComboUdrum_Click. The first kit is left selected, so a caller that wants another one must
  // select it again.
  const QSignalBlocker quiet(ComboUdrum);
  ComboUdrum->clear();
  for (int k = 1; k <= UserSoundBank::kCount; ++k)
    ComboUdrum->addItem(Latin(StoredUserName(app_.userSounds().userKits[size_t(k)].Name)));
}

// ---- Kit head ----

void FormUserDrums::ShowKitFields() {
  // Overwrites the head controls from the bank. A name, patch or bank typed there and not yet put
  // away by StoreKitFields is replaced.
  const UserKitRecord& k = app_.userSounds().userKits[size_t(CurrentKit())];
  TextName->setText(Latin(StoredUserName(k.Name)));
  ComboPatch->setCurrentIndex(k.Program);
  E_LSB->setText(QString::number(k.LSB));
  E_MSB->setText(QString::number(k.MSB));
}

// The one way from the head controls into the bank. It also renames the entry in the selector;
// setItemText leaves the index alone, so no kit change is triggered.
void FormUserDrums::StoreKitFields() {
  UserKitRecord& k = app_.userSounds().userKits[size_t(CurrentKit())];
  ComboUdrum->setItemText(ComboUdrum->currentIndex(), TextName->text());
  // With no patch selected the index is -1, which the clamp stores as program 0.
  k.Program = uint8_t(std::clamp(ComboPatch->currentIndex(), 0, kHighest));
  // Names go in through FixedUserName and come out through StoredUserName in this window; keep the
  // two paired.
  k.Name = FixedUserName(TextName->text().toStdString());
  k.LSB = BankValue(*E_LSB);
  k.MSB = BankValue(*E_MSB);
}

QString FormUserDrums::NormalisedBank(const QString& text) {
  // A minus sign is settled here, so that "-5" shows as "0"; other texts are left to the rule of
  // BankW.
  if (Utility::LeadingNumber(text.toStdString()) < 0) return QStringLiteral("0");
  return BankW::NormalisedField(text);
}

void FormUserDrums::ComboUdrum_Click() {
  // CurrentKit already follows the new index when this runs, so both calls below read the newly
  // selected kit.
  if (loading) return;
  ShowKitFields();
  FillKitGrid();
  HideEditors();
}

void FormUserDrums::ComboPatch_Click() {
  if (loading) return;
  AuditionPatch();
}

// Sends what the controls show, not what the bank holds. The two bank controllers, 0 and 32, must
// go before the program change, because a MIDI device applies a bank choice with the next program
// change. The last 0 is a filler: a program change has one data byte.
void FormUserDrums::AuditionPatch() {
  newMIDI& out = app_.newMidi();
  out.SendShortMessage(kDrumControl, 0, BankValue(*E_MSB));
  out.SendShortMessage(kDrumControl, 32, BankValue(*E_LSB));
  out.SendShortMessage(kDrumProgram, uint8_t(std::clamp(ComboPatch->currentIndex(), 0, kHighest)), 0);
}

// ---- The grid ----

void FormUserDrums::SetupGrid() {
  // Integer widths: 760 gives 136 for each of the first two columns and 76 for each of the other
  // six, 728 together. The remaining 32 pixels leave room for the vertical scroll bar.
  const int wide = kGridWidth * 18 / 100;
  const int narrow = kGridWidth * 10 / 100;
  for (QTableWidget* grid : {MSflexCaption, MSFlexGridSounds})
    for (int c = 0; c < kColumns; ++c) grid->setColumnWidth(c, c < 2 ? wide : narrow);
  const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
  for (int c = 0; c < kColumns; ++c) {
    auto* item = new QTableWidgetItem(QString::fromLatin1(kCaptions[c]));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    // Settled once per load, whereas EditCell looks at the setting again at each attempt to edit.
    if (SynthOnly(c) && !app_.settings().SoundFonts) item->setForeground(grey);
    // The table takes ownership and deletes the item that was there, so a repeated load does not
    // pile up items.
    MSflexCaption->setItem(0, c, item);
  }
}

void FormUserDrums::FillNoteColumn() {
  // Holds back repainting while the rows are replaced; it must be switched on again before
  // returning.
  MSFlexGridSounds->setUpdatesEnabled(false);
  for (int r = 0; r < kRows; ++r) {
    auto* item = new QTableWidgetItem(Latin(app_.drumParts().name[size_t(r)]));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled);
    const QColor colour = NoteColour(r);
    if (colour.isValid()) {
      item->setBackground(colour);
      item->setForeground(Qt::white);
    }
    MSFlexGridSounds->setItem(r, 0, item);
  }
  MSFlexGridSounds->setUpdatesEnabled(true);
}

// Returns a reference into the bank itself, so an assignment through it is an edit of the current
// kit. The row must be within 0..127 and the column within 1..7: column 0 has no field and would
// land on Resonance.
uint8_t& FormUserDrums::Field(int row, int column) {
  UserKitNote& n = app_.userSounds().kitNotes[size_t(CurrentKit())][size_t(row)];
  switch (column) {
    case 1: return n.Sound;
    case 2: return n.Volume;
    case 3: return n.Tune;
    case 4: return n.Reverb;
    case 5: return n.Chorus;
    case 6: return n.Cutoff;
    default: return n.Resonance;
  }
}

void FormUserDrums::FillKitGrid() {
  // The current cell is remembered and set again at the end, so a refresh does not move the user;
  // both are -1 when there is no current cell.
  const int row = MSFlexGridSounds->currentRow();
  const int column = MSFlexGridSounds->currentColumn();
  MSFlexGridSounds->setUpdatesEnabled(false);
  for (int r = 0; r < kRows; ++r)
    for (int c = 1; c < kColumns; ++c) {
      const uint8_t value = Field(r, c);
      // The limit keeps a stored sound above 127 from reading past the 128 names; 200 would show
      // the name of 127.
      const QString text = c == 1 ? Latin(app_.drumParts().name[size_t(std::min<int>(value, kHighest))])
                                  : QString::number(value);
      QTableWidgetItem* item = MSFlexGridSounds->item(r, c);
      // Items are made on the first fill and afterwards just get a new text.
      if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        MSFlexGridSounds->setItem(r, c, item);
      }
      item->setText(text);
    }
  if (row >= 0 && column >= 0) MSFlexGridSounds->setCurrentCell(row, column);
  MSFlexGridSounds->setUpdatesEnabled(true);
}

void FormUserDrums::HideEditors() {
  KeyCombo->hide();
  TextFlex->hide();
}

// The grid takes the focus back itself: passed on by the hide, it would move the current cell.
void FormUserDrums::LeaveEditor(QWidget* editor) {
  // Moving the focus can raise the editor's FocusOut, which enters the same validation again. By
  // then the editor no longer has the focus, so the inner call hides it and stores the value; the
  // outer call then stores the same value once more.
  if (editor->hasFocus()) MSFlexGridSounds->setFocus(Qt::OtherFocusReason);
  editor->hide();
}

void FormUserDrums::EditCell() {
  // Closes an editor still open before editRow_ and editColumn_ change. Those two say where its
  // value belongs, since the click has already moved the grid's current cell.
  KeyCombo_Validate();
  TextFlex_Validate();
  const int row = MSFlexGridSounds->currentRow();
  const int column = MSFlexGridSounds->currentColumn();
  // Column 0 shows the note itself and has no editor.
  if (row < 0 || column < 1) return;
  editRow_ = row;
  editColumn_ = column;
  const QRect cell = MSFlexGridSounds->visualRect(MSFlexGridSounds->model()->index(row, column));
  if (column == 1) {
    KeyCombo->setFont(MSFlexGridSounds->font());
    KeyCombo->setGeometry(cell.left(), cell.top() - 2, cell.width(), KeyCombo->sizeHint().height());
    // Setting the index from code does not emit `activated`, so opening the editor writes nothing.
    KeyCombo->setCurrentIndex(Field(row, 1));
    KeyCombo->show();
    KeyCombo->raise();
    KeyCombo->setFocus();
    return;
  }
  // Both editors are hidden at this point, so leaving here cannot store anything in the cell noted
  // above.
  if (SynthOnly(column) && !app_.settings().SoundFonts) {
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextSynthOnly), platform::MsgIcon::Information,
                           platform::MsgButtons::Ok);
    return;
  }
  TextFlex->setFont(MSFlexGridSounds->font());
  TextFlex->setGeometry(cell.adjusted(0, -1, 0, 0));
  TextFlex->setText(MSFlexGridSounds->item(row, column)->text());
  TextFlex->selectAll();
  TextFlex->show();
  TextFlex->raise();
  TextFlex->setFocus();
}

// No other note of the kit keeps the sound chosen; note 0 is left as it is.
void FormUserDrums::KeyCombo_Validate() {
  // Keys, focus changes and clicks can each call this for the same edit; the first call hides the
  // combo and the later ones stop here.
  if (!KeyCombo->isVisible()) return;
  LeaveEditor(KeyCombo);
  const int row = editRow_;
  const int chosen = KeyCombo->currentIndex();
  if (row >= 0 && chosen >= 0 && chosen < kRows) {
    UserKitNotes& notes = app_.userSounds().kitNotes[size_t(CurrentKit())];
    // The clearing comes first because the edited row may already hold the chosen sound and would
    // be emptied too. With sound 38 on row 38 and now chosen on row 40, row 38 goes to 0 and row
    // 40 then gets 38.
    for (int n = 1; n < kRows; ++n)
      if (notes[size_t(n)].Sound == chosen) notes[size_t(n)].Sound = 0;
    notes[size_t(row)].Sound = uint8_t(chosen);
  }
  // Other rows may have lost their sound, so the whole grid is shown afresh.
  FillKitGrid();
}

// Rounds to a whole number, halves to the even one by default: "12.5" gives 12 and "13.5" gives
// 14. Text that is no number gives 0, and so does "-4". "250" gives 200 in the volume column and
// 127 in the others.
int FormUserDrums::CellValue(const QString& text, int column, int cell) {
  double value = cell;
  if (!text.trimmed().isEmpty()) {
    bool number = false;
    value = text.trimmed().toDouble(&number);
    if (!number || !std::isfinite(value)) value = 0;
  }
  value = std::nearbyint(value);
  // Converting a double outside the range of int is undefined, so it is caught before the cast.
  // Such a number counts as 0, not as the highest value: "3e9" gives 0.
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) value = 0;
  const int v = std::min(int(value), column == 2 ? kHighestVolume : kHighest);
  return std::max(v, 0);
}

void FormUserDrums::TextFlex_Validate() {
  if (!TextFlex->isVisible()) return;
  LeaveEditor(TextFlex);
  const int row = editRow_;
  const int column = editColumn_;
  // Column 1 belongs to KeyCombo, and -1 means that no cell has been opened yet.
  if (row < 0 || column < 2) return;
  QTableWidgetItem* item = MSFlexGridSounds->item(row, column);
  // The cell still shows the old value, which is what an emptied field falls back to. The result
  // is at most 200 and fits the byte stored below.
  const int v = CellValue(TextFlex->text(), column, item->text().toInt());
  Field(row, column) = uint8_t(v);
  item->setText(QString::number(v));
}

bool FormUserDrums::TextFlex_Key(int key) {
  // Copied first, because EditCell replaces both members when it opens the next cell.
  const int row = editRow_;
  const int column = editColumn_;
  switch (key) {
    case Qt::Key_Escape:
      // Cancels the edit: CellValue gives the cell's present value for an empty text, so the
      // validation writes back what was there.
      TextFlex->clear();
      TextFlex_Validate();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      TextFlex_Validate();
      return true;
    case Qt::Key_Down:
      TextFlex_Validate();
      // On the last row the minimum keeps 127, and the same cell opens again.
      MSFlexGridSounds->setCurrentCell(std::min(row + 1, kRows - 1), column);
      EditCell();
      return true;
    case Qt::Key_Up:
      TextFlex_Validate();
      // On the first row the value is stored and the editor just closes.
      if (row > 0) {
        MSFlexGridSounds->setCurrentCell(row - 1, column);
        EditCell();
      }
      return true;
    default:
      return false;
  }
}

// ---- Resets, Apply and Discard ----

void FormUserDrums::ResetNote(uint8_t note) {
  UserKitNotes& notes = app_.userSounds().kitNotes[size_t(CurrentKit())];
  // Takes this note number away from the rows that use it as their sound, as KeyCombo_Validate
  // does, passing over row 0. The default comes afterwards, since this loop could otherwise clear
  // it again.
  for (int n = 1; n < kRows; ++n)
    if (notes[size_t(n)].Sound == note) notes[size_t(n)].Sound = 0;
  notes[note] = UserSoundBank::DefaultKitNotes()[note];
  FillKitGrid();
}

void FormUserDrums::ResetKit(uint8_t kit) {
  // The grid refreshed below is that of the current kit, whatever `kit` is. The head controls and
  // the selector are left to the caller.
  UserSoundBank& bank = app_.userSounds();
  bank.userKits[kit] = UserSoundBank::DefaultKit(kit);
  bank.kitNotes[kit] = UserSoundBank::DefaultKitNotes();
  FillKitGrid();
}

void FormUserDrums::CommandResetNote_Click() {
  // With no current cell the row is -1, and note 0 is meant instead.
  const int row = std::max(MSFlexGridSounds->currentRow(), 0);
  const std::string name = StoredName(FixedSoundName(app_.drumParts().name[size_t(row)]));
  if (app_.dialogs().Message(app_.LangText(kTextSave), app_.LangText(kTextNoteReset) + name,
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // An editor left open could write its old value over the default when it is validated.
  HideEditors();
  ResetNote(uint8_t(row));
}

void FormUserDrums::CommandResetKit_Click() {
  // Kept in a local, because FillKitList moves the selection back to the first kit.
  const int kit = CurrentKit();
  const std::string name = StoredUserName(app_.userSounds().userKits[size_t(kit)].Name);
  if (app_.dialogs().Message(app_.LangText(kTextSave), app_.LangText(kTextKitReset) + name,
                             platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  HideEditors();
  ResetKit(uint8_t(kit));
  FillKitList();
  // Moving the index refreshes the controls through ComboUdrum_Click, but for kit 1 the index is
  // already 0 and no signal comes. The two explicit calls below cover that case.
  ComboUdrum->setCurrentIndex(kit - 1);
  ShowKitFields();
  FillKitGrid();
}

void FormUserDrums::CommandApply_Click() {
  if (app_.dialogs().Message(app_.LangText(kTextSave), app_.LangText(kTextConfirmKits), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // The head must be in the bank before the kit is activated and saved, or both would use the
  // name, patch and bank from before the edit. The window stays open.
  StoreKitFields();
  app_.utility().ActivateUserKit(CurrentKit());
  app_.utility().SaveUserKits();
}

void FormUserDrums::Discard_Click() {
  // Reloads without asking first; close() then goes through closeEvent to Form_Unload.
  app_.utility().LoadUserKits();
  close();
}

// ---- Test notes ----

void FormUserDrums::SendTestNote(uint8_t velocity) { app_.newMidi().SendShortMessage(kDrumNoteOn, testSound_, velocity); }

void FormUserDrums::TestNoteOn() {
  // Marks the note as sounding, which keeps Form_KeyDown from starting a second one.
  CtrlHeld = true;
  // The live tables read below belong to the activated kit, so the edits are stored and activated
  // before the lookup.
  StoreKitFields();
  app_.utility().ActivateUserKit(CurrentKit());
  TestNote = uint8_t(std::max(MSFlexGridSounds->currentRow(), 0));
  const UserSoundBank& bank = app_.userSounds();
  testSound_ = bank.liveSoundMap[TestNote];
  // The volume itself serves as velocity here, with no scaling: 100 is sent as 100 and 200 is cut
  // to 127.
  SendTestNote(uint8_t(std::min<int>(bank.liveVolume[TestNote], kHighest)));
}

// The note that was started is the one released, whichever row is current now.
void FormUserDrums::TestNoteOff() {
  StoreKitFields();
  app_.utility().ActivateUserKit(CurrentKit());
  // In MIDI a note-on with velocity 0 counts as a note-off.
  SendTestNote(0);
  CtrlHeld = false;
}

void FormUserDrums::PictureTest_MouseDown(int y) {
  StoreKitFields();
  app_.utility().ActivateUserKit(CurrentKit());
  TestNote = uint8_t(std::max(MSFlexGridSounds->currentRow(), 0));
  const UserSoundBank& bank = app_.userSounds();
  testSound_ = bank.liveSoundMap[TestNote];
  // The lower the pad is hit, the louder the note. At y = 40 this gives 90, which a volume of 50
  // halves to 45; at y = 89 it gives 164, which the clamp cuts to 127 when the volume is 100.
  const double v = std::nearbyint(y * 1.5 + 30);
  const double velocity = std::nearbyint(v * bank.liveVolume[TestNote] / 100.0);
  SendTestNote(uint8_t(std::clamp(velocity, 0.0, double(kHighest))));
}

// Qt sends the release to the widget that took the press, even if the pointer has left the pad, so
// the note is ended there too.
void FormUserDrums::PictureTest_MouseUp() { SendTestNote(0); }

bool FormUserDrums::Form_KeyDown(int key, bool repeat) {
  if (key != Qt::Key_Control) return false;
  // Auto-repeat and a second Ctrl key must not start the note again. The result is false in every
  // case, so the focused control still receives the key.
  if (!repeat && !CtrlHeld) TestNoteOn();
  return false;
}

bool FormUserDrums::Form_KeyUp(int key, bool repeat) {
  // A release without a note started from here is ignored, for example when Ctrl went down in
  // another window.
  if (key != Qt::Key_Control || repeat || !CtrlHeld) return false;
  TestNoteOff();
  return false;
}

// Installed on the application and also on some of the controls, so one event can pass through
// here more than once. The handlers allow for it: CtrlHeld stops a repeated Ctrl, and a hidden
// editor stops a repeated validation.
bool FormUserDrums::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  auto* widget = qobject_cast<QWidget*>(watched);
  // The application filter sees the keys of other windows as well. An open combo list is a window
  // of its own, so its keys are not taken here either.
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && widget && widget->window() == this) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress ? Form_KeyDown(key->key(), key->isAutoRepeat())
                                 : Form_KeyUp(key->key(), key->isAutoRepeat()))
      return true;
    if (type == QEvent::KeyPress && watched == TextFlex) return TextFlex_Key(key->key());
    // Escape ends the combo as Enter does and keeps the sound chosen; it does not cancel as in
    // TextFlex.
    if (type == QEvent::KeyPress && watched == KeyCombo &&
        (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      KeyCombo_Validate();
      return true;
    }
    if (type == QEvent::KeyPress && watched == MSFlexGridSounds &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      EditCell();
      return true;
    }
    return false;
  }
  if (type == QEvent::FocusOut && watched == TextFlex) TextFlex_Validate();
  // Opening the combo's list takes the focus away from the combo. Validating then would hide the
  // combo under its own list.
  if (type == QEvent::FocusOut && watched == KeyCombo && !KeyCombo->view()->isVisible()) KeyCombo_Validate();
  if (type == QEvent::FocusIn && (watched == E_MSB || watched == E_LSB)) {
    auto* field = static_cast<QLineEdit*>(watched);
    // Waits until the current event has been handled, because the mouse press that gave the focus
    // would otherwise drop the selection. Three characters cover the longest value, 127. With the
    // field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setSelection(0, 3); });
  }
  if (watched == PictureTest && type == QEvent::MouseButtonPress) {
    PictureTest_MouseDown(int(static_cast<QMouseEvent*>(event)->position().y()));
    return true;
  }
  if (watched == PictureTest && type == QEvent::MouseButtonRelease) {
    PictureTest_MouseUp();
    return true;
  }
  return false;
}

// ---- Export and import ----

void FormUserDrums::saveCustumKit() {
  platform::Dialogs& dialogs = app_.dialogs();
  const auto chosen = dialogs.SaveFile(std::string(), JoinPath(app_.folders().User(), kKitFileName),
                                       platform::ToolkitFilter(kKitFilter));
  if (!chosen || chosen->empty()) return;
  if (app_.utility().FileExists(*chosen) &&
      dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // Done after the questions, so a cancelled export leaves the bank untouched. The export gets
  // just a kit number, so the head has to be stored before it.
  StoreKitFields();
  app_.utility().ActivateUserKit(CurrentKit());
  app_.utility().ExportUserKit(CurrentKit(), *chosen);
}

// The kit list keeps the old name until the head is next stored; nothing is saved here.
void FormUserDrums::ImportCustomKIT() {
  platform::Dialogs& dialogs = app_.dialogs();
  const auto chosen = dialogs.OpenFile(std::string(), std::string(), platform::ToolkitFilter(kKitFilter));
  if (chosen && !chosen->empty() && app_.utility().ImportUserKit(CurrentKit(), *chosen)) {
    dialogs.Message(std::string(), app_.LangText(kTextOk), platform::MsgIcon::None, platform::MsgButtons::Ok);
    // The import has replaced the current kit in memory, so the head and the grid are read again
    // from the bank.
    ShowKitFields();
    FillKitGrid();
    HideEditors();
    return;
  }
  dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextInvalidFile), platform::MsgIcon::Critical,
                  platform::MsgButtons::Ok);
}
