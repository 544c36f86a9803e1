// The DJ deck view's controls, its show and hide, the active deck's refresh and the decks'
// own equalisers. User-interface thread.
#include "editors/djview/LyravoxDJctl.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "editors/LightField.h"
#include "mainwindow/DJControlWave.h"
#include "mainwindow/Mainw.h"

namespace {

// Indexed by band, in the same order as the equaliser sliders and the 200, 1.5k and 10k captions
// that BuildDeck makes.
constexpr float kBandHz[] = {200.0f, 1500.0f, 10000.0f};
constexpr int kMixerWidth = 150;
constexpr int kEqRight = 168;  // the equaliser and gain block at each deck frame's right
constexpr int kYellow = 0x00FFFF;  // 0x00BBGGRR

QLabel* Label(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  return label;
}

// The range comes before the value: a new slider runs from 0 to 99, so a start value of 100 set
// first would be held at 99.
QSlider* Slider(QWidget* parent, const QString& name, Qt::Orientation orientation, int low, int high, int value) {
  auto* slider = new QSlider(orientation, parent);
  slider->setObjectName(name);
  slider->setRange(low, high);
  slider->setValue(value);
  return slider;
}

// With signals on, copying into an equaliser slider would run its change handler and send the band
// back to the audio component. A value beyond the target's range is held at its end.
void Copy(QSlider& to, const QSlider& from) {
  const QSignalBlocker quiet(to);  // a copied value is shown, not applied
  to.setValue(from.value());
}

}  // namespace

// The build order matters: the control pointers have no initial value, and PlaceFrames reads those
// of both decks and the mixer, so it runs after all three build calls. It is called here directly
// because the resize event of a widget not yet shown waits until the show.
LyravoxDJctl::LyravoxDJctl(App& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("LyravoxDJctl"));
  LightField(*this);
  resize(1024, 196);
  BuildDeck(0, "DJ player 1");
  BuildDeck(1, "DJ player 2");
  BuildMixer();
  PlaceFrames();
  // A song loaded onto a deck while the view shows gets its waveform, whichever way it came.
  connect(&app_.audioComponent().events(), &audio::AudioEvents::LoadFinished, this, [this](int player) {
    // Other players have no frame here, and Deck would take any number but 0 for deck 1.
    if (player == 0 || player == 1) DeckLoaded(player);
  });
  // An explicit hide keeps the view closed when its parent is shown; it takes a show call of its
  // own to open it.
  hide();
}

// Makes one deck's controls without places, which PlaceFrames gives them. Members and object names
// carry deck + 1, so deck 0 fills FrameDeck1, labelTitle1 and so on.
void LyravoxDJctl::BuildDeck(int deck, const char* caption) {
  const QString n = QString::number(deck + 1);
  auto* frame = new QGroupBox(QString::fromLatin1(caption), this);
  frame->setObjectName(QStringLiteral("FrameDeck") + n);
  (deck == 0 ? FrameDeck1 : FrameDeck2) = frame;
  QLabel*& title = deck == 0 ? labelTitle1 : labelTitle2;
  title = Label(frame, QStringLiteral("labelTitle") + n, QStringLiteral("No song"), {});
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  (deck == 0 ? labelInterpreter1 : labelInterpreter2) = Label(frame, QStringLiteral("labelInterpreter") + n, QStringLiteral("-"), {});
  (deck == 0 ? LabelSpeed1 : LabelSpeed2) = Label(frame, QStringLiteral("LabelSpeed") + n, QStringLiteral("100 %"), {});
  (deck == 0 ? labelBPM1 : labelBPM2) = Label(frame, QStringLiteral("labelBPM") + n, QStringLiteral("N/D"), {});
  (deck == 0 ? SliderTempo1 : SliderTempo2) = Slider(frame, QStringLiteral("SliderTempo") + n, Qt::Horizontal, 1, 199, 100);
  std::array<QSlider*, 3>& eq = deck == 0 ? SliderEq1 : SliderEq2;
  for (int band = 0; band < 3; ++band) {
    // The three sliders of a deck share one object name; the index property tells them apart.
    eq[size_t(band)] = Slider(frame, QStringLiteral("SliderEq%1").arg(n), Qt::Vertical, -15, 15, 0);
    eq[size_t(band)]->setProperty("index", band);
    // The deck and band are captured by value because the slider reports only its new value.
    // Moving deck 0's middle slider to 6 ends as SetEqBand(0, 1500, 6).
    connect(eq[size_t(band)], &QSlider::valueChanged, this, [this, deck, band](int v) {
      deck == 0 ? SliderEq1_Change(band, v) : SliderEq2_Change(band, v);
    });
  }
  (deck == 0 ? SliderCHGain1 : SliderCHGain2) = Slider(frame, QStringLiteral("SliderCHGain") + n, Qt::Vertical, 1, 199, 100);
  QCheckBox*& lock = deck == 0 ? CheckLockDeck1 : CheckLockDeck2;
  lock = new QCheckBox(frame);
  lock->setObjectName(QStringLiteral("CheckLockDeck") + n);
  lock->setToolTip(QStringLiteral("Lock Equalizer"));
  lock->setChecked(true);
  SliderTime[size_t(deck)] = Slider(frame, QStringLiteral("SliderTime"), Qt::Horizontal, 0, 100, 0);
  SliderTime[size_t(deck)]->setProperty("index", deck);
  DjWaveView*& wave = deck == 0 ? PWave1 : PWave2;
  wave = new DjWaveView(app_.audioComponent(), deck, frame);
  wave->setObjectName(QStringLiteral("PWave") + n);
  WaveScrollerSettings look;
  // The present settings are read first, so that the fields not changed below keep their values.
  wave->GetSettings(look);
  look.Background = 0x000000;
  look.WaveColour = kYellow;
  wave->SetSettings(look);
  // Black before the deck has a summary too.
  wave->setAutoFillBackground(true);
  QPalette black = wave->palette();
  black.setColor(QPalette::Window, Qt::black);
  wave->setPalette(black);
  // No member holds these captions; PlaceFrames finds them by name and relies on their being made
  // in band order.
  for (const char* band : {"200", "1.5k", "10k"})
    Label(frame, QStringLiteral("LabelBand"), QString::fromLatin1(band), {})->setAlignment(Qt::AlignCenter);
}

// Places inside the mixer are fixed, since its frame stays about kMixerWidth wide; PlaceFrames
// moves only the frame itself.
void LyravoxDJctl::BuildMixer() {
  FrameMix = new QGroupBox(QStringLiteral("Mixer"), this);
  FrameMix->setObjectName(QStringLiteral("FrameMix"));
  SliderCh1Vol = Slider(FrameMix, QStringLiteral("SliderCh1Vol"), Qt::Vertical, 0, 100, 100);
  SliderCh2Vol = Slider(FrameMix, QStringLiteral("SliderCh2Vol"), Qt::Vertical, 0, 100, 100);
  SliderFader = Slider(FrameMix, QStringLiteral("SliderFader"), Qt::Horizontal, 1, 199, 100);
  SliderCh1Vol->setGeometry(30, 22, 24, 120);
  SliderCh2Vol->setGeometry(96, 22, 24, 120);
  Label(FrameMix, QStringLiteral("LabelVol1"), QStringLiteral("1"), QRect(30, 142, 24, 16))->setAlignment(Qt::AlignCenter);
  Label(FrameMix, QStringLiteral("LabelVol2"), QStringLiteral("2"), QRect(96, 142, 24, 16))->setAlignment(Qt::AlignCenter);
  SliderFader->setGeometry(10, 164, kMixerWidth - 20, 22);
}

// Both decks share the width left of the mixer; within a deck the equaliser keeps its width.
void LyravoxDJctl::PlaceFrames() {
  // At the starting width of 1024 each deck gets (1024 - 150) / 2 = 437 and the mixer the last
  // 150. An odd width leaves one pixel over, which the mixer takes.
  const int h = height(), half = (width() - kMixerWidth) / 2;
  FrameDeck1->setGeometry(0, 0, half, h);
  FrameDeck2->setGeometry(half, 0, half, h);
  FrameMix->setGeometry(2 * half, 0, width() - 2 * half, h);
  for (int deck = 0; deck < 2; ++deck) {
    const DeckControls d = Deck(deck);
    // For a deck 437 wide the equaliser block starts at 269, and the waveform and the time and
    // tempo sliders are 253 wide. The title gives up 90 of that to the speed label, 76 wide at the
    // right.
    const int w = d.frame->width(), left = w - kEqRight, text = left - 16;
    d.title->setGeometry(8, 20, text - 90, 18);
    d.interpreter->setGeometry(8, 38, text - 90, 16);
    d.speed->setGeometry(text - 76, 20, 76, 18);
    d.bpm->setGeometry(text - 76, 38, 76, 16);
    d.speed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d.bpm->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d.wave->setGeometry(8, 58, text, 70);
    d.time->setGeometry(8, 132, text, 20);
    d.tempo->setGeometry(8, 160, text, 22);
    const QList<QLabel*> bands = d.frame->findChildren<QLabel*>(QStringLiteral("LabelBand"));
    for (int band = 0; band < 3; ++band) {
      (*d.eq)[size_t(band)]->setGeometry(left + band * 36, 20, 28, 130);
      // A caption is 36 wide and its slider 28, so starting 4 further left centres it beneath.
      if (band < bands.size()) bands[band]->setGeometry(left + band * 36 - 4, 152, 36, 16);
    }
    d.gain->setGeometry(left + 116, 20, 28, 130);
    d.lock->setGeometry(left + 120, 156, 24, 24);
  }
}

// Gathers one deck's controls so that the other methods need not choose by suffix. The struct is a
// copy, but its pointers lead to the view's own members, so a write through tempoRead changes
// Deck1Tempo or Deck2Tempo. Valid only after BuildDeck and BuildMixer have run.
LyravoxDJctl::DeckControls LyravoxDJctl::Deck(int deck) {
  if (deck == 0)
    return {FrameDeck1, labelTitle1, labelInterpreter1, LabelSpeed1, labelBPM1, SliderTempo1, &SliderEq1,
            SliderCHGain1, CheckLockDeck1, SliderTime[0], PWave1, SliderCh1Vol, &Deck1Tempo};
  return {FrameDeck2, labelTitle2, labelInterpreter2, LabelSpeed2, labelBPM2, SliderTempo2, &SliderEq2,
          SliderCHGain2, CheckLockDeck2, SliderTime[1], PWave2, SliderCh2Vol, &Deck2Tempo};
}

void LyravoxDJctl::resizeEvent(QResizeEvent*) { PlaceFrames(); }

// Shown or hidden by whoever hosts the view; a minimised window leaves the flag alone.
bool LyravoxDJctl::event(QEvent* event) {
  // These two events follow the view's own show and hide calls, whereas plain show and hide events
  // also come when the window is minimised or restored.
  if (event->type() == QEvent::ShowToParent) UserControl_Show();
  if (event->type() == QEvent::HideToParent) UserControl_Hide();
  return QWidget::event(event);
}

void LyravoxDJctl::UserControl_Show() {
  // Set before the refresh; DeckLoaded ignores finished loads while this flag is off.
  app_.viewFlags().twinDeckShown = true;
  if (app_.MainwLoaded()) {
    Mainw& w = app_.mainw();
    w.FrameMixer->hide();
    w.CheckMixer->setChecked(false);
  }
  RefreshActiveDeck();
  GETTING_INFO();
}

void LyravoxDJctl::UserControl_Hide() { app_.viewFlags().twinDeckShown = false; }

// Both decks get their waveform, but speed, song and mixer values are written to the active deck
// alone, because the main window shows one song's values. The other deck keeps what it last
// showed.
void LyravoxDJctl::RefreshActiveDeck() {
  for (int deck = 0; deck < 2; ++deck) {
    Deck(deck).wave->SetOn(true);
    StartSummary(deck);
  }
  // Any active deck number but 1 counts as deck 0.
  const int d = app_.audioState().ActiveDeck == 1 ? 1 : 0;
  const DeckControls c = Deck(d);
  // Through float, as the deck's tempo is kept: -2 % reads -2 here, not -2.0000000000000018.
  const float tempo = float((app_.audioComponent().TempoFactor(int16_t(d)) - 1.0) * 100.0);
  *c.tempoRead = tempo;
  // Rounded down: a factor of 0.98 gives -2 and shows 98 %, one of 1.046 gives 4.6 and shows 104
  // %. The label takes any result, while the slider stops at 1 and 199.
  const int speed = int(std::floor(tempo + 100.0f));
  c.speed->setText(QStringLiteral("%1 %").arg(speed));
  {
    const QSignalBlocker quiet(c.tempo);
    c.tempo->setValue(speed);
  }
  // Without the main window the speed is still refreshed, but the song and mixer values have no
  // source and stay.
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  c.title->setText(w.LabelTitle->text());
  c.interpreter->setText(w.LabelInterpreter->text());
  for (size_t band = 0; band < 3; ++band) Copy(*(*c.eq)[band], *w.SliderEq[band]);
  Copy(*c.gain, *w.SliderCHGain);
  Copy(*c.volume, *w.SliderAudioVol);
}

void LyravoxDJctl::SliderEq1_Change(int band, int value) { SetDeckBand(0, band, value); }

void LyravoxDJctl::SliderEq2_Change(int band, int value) { SetDeckBand(1, band, value); }

// Reached from the sliders through the two public handlers, which pass their band on unchecked;
// the test keeps a wrong one from reading outside kBandHz. The main window's own sliders are not
// moved.
void LyravoxDJctl::SetDeckBand(int deck, int band, int value) {
  if (band < 0 || band > 2) return;
  app_.audioComponent().SetEqBand(int16_t(deck), kBandHz[band], float(value));
}

void LyravoxDJctl::StartSummary(int deck) {
  audio::AudioComponent& component = app_.audioComponent();
  const auto n = int16_t(deck);
  // Peaks already there are kept, so showing the view again does not compute them anew.
  if (!component.IsLoaded(n) || !component.Waveform(n).peaks.empty()) return;
  // Songs of kDjWaveLimitMs or longer get no summary, nor does any song while the NoWscrll setting
  // is on.
  if (component.Length(n) >= kDjWaveLimitMs || app_.settings().NoWscrll) return;
  Deck(deck).wave->Reset();
  component.StartWaveform(n);
}

// The deck holds another song: its old summary goes and the new one is made.
void LyravoxDJctl::DeckLoaded(int deck) {
  // While the view is hidden nothing is started; the next show goes through RefreshActiveDeck,
  // which calls StartSummary for both decks.
  if (!app_.viewFlags().twinDeckShown || isHidden()) return;
  // Stopped before StartSummary, so that work on the former song does not run on beside the new
  // one. The wave is reset here as well, because StartSummary may return before its own reset, for
  // a song that is too long for example.
  app_.audioComponent().StopWaveform(int16_t(deck));
  Deck(deck).wave->Reset();
  StartSummary(deck);
}
