// The song editor's shell: its controls and their places, the texts, the page buttons, its
// place on the main window and the hook that rebuilds it for a new song. User-interface thread.
#include "editors/songeditor/Edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/App.h"
#include "editors/songeditor/TrackView.h"
#include "mainwindow/ClickLabel.h"
#include "synth/windows/EasyInstrument.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/Twips.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"

namespace {

// Design sizes, pixels.
constexpr int kEditorHeight = 270;
constexpr int kTrackViewHeight = 90;
constexpr int kPageButtonWidth = 90;
constexpr int kPageButtonHeight = 24;
constexpr int kLocatorPageWidth = 470;
constexpr int kLowerTop = 108;
constexpr int kLowerHeight = kEditorHeight - kLowerTop - 2;
constexpr int kFollowPeriodMs = 100;

// Numbers of texts for LangText, read by UserControl_Initialize; they have to agree with the
// language data, or a control shows the wrong text.
constexpr int kTextSave = 91;
constexpr int kTextSongLocPoints = 198;
constexpr int kTextStartFromLoc = 199;
constexpr int kTextEndToLoc = 200;
constexpr int kTextSaveLocPoints = 201;
constexpr int kTextLocHelp = 205;
constexpr int kTextSyncro = 222;
constexpr int kTextScrollScreen = 243;
constexpr int kTextAllCaps = 244;
constexpr int kTextOptimize = 245;
constexpr int kTextRestore = 264;
constexpr int kTextInsertNew = 375;
constexpr int kTextLocDetails = 443;
constexpr int kTextLockLocator = 551;

// The parent owns the button and deletes it, so the members hold plain pointers. With NoFocus a
// click leaves the keyboard focus where it is.
QPushButton* Button(QWidget* parent, const char* caption, QRect place) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setGeometry(place);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QLabel* Label(QWidget* parent, const QString& text, QRect place) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(place);
  return label;
}

// A shape over the track view lets the pointer through to it.
template <typename W>
W* Shape(W* shape) {
  shape->setAttribute(Qt::WA_TransparentForMouseEvents);
  return shape;
}

// The grid's Delete key reaches the locator page, after the grid has moved its selection.
class GridKeys : public QObject {
 public:
  GridKeys(Edit& edit, QObject* parent) : QObject(parent), edit_(edit) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const bool handled = QObject::eventFilter(watched, event);
      // Every key press is passed on, Delete as 46 and any other key as 0. The event is not
      // consumed, so the grid handles it as well.
      edit_.FlexLocatori_KeyDown(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete ? 46 : 0);
      return handled;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Edit& edit_;
};

}  // namespace

Edit::Edit(App& app, QWidget* parent) : QWidget(parent), app_(app), edits_(app) {
  setObjectName(QStringLiteral("Edit"));
  setAutoFillBackground(true);
  QPalette look = palette();
  look.setColor(QPalette::Window, QColor(48, 48, 48));
  look.setColor(QPalette::WindowText, QColor(230, 230, 230));
  setPalette(look);
  // Without tracking, Qt sends mouse moves only while a button is held, and mouseMoveEvent could
  // not clear HoverText when the pointer merely passes over.
  setMouseTracking(true);
  // Has to precede BuildControls, which places controls by width(): at 1024 the track view becomes
  // 1024 - 90 - 12 = 922 wide.
  resize(1024, kEditorHeight);
  BuildControls();
  TimerNotify = new QTimer(this);
  TimerNotify->setInterval(kFollowPeriodMs);
  connect(TimerNotify, &QTimer::timeout, this, [this] { TimerNotify_Tick(); });
  TimerNotify->start();
  UserControl_Initialize();
}

Edit::~Edit() = default;

std::string Edit::Text(int n) const { return app_.LangText(n); }

void Edit::BuildControls() {
  LineUp = Shape(new QFrame(this));
  LineUp->setFrameShape(QFrame::HLine);
  LineUp->setGeometry(0, 0, width(), 1);

  PictureEdit = new TrackView(this);
  PictureEdit->setGeometry(0, 2, width() - kPageButtonWidth - 12, kTrackViewHeight);
  PictureEdit->MouseDown = [this](int button, int x, int y) { PictureEdit_MouseDown(button, x, y); };
  PictureEdit->MouseMove = [this](int buttons, int x, int y) { PictureEdit_MouseMove(buttons, x, y); };
  ShapeTrack = Shape(new QLabel(PictureEdit));
  ShapeTrack->setGeometry(0, 64, 1, 14);
  ShapeTrack->setStyleSheet(QStringLiteral("background: rgb(40, 90, 160); color: white; font-size: 9px;"));
  // ShapeTrack ends at 64 + 14 = 78, so this second strip takes 79 to 89 of the view's 90 pixels.
  ShapeTrack2 = Shape(new QLabel(PictureEdit));
  ShapeTrack2->setGeometry(0, 79, 1, 10);
  ShapeTrack2->setStyleSheet(QStringLiteral("background: rgb(120, 70, 150); color: white; font-size: 8px;"));
  ShapeTrack2->hide();
  LineScroll = Shape(new QFrame(PictureEdit));
  LineScroll->setGeometry(0, 0, 1, kTrackViewHeight);
  LineScroll->setStyleSheet(QStringLiteral("background: rgb(255, 60, 60);"));
  ShapeSign = Shape(new QFrame(PictureEdit));
  ShapeSign->setGeometry(0, 30, 7, 34);
  ShapeSign->setStyleSheet(QStringLiteral("border: 1px solid rgb(255, 255, 255);"));
  ShapeSign->hide();
  // Not passed through Shape, because this child of the track view has to receive clicks itself.
  CheckLockloc = new QPushButton(QStringLiteral("L"), PictureEdit);
  CheckLockloc->setCheckable(true);
  CheckLockloc->setFocusPolicy(Qt::NoFocus);
  CheckLockloc->setGeometry(PictureEdit->width() - 22, 2, 20, 18);
  connect(CheckLockloc, &QPushButton::clicked, this, [this] { CheckLockloc_Click(); });

  Label1 = Label(this, QString(), QRect(4, kTrackViewHeight + 2, 90, 14));
  Label6 = Label(this, QString(), QRect(100, kTrackViewHeight + 2, 200, 14));

  FrameMixer = new QGroupBox(QStringLiteral("Midi Mixer"), this);
  FrameMixer->setGeometry(kLocatorPageWidth + 4, kTrackViewHeight + 4, 400, kEditorHeight - kTrackViewHeight - 6);
  // Qt stacks a later child above its earlier siblings, so the strips must exist before
  // PictureMetrica is made for the ruler to cover them.
  BuildMixer();
  // The ruler lies over the mixer's strips.
  PictureMetrica = new TrackView(FrameMixer);
  PictureMetrica->setGeometry(0, 0, FrameMixer->width(), FrameMixer->height());
  PictureMetrica->MouseDown = [this](int button, int x, int y) { PictureMetrica_MouseDown(button, x, y); };
  LinePointScore = Shape(new QFrame(PictureMetrica));
  LinePointScore->setGeometry(50, 0, 1, PictureMetrica->height());
  LinePointScore->setStyleSheet(QStringLiteral("background: rgb(60, 60, 255);"));
  ComboTrack = new QComboBox(PictureMetrica);
  ComboTrack->setGeometry(PictureMetrica->width() - 84, 2, 80, 20);
  ComboTrack->setFocusPolicy(Qt::NoFocus);
  // The activated signal comes only from a choice by the user, also when the same track is chosen
  // again; refilling the list in UserControl_Initialize does not trigger it.
  connect(ComboTrack, &QComboBox::activated, this, [this] { ComboTrack_Click(); });

  BuildLocatorPage();
  BuildKaraokeFrames();

  // Rows are 26 pixels apart: row 0 starts at 4 and row 3 at 82, ending at 106, just above
  // kLowerTop.
  const auto pageButton = [this](int row) {
    return QRect(width() - kPageButtonWidth - 8, 4 + row * (kPageButtonHeight + 2), kPageButtonWidth, kPageButtonHeight);
  };
  CmdMScore = Button(this, "Score", pageButton(0));
  CmdMidiMixer = Button(this, "Mixer", pageButton(1));
  CmdKarEditor = Button(this, "Karaoke", pageButton(2));
  CmdChordEditor = Button(this, "Chords", pageButton(3));
  connect(CmdMScore, &QPushButton::clicked, this, [this] { CmdMScore_Click(); });
  connect(CmdMidiMixer, &QPushButton::clicked, this, [this] { CmdMidiMixer_Click(); });
  connect(CmdKarEditor, &QPushButton::clicked, this, [this] { CmdKarEditor_Click(); });
  connect(CmdChordEditor, &QPushButton::clicked, this, [this] { CmdChordEditor_Click(); });
}

void Edit::BuildLocatorPage() {
  FrameLoc = new QGroupBox(this);
  FrameLoc->setGeometry(0, kLowerTop, kLocatorPageWidth, kLowerHeight);
  LabelLoc = Label(FrameLoc, QString(), QRect(4, 2, 200, 14));
  FlexLocatori = new QTableWidget(2, 10, FrameLoc);
  FlexLocatori->setGeometry(4, 18, kLocatorPageWidth - 8, 44);
  FlexLocatori->horizontalHeader()->hide();
  FlexLocatori->verticalHeader()->hide();
  FlexLocatori->verticalHeader()->setDefaultSectionSize(20);
  FlexLocatori->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FlexLocatori->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FlexLocatori->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Six digits of a position fit a tenth of the grid.
  QFont small = FlexLocatori->font();
  small.setPixelSize(10);
  FlexLocatori->setFont(small);
  // A new QTableWidget has no items and item() would return null, so each cell gets one here,
  // ready for its text.
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 10; ++column) FlexLocatori->setItem(row, column, new QTableWidgetItem);
  // Chosen before currentCellChanged is connected, so FlexLocatori_EnterCell does not run while
  // the page is still being built.
  FlexLocatori->setCurrentCell(0, 0);
  FlexLocatori->installEventFilter(new GridKeys(*this, FlexLocatori));
  connect(FlexLocatori, &QTableWidget::currentCellChanged, this, [this] { FlexLocatori_EnterCell(); });
  connect(FlexLocatori, &QTableWidget::cellDoubleClicked, this, [this] { RenameLocator(); });

  int x = 4;
  // Lays the buttons left to right, 3 pixels apart, so the order of the calls below is the order
  // on screen. Rec takes 4 to 44, Go starts at 47, and Details, the last, ends at 440 of the
  // page's 470.
  const auto next = [&x](int w) {
    const QRect place(x, 66, w, 22);
    x += w + 3;
    return place;
  };
  vbkRec = Button(FrameLoc, "Rec", next(40));
  vbkGO = Button(FrameLoc, "Go", next(34));
  LocDec = Button(FrameLoc, "-30", next(34));
  LocInc = Button(FrameLoc, "+30", next(34));
  CmdDelete = Button(FrameLoc, "Delete", next(48));
  CmdJump = Button(FrameLoc, "Jump", next(44));
  CmdLoop = Button(FrameLoc, "Loop", next(44));
  CommandSAVE = Button(FrameLoc, "Save", next(80));
  CmdLocImage = Button(FrameLoc, "Details", next(54));
  connect(vbkRec, &QPushButton::clicked, this, [this] { VbkRec_Click(); });
  // The pressed signal acts as the button goes down; clicked would wait for the release and be
  // lost if the pointer had left the button.
  connect(vbkGO, &QPushButton::pressed, this, [this] { vbkGO_MouseDown(); });
  connect(LocDec, &QPushButton::pressed, this, [this] { LocDec_MouseDown(); });
  connect(LocInc, &QPushButton::pressed, this, [this] { LocInc_MouseDown(); });
  connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
  connect(CmdJump, &QPushButton::clicked, this, [this] { CmdJump_Click(); });
  connect(CmdLoop, &QPushButton::clicked, this, [this] { CmdLoop_Click(); });
  connect(CommandSAVE, &QPushButton::clicked, this, [this] { CommandSAVE_Click(); });
  connect(CmdLocImage, &QPushButton::clicked, this, [this] { CmdLocImage_Click(); });

  LabelStartLoc = Label(FrameLoc, QString(), QRect(4, 92, 200, 16));
  LabelEndLoc = Label(FrameLoc, QString(), QRect(4, 112, 200, 16));
  // Index 0 shows a dash, 1 to 9 their own digit, and 10 shows 0 (10 % 10). The last label starts
  // at 206 + 10 * 18 = 386 and ends at 402, two pixels before the Syncro title.
  for (int i = 0; i <= 10; ++i) {
    const QString digit = i == 0 ? QStringLiteral("-") : QString::number(i % 10);
    labelStart[i] = new ClickLabel(digit, FrameLoc);
    labelEnd[i] = new ClickLabel(digit, FrameLoc);
    labelStart[i]->setGeometry(206 + i * 18, 92, 16, 16);
    labelEnd[i]->setGeometry(206 + i * 18, 112, 16, 16);
    for (ClickLabel* label : {labelStart[i], labelEnd[i]}) {
      label->setAlignment(Qt::AlignCenter);
      label->setAutoFillBackground(true);
    }
    // The index is captured by value, since the loop variable is gone by the time a label is
    // clicked.
    connect(labelStart[i], &ClickLabel::clicked, this, [this, i] { labelStart_Click(i); });
    connect(labelEnd[i], &ClickLabel::clicked, this, [this, i] { labelEnd_Click(i); });
  }
  LabelMisura = Label(FrameLoc, QString(), QRect(210, 2, kLocatorPageWidth - 214, 14));
  LabelInfo = Label(FrameLoc, QString(), QRect(4, 130, kLocatorPageWidth - 8, 26));
  LabelInfo->setStyleSheet(QStringLiteral("font-size: 9px;"));
  // The lyric timing buttons of this frame belong to the karaoke tools.
  // The lyric timing buttons of this frame belong to the karaoke tools: syllables and chords,
  // right of the digit rows under their title.
  Label(FrameLoc, QStringLiteral("Syncro"), QRect(404, 92, 60, 14));
  CmdSyncroT = Button(FrameLoc, "T", QRect(404, 110, 28, 18));
  CmdSyncroA = Button(FrameLoc, "A", QRect(434, 110, 28, 18));
}

// The two karaoke frames share the space of the locator page and the mixer, so only one set may be
// visible; ShowLowerPage hides this one. FrameKarEd covers 94 to 164 and FrameKar 168 to 268 of
// the editor's 270 pixels.
void Edit::BuildKaraokeFrames() {
  FrameKarEd = new QGroupBox(QStringLiteral("Karaoke Edit"), this);
  FrameKarEd->setGeometry(0, kTrackViewHeight + 4, 800, 70);
  LinePoint = new QFrame(FrameKarEd);
  LinePoint->setGeometry(0, 0, 1, 70);
  LinePoint->setStyleSheet(QStringLiteral("background: rgb(255, 60, 60);"));
  FrameKar = new QGroupBox(QStringLiteral("Karaoke Edit"), this);
  FrameKar->setGeometry(0, kTrackViewHeight + 78, 800, kEditorHeight - kTrackViewHeight - 80);
  CheckScroll = new QCheckBox(FrameKar);
  CheckScroll->setGeometry(4, 4, 130, 18);
  RWk = Button(FrameKar, "<<", QRect(140, 4, 30, 20));
  FFk = Button(FrameKar, ">>", QRect(172, 4, 30, 20));
  connect(RWk, &QPushButton::clicked, this, [this] { RWk_Click(); });
  connect(FFk, &QPushButton::clicked, this, [this] { FFk_Click(); });
  // The karaoke tools' buttons; the karaoke page gives them their work.
  CmdRestore = Button(FrameKar, "Restore", QRect(210, 4, 60, 20));
  CmdMagic = Button(FrameKar, "Magic", QRect(274, 4, 50, 20));
  CmdtoUpper = Button(FrameKar, "ABC", QRect(328, 4, 40, 20));
  CmdInsert = Button(FrameKar, "Insert", QRect(372, 4, 50, 20));
  move_ind = Button(FrameKar, "<", QRect(426, 4, 24, 20));
  move_av = Button(FrameKar, ">", QRect(452, 4, 24, 20));
  BuildKaraokePage();
}

// ---- A. Initialisation ----

void Edit::UserControl_Initialize() {
  const auto text = [this](int n) { return QString::fromStdString(Text(n)); };
  LabelLoc->setText(text(kTextSongLocPoints));
  LabelStartLoc->setText(text(kTextStartFromLoc));
  LabelEndLoc->setText(text(kTextEndToLoc));
  // QLabel breaks its lines at a line feed, so the carriage returns are taken out.
  LabelInfo->setText(text(kTextLocHelp).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  CommandSAVE->setToolTip(text(kTextSaveLocPoints));
  CommandSAVE->setText(text(kTextSave));
  CheckLockloc->setToolTip(text(kTextLockLocator));
  CmdMagic->setToolTip(text(kTextOptimize));
  CmdtoUpper->setToolTip(text(kTextAllCaps));
  CmdSyncroA->setToolTip(text(kTextSyncro));
  CmdSyncroT->setToolTip(text(kTextSyncro));
  CmdInsert->setToolTip(text(kTextInsertNew));
  CmdLocImage->setToolTip(text(kTextLocDetails));
  CmdRestore->setToolTip(text(kTextRestore));
  CheckScroll->setText(text(kTextScrollScreen));
  ComboTrack->clear();
  for (int track = 1; track <= 16; ++track) ComboTrack->addItem(QStringLiteral(" Track ") + QString::number(track));
  KarScrollMode = CheckScroll->isChecked();
  KarZoom = 200;
  ScorePageDrawn = -1;
  // Also hides the karaoke frames, which would otherwise appear together with the editor.
  ShowLowerPage(0);
}

// ---- C. Resize ----

void Edit::resizeEvent(QResizeEvent*) { UserControl_Resize(); }

// Works from the outside in: the page buttons go to the right edge, the frames get what is left,
// and the children are then placed by their parent's new size. Reordering these lines would place
// children by the old width. At 1024 the frames' right limit is 1024 - 90 - 10 = 924.
void Edit::UserControl_Resize() {
  LineUp->resize(width(), 1);
  for (QPushButton* button : {CmdMScore, CmdMidiMixer, CmdKarEditor, CmdChordEditor})
    button->move(width() - button->width() - 8, button->y());
  // The frames start where the locator page ends; what is left of the width, up to the page
  // buttons, is theirs. Never narrower than nothing.
  const int right = std::max(0, width() - CmdChordEditor->width() - 10);
  FrameKarEd->resize(right, FrameKarEd->height());
  FrameKar->resize(right, FrameKar->height());
  // The mixer starts at x 474, so a limit of 924 leaves 450; a window too narrow gives 0 and not a
  // negative width.
  FrameMixer->resize(std::max(0, right - FrameMixer->x()), FrameMixer->height());
  PictureMetrica->resize(FrameMixer->width(), FrameMixer->height());
  LinePointScore->resize(1, PictureMetrica->height());
  ComboTrack->move(std::max(0, PictureMetrica->width() - ComboTrack->width() - 4), ComboTrack->y());
  PlaceMixerStrips(18);
  PictureEdit->resize(std::max(1, right), PictureEdit->height());
  CheckLockloc->move(PictureEdit->width() - CheckLockloc->width() - 2, CheckLockloc->y());
  // The audio ruler always spans 10,000 ms.
  WavePixelsPerMs = PictureMetrica->width() / 10000.0;
}

// ---- Show and hide ----

void Edit::showEvent(QShowEvent*) { InitEDIT(); }

void Edit::hideEvent(QHideEvent*) { UserControl_Hide(); }

// Runs on every hide. The main window may not be loaded at that moment, hence the MainwLoaded
// tests, while EditorPlay is held by the MIDI engine and is cleared in any case.
void Edit::UserControl_Hide() {
  if (app_.MainwLoaded() && app_.mainw().EasyInstrument) app_.mainw().EasyInstrument->hide();
  app_.midi().playState().EditorPlay.Clear();
  if (app_.MainwLoaded()) app_.mainw().Panels.EditorOpen = false;
}

void Edit::mouseMoveEvent(QMouseEvent*) { HoverText.clear(); }

// ---- F. Page buttons ----

// The locator page with the ruler over the mixer (0) or the mixer alone (1).
void Edit::ShowLowerPage(uint8_t page) {
  // PictureMetrica is a child of FrameMixer, so the frame is shown for both pages and the ruler
  // alone makes the difference: it covers the strips on page 0 and uncovers them on page 1. The
  // karaoke frames lie over the same area and are hidden each time.
  PictureMetrica->setVisible(page == 0);
  FrameMixer->show();
  FrameLoc->show();
  FrameKarEd->hide();
  FrameKar->hide();
  EditLowerPage = page;
}

void Edit::CmdMScore_Click() {
  ShowLowerPage(0);
  FocusMainPicture();
}

void Edit::CmdMidiMixer_Click() {
  ShowLowerPage(1);
  FocusMainPicture();
}

// Karaoke and Chords call one hook and differ only in the flag, false here and true for the
// chords.
void Edit::CmdKarEditor_Click() { CallHook(OpenKaraokePage, false); }

void Edit::CmdChordEditor_Click() { CallHook(OpenKaraokePage, true); }

void Edit::FFk_Click() {
  if (app_.MainwLoaded()) app_.mainw().vbkFF_Click();
}

void Edit::RWk_Click() {
  if (app_.MainwLoaded()) app_.mainw().vbkRw_Click();
}

void Edit::FocusMainPicture() {
  if (app_.MainwLoaded()) app_.mainw().GiveFocusBack();
}

// ---- On the main window ----

void Edit::ShowInMainWindow(App& app, bool show) {
  if (!app.MainwLoaded()) return;
  Mainw& w = app.mainw();
  if (!show) {
    if (w.SongEditor) w.SongEditor->hide();
    return;
  }
  // Made once and kept: later shows use the same editor, which the main window owns as its parent.
  if (!w.SongEditor) w.SongEditor = new Edit(app, &w);
  // Placed before show, because showing runs InitEDIT through showEvent and the geometry should be
  // final by then.
  w.SongEditor->PlaceOnMainWindow();
  w.SongEditor->show();
  w.SongEditor->raise();
}

void Edit::PlaceOnMainWindow() {
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  // The editor sits on top of FrameBottom, or at the window's lower edge when that is hidden. In a
  // window 800 high with FrameBottom at 700 it starts at 430, otherwise at 530; a window lower
  // than 270 gives 0, so the editor's top stays in view.
  const int bottom = w.FrameBottom->isVisible() ? w.FrameBottom->y() : w.height();
  setGeometry(0, std::max(0, bottom - kEditorHeight), w.width(), kEditorHeight);
}

void WireSongEditor(App& app) {
  // The lambda keeps a reference to app, so the App must outlive the hook. It looks the editor up
  // at each load because the editor is made only at its first show.
  app.midi().hooks().SongLoaded = [&app] {
    if (!app.MainwLoaded()) return;
    Edit* editor = app.mainw().SongEditor;
    // A hidden editor is left alone; its next showEvent runs InitEDIT anyway and picks up the
    // song.
    if (editor && editor->isVisible()) editor->InitEDIT();
  };
}
