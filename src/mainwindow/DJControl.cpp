// The DJ panel's controls, its start and stop, its tick and its buttons. User-interface thread.
#include "mainwindow/DJControl.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <type_traits>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"
#include "audio/DJmod.h"
#include "audio/DeckEffects.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/DJControlWave.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/Twips.h"
#include "mainwindow/WrapCaption.h"
#include "playlist/SongCell.h"
#include "songdb/SongSettings.h"

namespace {

// The panel is refreshed by polling, about three times a second. Flags, captions and lamps can
// therefore lag behind the audio component by up to a third of a second.
constexpr int kTickMs = 333;
constexpr int kLangNoWaveform = 617;  // "Do not show WaveScroller (slow computers)"
// Values compared with the kind byte of the current and the booked song. ShowBpms and the preload
// test ask only whether a song is audio; the tempo sync accepts both kinds.
constexpr uint8_t kMidiSong = 1, kAudioSong = 2;
constexpr int32_t kManualMixColour = 0xC0C0FF;  // light red
// Doubles as a marker: the tick compares the text of the main window's labelTitleNext with it to
// learn that nothing is to be booked. Changing the wording here alone would break that test.
const QString kStop = QStringLiteral("STOP");

// The panel's designs are in twips at the fixed 15 to a pixel, so that it fits its dock.
int Px(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }
// Each edge and size is rounded on its own: a left of 210 twips becomes 14 pixels, a width of 2800
// becomes 187.
QRect Place(double left, double top, double width, double height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

// Creates a child control with its object name, place and caption. The Qt parent owns the result,
// so the panel's member pointers need no delete.
template <class Widget>
Widget* Make(QWidget* parent, const char* name, QRect place, const QString& text = {}) {
  auto* w = new Widget(parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(place);
  // Plain QWidget and QFrame have no setText, so the call is compiled out for exactly those two
  // types. Another captionless widget type would have to be added to this test.
  if constexpr (!std::is_same_v<Widget, QWidget> && !std::is_same_v<Widget, QFrame>) w->setText(text);
  return w;
}

void SetTextColour(QWidget& w, const QColor& colour) {
  QPalette p = w.palette();
  p.setColor(QPalette::WindowText, colour);
  w.setPalette(p);
}

// The role has to match the widget: labels, strips and lines are filled from Window, push buttons
// from Button. Without autoFillBackground the colour would not be painted behind a plain child
// widget.
void SetBack(QWidget& w, QPalette::ColorRole role, const QColor& colour) {
  QPalette p = w.palette();
  p.setColor(role, colour);
  w.setPalette(p);
  w.setAutoFillBackground(true);
}

// "0.0" with the system's decimal separator.
QString Bpm(double value) {
  // Rounds to one decimal before the separator is exchanged: 127.96 gives "128.0", or "128,0" on a
  // system that uses the comma.
  QString text = QString::number(value, 'f', 1);
  return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// The number a tempo caption begins with, 0 when it begins with none.
float LeadingNumber(const QString& caption) {
  // Collects digits and at most one separator, then stops at the first other character. "120,5 x"
  // gives 120.5, "96.0.1" gives 96.0, and "ND" leaves the text empty, which toFloat turns into 0.
  QString digits;
  for (QChar c : caption.trimmed()) {
    if (c.isDigit()) {
      digits += c;
    } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !digits.contains(QLatin1Char('.'))) {
      // A comma is stored as a point because QString::toFloat reads the C locale, whatever the
      // system's separator is.
      digits += QLatin1Char('.');
    } else {
      break;
    }
  }
  return digits.toFloat();
}

// These two records are handed over unchanged each time a button switches its effect on, for
// either deck.
const audio::SweepRecord kAutoWah{0.3f, 0.7f, 0.5f, 2.0f, 4.3f, 50.0f};
const audio::SweepRecord kPhaser{0.5f, 0.5f, 0.0f, 1.0f, 7.0f, 100.0f};

}  // namespace

// Builds the controls and the timer but starts nothing. The timer first runs in StartPanel, when
// the panel is shown to its parent.
DJControl::DJControl(App& app, Mainw& mainw, QWidget* parent) : QWidget(parent), app_(app), mainw_(mainw) {
  setObjectName(QStringLiteral("DJControl1"));
  resize(Px(17925), Px(3780));
  // The designs' captions fit their controls at this size.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  BuildControls();
  BuildPad();
  timerdj = new QTimer(this);
  timerdj->setInterval(kTickMs);
  connect(timerdj, &QTimer::timeout, this, &DJControl::timerdj_Tick);
  // A code that is no byte would wrap onto a real one.
  mainw.TransportHooks.DjAction = [this](int code) {
    // Without the range test 256 would become 0 and start a tempo sync, and 257 would become 1 and
    // hide a waveform strip.
    if (code >= 0 && code <= 255) Action(uint8_t(code));
  };
}

// Two index schemes live side by side. In the lamp and effect button arrays, 0 means the playing
// deck and 1 the other one, whichever physical decks these are. In PictureScrolling,
// LabelWaveState and WaveViews the index is the physical deck number. Mixing them up goes
// unnoticed until deck 1 is the active one.
void DJControl::BuildControls() {
  Label2 = Make<QLabel>(this, "Label2", Place(210, 120, 2500, 240), QStringLiteral("Current Song"));
  Label3 = Make<QLabel>(this, "Label3", Place(5970, 135, 2500, 240), QStringLiteral("Next Song"));
  Label4 = Make<QLabel>(this, "Label4", Place(210, 375, 500, 240), QStringLiteral("BPM"));
  LabelBPM1 = Make<QLabel>(this, "LabelBPM1", Place(750, 375, 1200, 240), QStringLiteral("ND"));
  Label5 = Make<QLabel>(this, "Label5", Place(5985, 375, 500, 240), QStringLiteral("BPM"));
  LabelBPM2 = Make<QLabel>(this, "LabelBPM2", Place(6525, 375, 1200, 240), QStringLiteral("ND"));
  // The loop runs over the addresses of the two members so that it can assign them; comparing the
  // address tells which column is being built.
  for (QLabel** title : {&LabelTitle1, &LabelTitle2}) {
    const bool first = title == &LabelTitle1;
    *title = Make<QLabel>(this, first ? "LabelTitle1" : "LabelTitle2",
                          first ? Place(210, 690, 2900, 300) : Place(5970, 675, 2900, 300),
                          QStringLiteral("No song Loaded"));
    (*title)->setFrameShape(QFrame::Box);
    (*title)->setAlignment(Qt::AlignCenter);
  }
  // This grey text is the unlit state of the three lamps. A lit lamp is an opaque label laid over
  // its word.
  const QString unlit = QStringLiteral("AutoWha     Phaser     Reverse");
  Label1 = Make<QLabel>(this, "Label1", Place(285, 1035, 2800, 240), unlit);
  Label13 = Make<QLabel>(this, "Label13", Place(5985, 1020, 2800, 240), unlit);
  for (QLabel* l : {Label1, Label13}) SetTextColour(*l, QColor(70, 70, 70));
  for (int i = 0; i < 2; ++i) {
    const QLabel& under = i == 0 ? *Label1 : *Label13;
    // Offsets and widths are in pixels here, not twips, measured from the grey label. Label1
    // starts at pixel 19, so its Phaser lamp sits at 81. If the wording or the font size changes,
    // these numbers must be adjusted to keep covering the words.
    const auto lamp = [&](const char* name, int dx, int width, const char* text) {
      auto* l = Make<QLabel>(this, name, QRect(under.x() + dx, under.y(), width, under.height()), QString::fromLatin1(text));
      // Replaces the name Make has just set, so that the two lamps of a pair can be told apart:
      // Labelwha_0 and Labelwha_1.
      l->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
      SetTextColour(*l, QColor(255, 230, 60));
      SetBack(*l, QPalette::Window, QColor(40, 40, 40));
      l->hide();
      return l;
    };
    Labelwha[size_t(i)] = lamp("Labelwha", 0, 52, "AutoWha");
    LabelPha[size_t(i)] = lamp("LabelPha", 62, 42, "Phaser");
    LabelRev[size_t(i)] = lamp("LabelRev", 112, 48, "Reverse");
  }
  CmdReverse = Make<QPushButton>(this, "CmdReverse", Place(210, 1620, 1700, 405), QStringLiteral("Reverse PLAY"));
  connect(CmdReverse, &QPushButton::clicked, this, &DJControl::CmdReverse_Click);
  const QRect whaPlace[2] = {Place(210, 2085, 1700, 405), Place(7350, 1620, 1500, 405)};
  const QRect phaPlace[2] = {Place(210, 2550, 1700, 405), Place(7350, 2085, 1500, 405)};
  for (int i = 0; i < 2; ++i) {
    CmdAutoWha[size_t(i)] = Make<QPushButton>(this, "CmdAutoWha", whaPlace[i], QStringLiteral("Auto WHA"));
    CmdAutoPha[size_t(i)] = Make<QPushButton>(this, "CmdAutoPha", phaPlace[i], QStringLiteral("Phaser"));
    CmdAutoWha[size_t(i)]->setObjectName(QStringLiteral("CmdAutoWha_%1").arg(i));
    CmdAutoPha[size_t(i)]->setObjectName(QStringLiteral("CmdAutoPha_%1").arg(i));
    connect(CmdAutoWha[size_t(i)], &QPushButton::clicked, this, [this, i] { CmdAutoWha_Click(i); });
    connect(CmdAutoPha[size_t(i)], &QPushButton::clicked, this, [this, i] { CmdAutoPha_Click(i); });
  }
  CmdSyncTempo = Make<QPushButton>(this, "CmdSyncTempo", Place(3195, 210, 2460, 450), QStringLiteral(">>> TEMPO SYNC >>>"));
  CmdSyncTempo->setToolTip(QStringLiteral("key: [b]"));
  connect(CmdSyncTempo, &QPushButton::clicked, this, &DJControl::CmdSyncTempo_Click);
  cmdMix = Make<QPushButton>(this, "cmdMix", Place(3195, 735, 1200, 450), QStringLiteral("AUTO MIX"));
  cmdMix->setToolTip(QStringLiteral("key: [y]"));
  connect(cmdMix, &QPushButton::clicked, this, &DJControl::cmdMix_Click);
  // Wider than its neighbour, up to the next column: its caption is the longer.
  cmdManMix = Make<QPushButton>(this, "cmdManMix", Place(4455, 735, 1350, 450), QStringLiteral("MANUAL MIX"));
  cmdManMix->setToolTip(QStringLiteral("key: [Shift+y]"));
  cmdManMix->setAutoFillBackground(true);
  connect(cmdManMix, &QPushButton::clicked, this, &DJControl::cmdManMix_Click);
  Label9 = Make<QLabel>(this, "Label9", Place(3315, 1335, 1100, 240), QStringLiteral("Mix Type:"));
  labelmixt = Make<QLabel>(this, "labelmixt", Place(4455, 1320, 1200, 240), QStringLiteral("Std Mix"));
  labelmixt->setToolTip(QStringLiteral("Change mix type [H]"));
  labelmixt->setCursor(Qt::PointingHandCursor);
  for (int deck = 0; deck < 2; ++deck) {
    QWidget* area = Make<QWidget>(this, deck == 0 ? "PictureScrolling_0" : "PictureScrolling_1",
                                  Place(2025, deck == 0 ? 1680 : 2385, 5055, 690));
    // The same number is the Background of the wave views in SetUpWaveScrollers, so strip and view
    // are given one colour.
    SetBack(*area, QPalette::Window, ColourOf(0x1C1C15));
    // Strips stay hidden until StartPanel finds a song playing or paused, or RefreshWaveform has a
    // new waveform to show.
    area->hide();
    PictureScrolling[size_t(deck)] = area;
    QLabel* state = Make<QLabel>(area, "LabelWaveState", QRect(QPoint(0, 0), area->size()),
                                 QStringLiteral("Waveform is not aivalable"));
    state->setObjectName(QStringLiteral("LabelWaveState_%1").arg(deck));
    state->setAlignment(Qt::AlignCenter);
    SetTextColour(*state, QColor(200, 200, 200));
    LabelWaveState[size_t(deck)] = state;
  }
  // Marks the strip of the active deck. It is 44 pixels high against the strip's 46, and the tick
  // puts it one pixel below the strip's top, which leaves a pixel free at both ends.
  ShapeChScrPos = Make<QFrame>(this, "ShapeChScrPos", QRect(Px(1800), Px(1695), 10, Px(690) - 2));
  SetBack(*ShapeChScrPos, QPalette::Window, QColor(255, 140, 0));
  // Up to the pad and down towards the panel's foot, its caption broken onto the lines it needs.
  CheckNoWaveform = Make<WrapCheckBox>(this, "CheckNoWaveform", Place(7230, 2565, 2580, 765));
  // The clicked signal comes from the user, not from setChecked, so filling in the box in
  // UserControl_Show does not save the options again.
  connect(CheckNoWaveform, &QCheckBox::clicked, this, &DJControl::CheckNoWaveform_Click);
  Label8 = Make<QLabel>(this, "Label8", Place(8850, 60, 990, 240), QStringLiteral("PAD EFX"));
  Label6 = Make<QLabel>(this, "Label6", Place(8835, 285, 1000, 240), QStringLiteral("X(fla-res)"));
  Label7 = Make<QLabel>(this, "Label7", Place(8835, 495, 1000, 240), QStringLiteral("Y(filters)"));
  Hold = Make<QPushButton>(this, "Hold", Place(12870, 60, 1000, 450), QStringLiteral("Hold"));
  Hold->setCheckable(true);
  connect(Hold, &QPushButton::clicked, this, &DJControl::Hold_Click);
  Discard = Make<QPushButton>(this, "Discard", Place(12885, 555, 1000, 450), QStringLiteral("Close"));
  Discard->setToolTip(QStringLiteral("Close DJ window"));
  connect(Discard, &QPushButton::clicked, this, &DJControl::Discard_Click);
  Line1 = Make<QFrame>(this, "Line1", QRect(0, 0, width(), 1));
  SetBack(*Line1, QPalette::Window, QColor(120, 120, 120));
  const QColor light(220, 220, 220);
  for (QLabel* l : {Label2, Label3, Label4, Label5, LabelBPM1, LabelBPM2, Label9, labelmixt, Label8, Label6, Label7})
    SetTextColour(*l, light);
  SetTextColour(*CheckNoWaveform, light);
}

// ---- Shown and hidden ----

// The panel runs while it is itself shown, whether the main window is on screen or minimised,
// as the handlers that test its visibility expect; while the main window is being taken down
// the modules it reaches are no longer its own.
bool DJControl::event(QEvent* event) {
  // The pad pictures are drawn on showing even when the main window is not loaded; starting and
  // stopping the panel both require that it is.
  if (event->type() == QEvent::ShowToParent) DrawPadPictures();
  if (event->type() == QEvent::ShowToParent && app_.MainwLoaded()) UserControl_Show();
  if (event->type() == QEvent::HideToParent && app_.MainwLoaded()) UserControl_Hide();
  return QWidget::event(event);
}

void DJControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Line1->setGeometry(0, 0, width(), 1);
}

void DJControl::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  FocusBack();
}

void DJControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient back(0, 0, 0, height());
  back.setColorAt(0, QColor(48, 50, 58));
  back.setColorAt(1, QColor(22, 23, 28));
  p.fillRect(rect(), back);
}

void DJControl::FocusBack() {
  // Click handlers call this so that the keyboard focus does not stay on a panel button and the
  // keys go on working in the main window.
  if (mainw_.isVisible()) mainw_.GiveFocusBack();
}

void DJControl::UserControl_Show() {
  // The caption and the check mark are read afresh at each showing, so a language or setting
  // changed in the meantime is picked up.
  CheckNoWaveform->setText(QString::fromStdString(app_.LangText(kLangNoWaveform)));
  CheckNoWaveform->setChecked(app_.settings().NoWscrll);
  StartPanel();
  // The flag changes before the two layout calls, so whatever they read from it is already the new
  // state. UserControl_Hide keeps the same order.
  app_.viewFlags().djPanelShown = true;
  app_.karEngine().RelayoutLyricArea();
  app_.karEngine().LayoutSidePanes();
}

void DJControl::UserControl_Hide() {
  StopPanel();
  app_.viewFlags().djPanelShown = false;
  app_.karEngine().RelayoutLyricArea();
  app_.karEngine().LayoutSidePanes();
}

// Brings both decks to a known state: effects enabled, equaliser and pad flanger reset, nothing
// booked and the inactive deck closed. The active deck is not closed, and its waveform is set up
// only if it is playing or paused.
void DJControl::StartPanel() {
  const QColor listBack = ColourOf(app_.settings().ListBG);
  for (QLabel* title : {LabelTitle1, LabelTitle2}) SetBack(*title, QPalette::Window, listBack);
  audio::AudioComponent& component = app_.audioComponent();
  component.SetPanelEffects(0, true);
  component.SetPanelEffects(1, true);
  DJmod dj(app_);
  dj.ResetDeckEq();
  dj.ResetPadFlanger(true);
  // The end of the song acts on the booking, not on the label: "STOP" must leave nothing booked.
  mainw_.ShowNothingBooked();
  AudioSongState& song = app_.audioState();
  // Decks are numbered 0 and 1, so 1 - a is the other one. The same a and o are used throughout
  // the file.
  const int a = song.ActiveDeck, o = 1 - a;
  component.Close(int16_t(o));
  // The booked song was pre-loaded on the deck just closed: its next load must open it again.
  if (song.PreloadedDeck == o || song.NextAudioPreloaded) {
    // With this back at 0 the tick may book the song again, and -1 matches neither deck.
    song.NextAudioPreloaded = 0;
    song.PreloadedPath.clear();
    song.PreloadedDeck = -1;
  }
  timerdj->start();
  // Must come before the loop below, which calls Reset on both views without a null test.
  SetUpWaveScrollers();
  const audio::AudioPlayerState state = component.State(int16_t(a));
  // The timer is already running at this point, so a song started later gets its strip through the
  // tick.
  if (state != audio::AudioPlayerState::Playing && state != audio::AudioPlayerState::Paused) return;
  component.DetectBpm(int16_t(a));
  for (int16_t deck : {0, 1}) {
    component.StopWaveform(deck);
    WaveViews[size_t(deck)]->Reset();
  }
  PictureScrolling[size_t(a)]->show();
  PictureScrolling[size_t(a)]->update();
  // Extraction is started right here; leaving the flag set would make the next tick stop it and
  // start it over.
  mainw_.DjDecks.NewWaveform[size_t(a)] = 0;
  if (component.Length(int16_t(a)) < kDjWaveLimitMs && !app_.settings().NoWscrll) component.StartWaveform(int16_t(a));
  PictureScrolling[size_t(a)]->update();
}

void DJControl::SetUpWaveScrollers() {
  for (int deck = 0; deck < 2; ++deck) {
    // The views are created at the first showing and kept, with the strip as their owner. The
    // settings below are applied again at every showing.
    if (WaveViews[size_t(deck)]) continue;
    QWidget* area = PictureScrolling[size_t(deck)];
    WaveViews[size_t(deck)] = new DjWaveView(app_.audioComponent(), deck, area);
    WaveViews[size_t(deck)]->setGeometry(area->contentsRect());
  }
  for (DjWaveView* view : WaveViews) view->SetSpan(10000);
  WaveScrollerSettings settings;
  // Starts from the first view's present settings, so fields not assigned below keep its values,
  // and both views then receive the same record.
  WaveViews[0]->GetSettings(settings);
  settings.Background = 0x1C1C15;
  settings.Border = 0;
  settings.WaveColour = 0xC8C8C8;
  settings.GridColour = 0x020202;
  settings.CursorWidth = 2;
  settings.CursorShown = 1;
  settings.GridSeconds = 6;
  for (DjWaveView* view : WaveViews) view->SetSettings(settings);
  for (DjWaveView* view : WaveViews) view->SetOn(true);
}

// Switches the effects off on both decks, whichever is active, and returns the pad to its resting
// position. Stopping the timer ends the refresh of flags and captions until the panel is shown
// again.
void DJControl::StopPanel() {
  audio::AudioComponent& component = app_.audioComponent();
  component.SetPanelEffects(0, false);
  component.SetPanelEffects(1, false);
  component.PhaserOff(0);
  component.PhaserOff(1);
  component.AutoWahOff(0);
  component.AutoWahOff(1);
  // A pointer still on its way back would set the bands again after they were made flat.
  Ritornapad->stop();
  PointerTop = PointerLeft = 1350;
  PlacePointer();
  DJmod dj(app_);
  dj.ResetDeckEq();
  dj.ResetPadFlanger(false);
  timerdj->stop();
}

// Codes 1 and 2 hide the strip of physical deck 0 or 1. The strip returns when RefreshWaveform
// next runs for that deck. Unknown codes are ignored.
void DJControl::Action(uint8_t code) {
  switch (code) {
    case 0: CmdSyncTempo_Click(); break;
    case 1: PictureScrolling[0]->hide(); break;
    case 2: PictureScrolling[1]->hide(); break;
    default: break;
  }
}

// ---- Buttons ----

void DJControl::Discard_Click() { hide(); }

// Saved at once, but an extraction already under way is not touched; the setting is consulted when
// StartPanel or RefreshWaveform next decides whether to start one.
void DJControl::CheckNoWaveform_Click() {
  app_.settings().NoWscrll = CheckNoWaveform->isChecked();
  app_.options().SaveOptions();
  FocusBack();
}

void DJControl::CmdSyncTempo_Click() {
  const uint8_t booked = app_.playlist().NextSong.kind;
  const int a = app_.audioState().ActiveDeck, o = 1 - a;
  const auto& bpm = mainw_.DjDecks.Bpm;
  // Both tempos must be known. The test also keeps the division below from having a zero divisor;
  // when it fails, the booked factor stays as it was.
  if ((booked == kMidiSong || booked == kAudioSong) && bpm[size_t(a)] > 0 && bpm[size_t(o)] > 0) {
    const double ratio = double(bpm[size_t(a)]) / double(bpm[size_t(o)]);
    // With 126 playing and 120 booked the ratio is 1.05, which a MIDI song gets as it is. For an
    // audio song the current factor is included: at 1.1 the result is 1.155, and 120 x 1.155
    // equals the 138.6 at which 126 x 1.1 is heard.
    app_.songSettings().BookedTempoFactor = booked == kMidiSong ? ratio : double(app_.audioState().TempoFactor) * ratio;
  }
  FocusBack();
}

void DJControl::CmdReverse_Click() {
  const int16_t a = int16_t(app_.audioState().ActiveDeck);
  // Asks for the opposite of the stored flag, which the tick refreshes from the component; the
  // button keeps no state of its own.
  app_.audioComponent().SetReverse(a, !mainw_.DjDecks.Reverse[size_t(a)]);
  FocusBack();
}

void DJControl::CmdAutoWha_Click(int index) {
  const int a = app_.audioState().ActiveDeck;
  // Button 0 belongs to the "Current Song" column and follows the active deck. With deck 1 active,
  // button 0 acts on deck 1 and button 1 on deck 0.
  const int16_t deck = int16_t(index == 0 ? a : 1 - a);
  if (mainw_.DjDecks.AutoWah[size_t(deck)])
    app_.audioComponent().AutoWahOff(deck);
  else
    app_.audioComponent().AutoWahOn(deck, kAutoWah);
  FocusBack();
}

void DJControl::CmdAutoPha_Click(int index) {
  const int a = app_.audioState().ActiveDeck;
  const int16_t deck = int16_t(index == 0 ? a : 1 - a);
  if (mainw_.DjDecks.Phaser[size_t(deck)])
    app_.audioComponent().PhaserOff(deck);
  else
    app_.audioComponent().PhaserOn(deck, kPhaser);
  FocusBack();
}

void DJControl::cmdMix_Click() {
  // During a manual mix this button does the same as MANUAL MIX instead of starting an automatic
  // one.
  if (app_.crossfade().ManualMixActive)
    mainw_.Manual_MIX();
  else
    mainw_.Mix_now(false);
}

void DJControl::cmdManMix_Click() { mainw_.Manual_MIX(); }

// ---- The tick ----

void DJControl::timerdj_Tick() {
  // The component's effect states are copied into DjDecks first, since the lamps and the effect
  // buttons read them from there. ShowTitles has to follow ShowBpms, because for "STOP" it
  // overwrites the tempo just written.
  audio::AudioComponent& component = app_.audioComponent();
  DjDeckState& decks = mainw_.DjDecks;
  const int a = app_.audioState().ActiveDeck, o = 1 - a;
  decks.Reverse[size_t(a)] = component.Reverse(int16_t(a));
  for (int16_t deck : {0, 1}) decks.AutoWah[size_t(deck)] = component.AutoWahState(deck);
  for (int16_t deck : {0, 1}) decks.Phaser[size_t(deck)] = component.PhaserState(deck);
  const PlaylistState& lists = app_.playlist();
  const AudioSongState& song = app_.audioState();
  // While an open is on its way the booking would only start it again.
  if (lists.NextSong.kind == kAudioSong && !song.NextAudioPreloaded && !song.PreloadInProgress &&
      app_.settings().PreloadA && mainw_.labelTitleNext->text() != kStop) {
    // This is also how a booked song is opened again after StartPanel has closed its deck and
    // cleared the preload state.
    int16_t fromExplorer = 0;
    mainw_.PrenotaSong(fromExplorer);
  }
  ShowBpms(a, o);
  ShowTitles(o);
  const bool manual = app_.crossfade().ManualMixActive;
  // Runs at each tick, so a manual mix started or ended elsewhere shows here too. Otherwise the
  // button takes the panel's own button colour.
  SetBack(*cmdManMix, QPalette::Button, manual ? ColourOf(kManualMixColour) : palette().color(QPalette::Button));
  ShowLamps(a, o);
  labelmixt->setText(QStringLiteral("Std Mix"));
  ShapeChScrPos->move(ShapeChScrPos->x(), PictureScrolling[size_t(a)]->y() + 1);
  for (int deck : {o, a}) {
    const int32_t percent = decks.WaveformPercent[size_t(deck)];
    // A value of 100 leaves the caption alone, which is what lets the "not available" text from
    // RefreshWaveform stay.
    if (percent != 100) LabelWaveState[size_t(deck)]->setText(QStringLiteral("Waveform extracting %1%").arg(percent));
  }
  if (decks.NewWaveform[size_t(o)]) RefreshWaveform(o, false);
  if (decks.NewWaveform[size_t(a)]) RefreshWaveform(a, true);
}

void DJControl::ShowBpms(int a, int o) {
  DjDeckState& decks = mainw_.DjDecks;
  const PlaylistState& lists = app_.playlist();
  if (lists.CurrentSong.kind == kAudioSong) {
    // Zero means no tempo is known yet, and the caption is left as it is. Otherwise the label
    // shows the tempo as played: 120 at a factor of 1.05 reads 126.0, while DjDecks keeps the 120.
    if (decks.Bpm[size_t(a)] != 0)
      LabelBPM1->setText(Bpm(double(app_.audioState().TempoFactor) * decks.Bpm[size_t(a)]));
  } else {
    const QLabel& tempo = app_.songSettings().TempoFactor != 1.0 ? *mainw_.LbLtempo2 : *mainw_.LblTempo;
    LabelBPM1->setText(tempo.text());
    // For songs that are not audio the tempo comes from the main window's caption, and the number
    // is stored so that the tempo sync can use it.
    decks.Bpm[size_t(a)] = LeadingNumber(tempo.text());
  }
  if (lists.NextSong.kind == kAudioSong) {
    if (decks.Bpm[size_t(o)] != 0)
      LabelBPM2->setText(Bpm(double(decks.Bpm[size_t(o)]) * app_.songSettings().BookedTempoFactor));
  } else {
    ViewOn(o, false);
    LabelBPM2->setText(mainw_.LblTempo2_2->text());
    // The number kept for the sync is read from LblTempo_2, not from LblTempo2_2, whose text is
    // shown in the line above.
    decks.Bpm[size_t(o)] = LeadingNumber(mainw_.LblTempo_2->text());
  }
}

void DJControl::ShowTitles(int o) {
  const PlaylistState& lists = app_.playlist();
  LabelTitle1->setText(QString::fromStdString(lists.CurrentSong.cell.title));
  // The text colours follow the main window's own title labels, so a change there appears here at
  // the next tick.
  SetTextColour(*LabelTitle1, mainw_.LabelTitle->palette().color(QPalette::WindowText));
  if (mainw_.labelTitleNext->text() != kStop) {
    LabelTitle2->setText(QString::fromStdString(lists.NextSong.cell.title));
    SetTextColour(*LabelTitle2, mainw_.labelTitleNext->palette().color(QPalette::WindowText));
  } else {
    LabelTitle2->setText(kStop);
    LabelBPM2->setText(QStringLiteral("ND"));
    ViewOn(o, false);
  }
}

void DJControl::ShowLamps(int a, int o) {
  const DjDeckState& decks = mainw_.DjDecks;
  Labelwha[0]->setVisible(decks.AutoWah[size_t(a)]);
  LabelPha[0]->setVisible(decks.Phaser[size_t(a)]);
  LabelRev[0]->setVisible(decks.Reverse[size_t(a)]);
  Labelwha[1]->setVisible(decks.AutoWah[size_t(o)]);
  LabelPha[1]->setVisible(decks.Phaser[size_t(o)]);
  // The tick reads the reverse state for the active deck alone, so the second lamp has nothing to
  // show.
  LabelRev[1]->hide();
}

void DJControl::ViewOn(int deck, bool on) {
  // The views do not exist before the panel's first start, hence the null test.
  if (DjWaveView* view = WaveViews[size_t(deck)]) view->SetOn(on);
}

void DJControl::RefreshWaveform(int deck, bool stopFirst) {
  DjDeckState& decks = mainw_.DjDecks;
  audio::AudioComponent& component = app_.audioComponent();
  // Clearing the flag first makes one new waveform cause one refresh, also when the function
  // returns early below.
  decks.NewWaveform[size_t(deck)] = 0;
  PictureScrolling[size_t(deck)]->show();
  PictureScrolling[size_t(deck)]->update();
  if (WaveViews[size_t(deck)]) WaveViews[size_t(deck)]->Reset();
  // The counterpart of the test in StartPanel: a song exactly at the limit gets no waveform in
  // either place.
  if (component.Length(int16_t(deck)) >= kDjWaveLimitMs || app_.settings().NoWscrll) {
    LabelWaveState[size_t(deck)]->setText(QStringLiteral("Waveform not available"));
    decks.WaveformPercent[size_t(deck)] = 100;
    return;
  }
  // The tick asks for this stop on the active deck and not on the other one.
  if (stopFirst) component.StopWaveform(int16_t(deck));
  component.StartWaveform(int16_t(deck));
  ViewOn(deck, true);
}
