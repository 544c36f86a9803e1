// The Auto Chords window's controls, its opening and activation, the track boxes, Calculate,
// Optimize, the transport and its keys. The grid's following and editing are in
// AutoChordsGrid.cpp, the save in AutoChordsSave.cpp. User-interface thread.
#include "songtools/windows/AutoChords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songtools/Chords.h"
#include "songtools/windows/SaveForm.h"

namespace {

// Builds a tool window around one song path and drives chord extraction from it. Opening goes
// through the constructor, which makes the controls, then the load step, which fills texts and the
// path label; Calculate and Play later read the path back from that label. Calculate and Optimize
// both work on the shared hit array of the chord extraction and redraw the grid from it, row r
// showing hit r - 1. Keys reach the window through an event filter on its child widgets, with the
// window's own key handler for the rest.
constexpr uint8_t kMidiSong = 1;
constexpr int kMelodyBox = 4;
constexpr int kDrumBox = 10;
constexpr int kScrollMs = 100;
constexpr int kEditorLength = 8;
constexpr int kTextError = 112;
constexpr int kTextCc31Question = 306;
constexpr int kTextTwoChords = 518;
constexpr int kTextOneChord = 519;
constexpr int kTextOptimizeTip = 520;
constexpr int kTextCalculate = 522;
// The trailing form lists blue first: 4D, 48, 39 there is red 39, green 48, blue 4D here.
const QColor kBackground(0x39, 0x48, 0x4D);  // &H004D4839&

// The parent owns the widget through Qt, so the raw pointers kept in the members are not deleted
// by hand.
template <typename T>
T* Make(QWidget* parent, const char* name, const QRect& place) {
  auto* w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(place);
  return w;
}

QToolButton* Button(QWidget* parent, const char* name, const QRect& place, const QString& text, const QString& tip = {}) {
  auto* b = Make<QToolButton>(parent, name, place);
  b->setText(text);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

}  // namespace

// Needs a heap object: closing the window deletes it, and a reference kept from Open is then dead.
// The pixel sizes are the twips divided by 15, so 8805 gives 587 and 6855 gives 457. The control
// pointers have no initial value in the class, so nothing may touch them before BuildControls, and
// the event filter loop must follow it because it reaches only the children that exist by then.
AutoChords::AutoChords(App& app, QWidget* owner) : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), app_(app) {
  setObjectName(QStringLiteral("AutoChords"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Auto Chords"));
  setFixedSize(587, 457);  // 8805 x 6855 twips
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kBackground);
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  BuildControls();
  // The window sees every key before its controls do.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

AutoChords::~AutoChords() = default;

// Looks for a window among the owner's direct children, so without an owner a new one is made on
// each call. Only a new window is loaded and centred; one already open keeps its place, its grid
// and its song path.
AutoChords& AutoChords::Open(App& app, QWidget* owner) {
  QWidget* parent = owner;
  AutoChords* open = parent ? parent->findChild<AutoChords*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!open) {
    open = new AutoChords(app, parent);
    open->Form_Load();
    // Subtracts the middle of the window from the middle of the free screen area. For an area of
    // 1920 x 1040 at 0,0 that is (959, 519) - (293, 228), so the window's corner goes to (666,
    // 291).
    if (const QScreen* screen = open->screen()) open->move(screen->availableGeometry().center() - open->rect().center());
  }
  open->show();
  open->raise();
  open->activateWindow();
  return *open;
}

void AutoChords::BuildControls() {
  MidiFrame = Make<QGroupBox>(this, "MidiFrame", QRect(8, 4, 228, 420));
  MidiFrame->setTitle(QStringLiteral("Midi settings"));
  Label4 = Make<QLabel>(MidiFrame, "Label4", QRect(8, 20, 212, 16));
  Label4->setText(QStringLiteral("TrackMute     Instrument   "));
  // The rows are children of MidiFrame, so the frame has to be there first.
  BuildTrackRows();
  ComboMeasure = Make<QComboBox>(MidiFrame, "ComboMeasure", QRect(8, 330, 212, 24));
  Cmd_calculate = Button(MidiFrame, "Cmd_calculate", QRect(8, 358, 212, 24), QStringLiteral("Calculate Chords"));
  const struct {
    QToolButton** button;
    const char* name;
    const char* text;
    const char* tip;
  } transport[] = {{&vbkPlay, "vbkPlay", "\u25B6", "Play"},
                   {&vbkPause, "vbkPause", "\u275A\u275A", "Pause / Play"},
                   {&vbkSTOP, "vbkSTOP", "\u25A0", "Stop"},
                   {&RWk, "RWk", "\u25C0\u25C0", "Rewind"},
                   {&vbkFF, "vbkFF", "\u25B6\u25B6", "Forward"}};
  // Each entry holds the address of a member pointer, so the loop both makes the button and sets
  // the member. The buttons start 43 pixels apart: the fifth is at 8 + 4 * 43 = 180 and ends at
  // 220, level with the combo box above.
  for (size_t i = 0; i < std::size(transport); ++i)
    *transport[i].button = Button(MidiFrame, transport[i].name, QRect(8 + int(i) * 43, 388, 40, 24),
                                  QString::fromUtf8(transport[i].text), QString::fromLatin1(transport[i].tip));

  MSHFlexChords = Make<QTableWidget>(this, "MSHFlexChords", QRect(244, 10, 335, 378));
  MSHFlexChords->setColumnCount(3);
  MSHFlexChords->horizontalHeader()->hide();
  MSHFlexChords->verticalHeader()->hide();
  MSHFlexChords->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSHFlexChords->setSelectionBehavior(QAbstractItemView::SelectRows);
  MSHFlexChords->setSelectionMode(QAbstractItemView::SingleSelection);
  MSHFlexChords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MSHFlexChords->horizontalHeader()->setStretchLastSection(true);
  // A child of the viewport, not of the table, so that a cell's visual rectangle can be used as
  // the editor's geometry without conversion.
  TextFlex = Make<QLineEdit>(MSHFlexChords->viewport(), "TextFlex", QRect(0, 0, 100, 20));
  TextFlex->setMaxLength(kEditorLength);
  TextFlex->setFrame(false);
  TextFlex->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; }"));
  TextFlex->hide();
  LabelFile = Make<QLabel>(this, "LabelFile", QRect(8, 432, 571, 18));
  CommandSAVEfile = Button(this, "CommandSAVEfile", QRect(244, 394, 107, 28), QStringLiteral("Save"), QStringLiteral("Save Midi"));
  CmdMagic = Button(this, "CmdMagic", QRect(358, 394, 107, 28), QStringLiteral("Optimize"));
  CmdAnnulla = Button(this, "CmdAnnulla", QRect(472, 394, 107, 28), QStringLiteral("Close"));
  // Created stopped; a successful Calculate starts it.
  TimerScroll = new QTimer(this);
  TimerScroll->setInterval(kScrollMs);

  connect(Cmd_calculate, &QToolButton::clicked, this, [this] { Cmd_calculate_Click(); });
  connect(vbkPlay, &QToolButton::clicked, this, [this] { vbkPlay_Click(); });
  connect(vbkPause, &QToolButton::clicked, this, [this] { vbkPause_Click(); });
  connect(vbkSTOP, &QToolButton::clicked, this, [this] { vbkSTOP_Click(); });
  connect(RWk, &QToolButton::clicked, this, [this] { RWk_Click(); });
  connect(vbkFF, &QToolButton::clicked, this, [this] { vbkFF_Click(); });
  connect(CommandSAVEfile, &QToolButton::clicked, this, [this] { CommandSAVEfile_Click(); });
  connect(CmdMagic, &QToolButton::clicked, this, [this] { CmdMagic_Click(); });
  connect(CmdAnnulla, &QToolButton::clicked, this, [this] { CmdAnnulla_Click(); });
  connect(TimerScroll, &QTimer::timeout, this, [this] { TimerScroll_Tick(); });
  connect(MSHFlexChords, &QTableWidget::cellClicked, this, [this] { MSHFlexChords_Click(); });
  // Losing the focus also ends editing, and hiding the editor makes it lose the focus. The
  // visibility test keeps that from storing the text, which is how Escape drops an edit.
  connect(TextFlex, &QLineEdit::editingFinished, this, [this] {
    if (TextFlex->isVisible()) TextFlex_Validate();
  });
}

// Number labels are indexed 0 to 15, but tick boxes and instrument labels 1 to 16, leaving slot 0
// of their arrays null. Rows are 18 pixels apart: the last starts at 38 + 15 * 18 = 308 and ends
// at 324, just above the combo box at 330.
void AutoChords::BuildTrackRows() {
  for (int i = 0; i < 16; ++i) {
    const int y = 38 + i * 18;
    LabelChind[size_t(i)] = Make<QLabel>(MidiFrame, "LabelChind", QRect(8, y, 20, 16));
    LabelChind[size_t(i)]->setText(QString::number(i + 1));
    LabelChind[size_t(i)]->setProperty("index", i);
    const int box = i + 1;
    CheckSave[size_t(box)] = Make<QCheckBox>(MidiFrame, "CheckSave", QRect(30, y, 20, 16));
    CheckSave[size_t(box)]->setProperty("index", box);
    PCNG[size_t(box)] = Make<QLabel>(MidiFrame, "PCNG", QRect(54, y, 166, 16));
    PCNG[size_t(box)]->setProperty("index", box);
    // The clicked signal answers the user only, not setChecked, so code that ticks a box must call
    // CheckSave_Click itself to refresh the list.
    connect(CheckSave[size_t(box)], &QCheckBox::clicked, this, [this, box] { CheckSave_Click(box); });
  }
  // The drum channel is never left out nor heard: its box stays grey.
  QCheckBox& drums = *CheckSave[kDrumBox];
  drums.setTristate(true);
  drums.setCheckState(Qt::PartiallyChecked);
  drums.setEnabled(false);
}

// ---- Opening and activation ----

void AutoChords::Form_Load() {
  ComboMeasure->addItem(QString::fromStdString(app_.LangText(kTextTwoChords)));
  ComboMeasure->addItem(QString::fromStdString(app_.LangText(kTextOneChord)));
  // The item order matters: Calculate passes the index itself, 0 for the first text and 1 for the
  // second.
  ComboMeasure->setCurrentIndex(0);
  CheckSave[kMelodyBox]->setChecked(true);
  CheckSave_Click(kMelodyBox);
  MSHFlexChords->setColumnWidth(0, 200);  // 3000 twips
  MSHFlexChords->setColumnWidth(1, 80);   // 1200 twips
  // The header is an ordinary row of the table, so chords start at row 1 and the row count must
  // not fall below 1.
  MSHFlexChords->setRowCount(1);
  SetCell(0, 0, QStringLiteral("Chord Name"));
  SetCell(0, 1, QStringLiteral("Position (ms)"));
  SetCell(0, 2, QStringLiteral("Measure"));
  for (int c = 0; c < 3; ++c) {
    QTableWidgetItem* header = MSHFlexChords->item(0, c);
    header->setBackground(QColor(212, 208, 200));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
  }
  if (app_.MainwLoaded()) {
    Mainw& w = app_.mainw();
    w.labelTitleNext->setText(QStringLiteral("STOP"));
    w.LabelInterpreter2->clear();
    w.LabelAuthor2->clear();
    // The main window counts its instrument labels from 0, this one from 1. The texts are copied
    // once and do not follow later changes there.
    for (int ch = 1; ch <= 16; ++ch) PCNG[size_t(ch)]->setText(w.PCNG[size_t(ch - 1)]->text());
  }
  CmdMagic->setToolTip(QString::fromStdString(app_.LangText(kTextOptimizeTip)));
  Cmd_calculate->setText(QString::fromStdString(app_.LangText(kTextCalculate)));
  // Disabling the frame disables the controls inside it, and Form_KeyDown checks the same state,
  // so for a song of another kind the keys do nothing either. This is settled once, at opening.
  MidiFrame->setEnabled(MidiSong());
  computedFor_ = app_.playlist().CurrentSong.cell.path;
  LabelFile->setText(QString::fromStdString(computedFor_));
}

// The flag means that a check is waiting, not that the window was ever activated: it is cleared
// before Form_Activate runs, so later activations ask again, while several before the timer fires
// lead to one check. With the window as the timer's context, the call is dropped if the window is
// destroyed first.
bool AutoChords::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    // After the activation has been handled: the answer may close the window.
    QTimer::singleShot(0, this, [this] {
      activated_ = false;
      Form_Activate();
    });
  }
  return QWidget::event(event);
}

// A song whose lyrics run on controller-31 marks must be saved in the standard form first.
void AutoChords::Form_Activate() {
  if (!MidiSong() || !app_.lyricModel().Cc31TimingMode) return;
  const platform::MsgAnswer answer =
      app_.dialogs().Message("Auto Chords", app_.LangText(kTextCc31Question), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo);
  // Deletion on close is deferred to the event loop, so the members and parentWidget() can still
  // be used below.
  close();
  if (answer != platform::MsgAnswer::Yes) return;
  QWidget& owner = app_.MainwLoaded() ? static_cast<QWidget&>(app_.mainw()) : *parentWidget();
  SaveForm::OpenOverwriting(app_, owner);
}

// ---- Track boxes ----

void AutoChords::CheckSave_Click(int) {
  MuteTrackList.clear();
  for (int box = 1; box <= 16; ++box) {
    // Only a full tick counts. The drum box is partially checked and disabled, so its number, 11,
    // does not get into the list.
    if (CheckSave[size_t(box)]->checkState() != Qt::Checked) continue;
    if (!MuteTrackList.empty()) MuteTrackList += ",";
    MuteTrackList += std::to_string(box + 1);
  }
}

// ---- Calculate and Optimize ----

void AutoChords::Cmd_calculate_Click() {
  std::string path = LabelFile->text().toStdString();
  int32_t perMeasure = ComboMeasure->currentIndex(), second = 0;
  int32_t count = app_.chordExtraction().ExtractChords(path, perMeasure, second, MuteTrackList);
  LabelFile->setText(QString::fromStdString(path));
  if (count <= 0) {
    TimerScroll->stop();
    app_.dialogs().Error(app_.LangText(kTextError), "ERROR EXCTRACT CHORD");
  } else {
    FillChordGrid(count);
    // Ticks do nothing until the sequencer runs, so the timer may start before playback does.
    TimerScroll->start();
  }
  MSHFlexChords->setFocus();
}

// Expects a count of 0 or more; 0 leaves the header alone. The count is a reference, and the limit
// of 4000 is written back to the caller.
void AutoChords::FillChordGrid(int32_t& count) {
  MSHFlexChords->setUpdatesEnabled(false);
  MSHFlexChords->setRowCount(count + 1);
  // Blanking first also creates missing items, which the scrolling later looks up by row.
  for (int r = 1; r <= count; ++r)
    for (int c = 0; c < 3; ++c) SetCell(r, c, QString());
  count = std::min<int32_t>(count, 4000);
  const Chords& chords = app_.chordExtraction();
  for (int r = 1; r <= count; ++r) {
    const ChordHit& hit = chords.ChordHits[size_t(r - 1)];
    SetCell(r, 0, QString::fromStdString(hit.Name));
    SetCell(r, 1, QString::number(hit.PositionMs));
    SetCell(r, 2, QStringLiteral("%1 - %2").arg(hit.Measure).arg(hit.MeasurePart));
  }
  MSHFlexChords->setUpdatesEnabled(true);
}

// Of each run of equal names the first stays, where that chord begins.
void AutoChords::CmdMagic_Click() {
  // Closes an open editor without storing its text, because the rows under it are about to move.
  TextFlex->hide();
  Chords& chords = app_.chordExtraction();
  int32_t kept = 0;
  std::string previous;
  for (size_t i = 0; i < Chords::kHits - 1; ++i) {
    const ChordHit hit = chords.ChordHits[i];
    const bool first = !hit.Name.empty() && (i == 0 || hit.Name != previous);
    previous = hit.Name;
    if (first) chords.ChordHits[size_t(kept++)] = hit;
  }
  // Clears what is left behind the kept hits, so that old entries do not remain after the
  // shortened list.
  for (size_t i = size_t(kept); i < Chords::kHits; ++i) chords.ChordHits[i] = ChordHit{};
  FillChordGrid(kept);
}

// ---- Transport ----

void AutoChords::vbkPlay_Click() {
  const std::string path = LabelFile->text().toStdString();
  // Too short for a name with an extension: ".mid" has 4 characters and is refused, "a.mid" has 5
  // and passes.
  if (path.size() < 5) return;
  Settings& s = app_.settings();
  const int16_t autostart = s.Autostart;
  // Forced on for this one opening, then put back so that the user's setting is unchanged.
  s.Autostart = 1;
  app_.midi().OpenSong(path, false, false);
  s.Autostart = autostart;
}

void AutoChords::vbkPause_Click() {
  if (app_.MainwLoaded()) app_.mainw().pause_resume();
}

void AutoChords::vbkSTOP_Click() { app_.midi().StopAll(); }

void AutoChords::RWk_Click() {
  if (MidiSong()) app_.utility().FastForwardOrRewindSong(false);
}

void AutoChords::vbkFF_Click() {
  if (MidiSong()) app_.utility().FastForwardOrRewindSong(true);
}

void AutoChords::Form_KeyDown(int key) {
  // While the editor is open, letters such as O, F and R belong to the chord name. Keys the editor
  // does not use travel up to its parents and get here too, hence the test.
  if (TextFlex->isVisible() || !MidiFrame->isEnabled()) return;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_O: vbkPlay_Click(); break;
    case Qt::Key_Pause:
    case Qt::Key_Space: vbkPause_Click(); break;
    case Qt::Key_Escape: vbkSTOP_Click(); break;
    case Qt::Key_F: vbkFF_Click(); break;
    case Qt::Key_R: RWk_Click(); break;
    default: break;
  }
}

// The editor's keys are handled first and do not reach the transport from here: Return stores the
// name instead of starting playback. Other keys give false, so the focused control still receives
// them after the window has acted.
bool AutoChords::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (watched == TextFlex) {
    if (TextFlex_KeyDown(key)) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      TextFlex_KeyPress(key);
      return true;
    }
    return false;
  }
  // Kept only to compare addresses in keyPressEvent; the event must not be read through it later.
  seenKey_ = event;
  Form_KeyDown(key);
  return false;
}

// Also the keys a control passed on to the window, which the filter has seen already.
void AutoChords::keyPressEvent(QKeyEvent* event) {
  if (event != seenKey_) Form_KeyDown(event->key());
  QWidget::keyPressEvent(event);
}

void AutoChords::CmdAnnulla_Click() { close(); }

bool AutoChords::TimerRuns() const { return bool(app_.timer().state().Running); }

// Asks about the playlist's current song, which can differ from the path in the label if the song
// changes while the window is open.
bool AutoChords::MidiSong() const { return app_.playlist().CurrentSong.kind == kMidiSong; }
