// The pre-listening panel: its controls, player 2's transport and the cue point.
// User-interface thread; its display timer is a timer of that thread.
#include "editors/prelisten/PreAscolto.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"

namespace {

// Lets the user hear the booked next song on player kPlayer and choose where it will start. The
// cue is not kept in the widget but in the audio state's StartOverrideMs, where 0 means no cue;
// REW, FW, SETLOC and Discard change it, PLAY seeks to it and ShowCue displays it. showEvent
// starts the display timer, and hideEvent closes the player and stops the timer, so both ways of
// closing end there: FINISHED keeps the cue, Discard clears it first.
constexpr uint8_t kAudioSong = 2;
constexpr int kTimerMs = 200;
constexpr int16_t kWithMillis = -1;

std::string Upper(std::string text) {
  for (char& c : text) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

QPushButton* Button(QWidget* parent, const QString& caption, const QString& tip, QRect place) {
  auto* b = new QPushButton(caption, parent);
  b->setToolTip(tip);
  b->setGeometry(place);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

PreAscolto::PreAscolto(App& app, QWidget* parent) : QWidget(parent, Qt::Tool), app_(app) {
  setObjectName(QStringLiteral("PreAscolto1"));
  setWindowTitle(QStringLiteral("Pre-listening"));
  BuildControls();
}

PreAscolto::~PreAscolto() = default;

// The position row on top; under it the four transport buttons with the cue below them, then
// test, set and the gain; exit and "set cue and close" one above the other at the right edge.
void PreAscolto::BuildControls() {
  setFixedSize(360, 124);
  SliderAv = new QSlider(Qt::Horizontal, this);
  SliderAv->setRange(0, 100);
  SliderAv->setGeometry(8, 8, 220, 20);
  SliderAv->setFocusPolicy(Qt::NoFocus);
  LabelTime = new QLabel(QStringLiteral("00:00:000"), this);
  LabelTime->setGeometry(234, 8, 76, 20);
  // Picture buttons: the style's own media pictures, which every font can do without.
  const auto picture = [this](QPushButton* b, QStyle::StandardPixmap which) {
    b->setIcon(style()->standardIcon(which));
    return b;
  };
  vbkFlat1 = picture(Button(this, QString(), QStringLiteral("Start again"), QRect(8, 34, 36, 26)), QStyle::SP_MediaSkipBackward);
  RWk = picture(Button(this, QString(), QStringLiteral("Cue 50 ms earlier"), QRect(48, 34, 36, 26)), QStyle::SP_MediaSeekBackward);
  vbkPause = picture(Button(this, QString(), QStringLiteral("Pause"), QRect(88, 34, 36, 26)), QStyle::SP_MediaPause);
  FFk = picture(Button(this, QString(), QStringLiteral("Cue 50 ms later"), QRect(128, 34, 36, 26)), QStyle::SP_MediaSeekForward);
  labelPos = new QLabel(QStringLiteral("NO CUE"), this);
  labelPos->setGeometry(8, 64, 156, 20);
  labelPos->setAlignment(Qt::AlignCenter);
  CmdTestPlay = Button(this, QStringLiteral("Test (H)"), QString(), QRect(8, 90, 76, 26));
  SetP = Button(this, QStringLiteral("Set (J)"), QString(), QRect(88, 90, 76, 26));
  LabelGain = new QLabel(QStringLiteral("Gain"), this);
  LabelGain->setGeometry(172, 90, 34, 26);
  Gain = new QSlider(Qt::Horizontal, this);
  Gain->setRange(0, 200);
  // Set before valueChanged is connected below, so building the panel sends no gain to the player.
  Gain->setValue(100);
  Gain->setGeometry(206, 94, 100, 20);
  Gain->setFocusPolicy(Qt::NoFocus);
  CmdClose = Button(this, QStringLiteral("\u2715"), QStringLiteral("Exit"), QRect(318, 8, 34, 30));
  CmdSET = Button(this, QStringLiteral("\u2713"), QStringLiteral("Set cue and close"), QRect(318, 44, 34, 30));
  TimerNotify = new QTimer(this);
  TimerNotify->setInterval(kTimerMs);

  // Wraps a method for a button: the method runs first, then the focus goes back to the main
  // window, so a click does not take the keyboard away from it.
  const auto then = [this](void (PreAscolto::*member)()) {
    return [this, member] {
      (this->*member)();
      GiveFocusBack();
    };
  };
  connect(vbkFlat1, &QPushButton::clicked, this, then(&PreAscolto::STOPPLAY));
  connect(RWk, &QPushButton::clicked, this, then(&PreAscolto::REW));
  connect(vbkPause, &QPushButton::clicked, this, then(&PreAscolto::PAUSEPLAY));
  connect(FFk, &QPushButton::clicked, this, then(&PreAscolto::FW));
  connect(CmdTestPlay, &QPushButton::clicked, this, then(&PreAscolto::PLAY));
  connect(SetP, &QPushButton::clicked, this, then(&PreAscolto::SETLOC));
  connect(CmdClose, &QPushButton::clicked, this, then(&PreAscolto::Discard));
  connect(CmdSET, &QPushButton::clicked, this, then(&PreAscolto::FINISHED));
  connect(Gain, &QSlider::valueChanged, this, [this](int v) { Gain_Change(v); });
  // The value changes for several reasons. A timer tick must not seek, or the display would keep
  // moving playback; a drag in progress waits for sliderReleased, so it costs one seek and not one
  // per step; what remains, such as a click in the groove, seeks at once.
  connect(SliderAv, &QSlider::valueChanged, this, [this](int v) {
    if (!timerMoving_ && !SliderAv->isSliderDown()) SliderAv_Change(v);
  });
  connect(SliderAv, &QSlider::sliderReleased, this, [this] { SliderAv_Change(SliderAv->value()); });
  Gain->installEventFilter(this);
  connect(TimerNotify, &QTimer::timeout, this, [this] { TimerNotify_Timer(); });
}

// The gain slider's reset: a double click puts it back to 100.
bool PreAscolto::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Gain && event->type() == QEvent::MouseButtonDblClick) {
    Gain_Reset();
    // Consumed here, or the slider would take the double click as another press and could move off
    // 100 again.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PreAscolto::GiveFocusBack() {
  if (app_.MainwLoaded() && app_.mainw().isVisible()) app_.mainw().GiveFocusBack();
}

// For Song.cdg this tries Song.mp3 first and then looks through the folder, so SONG.MP3 is found
// on a file system that tells case apart. With no match the Song.mp3 path is returned all the
// same, so a result is no proof that the file exists. Other types get their path back unchanged.
std::string PreAscolto::ListeningFile(const std::string& path, const std::string& type) {
  if (Upper(type) != "CDG" || path.size() < 3) return path;
  namespace fs = std::filesystem;
  const fs::path cdg(path);
  const fs::path same = fs::path(path).replace_extension(".mp3");
  std::error_code ec;
  if (fs::exists(same, ec)) return same.string();
  // The MP3 of the same name, whatever the case of its letters.
  const std::string stem = Upper(cdg.stem().string());
  for (fs::directory_iterator it(cdg.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (Upper(p.stem().string()) == stem && Upper(p.extension().string()) == ".MP3") return p.string();
  }
  return same.string();
}

bool PreAscolto::BookedIsAudioType() const {
  const std::string type = Upper(app_.playlist().NextSong.cell.type);
  return type == "MP3" || type == "CDG" || type == "WAV";
}

// A closed player and a loaded one that neither plays nor pauses both give 0, which is why PLAY
// opens the file again after a stop.
int PreAscolto::PlayerState() const {
  const audio::AudioComponent& ac = app_.audioComponent();
  if (!ac.IsLoaded(kPlayer)) return 0;
  switch (ac.State(kPlayer)) {
    case audio::AudioPlayerState::Playing: return 1;
    case audio::AudioPlayerState::Paused: return 2;
    default: return 0;
  }
}

// ---- Show and hide ----

void PreAscolto::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, as when a minimised window is restored; the
  // panel is still in use and nothing needs starting.
  if (event->spontaneous()) return;
  if (!BookedIsAudioType()) {
    Discard();
    return;
  }
  TimerNotify->start();
  if (app_.playlist().NextSong.kind != kAudioSong) {
    Discard();
    return;
  }
  if (app_.MainwLoaded()) app_.mainw().Panels.PreListeningShown = true;
}

void PreAscolto::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising must not close the player, so only a hide by the program goes on from here.
  if (event->spontaneous()) return;
  if (app_.MainwLoaded()) app_.mainw().Panels.PreListeningShown = false;
  app_.audioComponent().Close(kPlayer);
  TimerNotify->stop();
  // The window may be on its way out; focus there is only a courtesy.
  GiveFocusBack();
}

// ---- The interface ----

void PreAscolto::REW() {
  int32_t& cue = app_.audioState().StartOverrideMs;
  // Steps back only while the result stays above 0, since 0 would mean no cue: 120 goes to 70,
  // then 20, and stays at 20.
  if (cue > kCueStepMs) cue -= kCueStepMs;
  ShowCue();
}

// The cue never comes closer than one step to the end, so the song still has a moment to play.
void PreAscolto::FW() {
  int32_t& cue = app_.audioState().StartOverrideMs;
  const int32_t last = app_.audioComponent().Length(kPlayer) - kCueStepMs;
  // With a length of 1000 ms the last cue is 950, so 920 moves to 950 and not 970. A length of 0
  // gives -50, and a cue of 0 or more stays where it is.
  if (cue < last) cue = std::min(cue + kCueStepMs, last);
  ShowCue();
}

void PreAscolto::FREW() { app_.audioComponent().StepBack(kPlayer); }

void PreAscolto::FFW() { app_.audioComponent().StepForward(kPlayer); }

void PreAscolto::PLAY() {
  if (!BookedIsAudioType()) {
    Discard();
    return;
  }
  audio::AudioComponent& ac = app_.audioComponent();
  // While playing or paused the file is already open and the seek below is enough, so a second
  // Test restarts from the cue.
  if (PlayerState() == 0) {
    const SongCell& booked = app_.playlist().NextSong.cell;
    ac.Open(kPlayer, ListeningFile(booked.path, booked.type));
  }
  ac.Seek(kPlayer, app_.audioState().StartOverrideMs);
  ac.Play(kPlayer);
}

void PreAscolto::STOPPLAY() {
  audio::AudioComponent& ac = app_.audioComponent();
  ac.Stop(kPlayer);
  ac.Play(kPlayer);
}

void PreAscolto::Discard() {
  app_.audioComponent().Stop(kPlayer);
  app_.audioState().StartOverrideMs = 0;
  ShowCue();
  hide();
}

void PreAscolto::SETLOC() {
  app_.audioState().StartOverrideMs = app_.audioComponent().Position(kPlayer);
  ShowCue();
}

void PreAscolto::FINISHED() { hide(); }

void PreAscolto::PAUSEPLAY() {
  audio::AudioComponent& ac = app_.audioComponent();
  const int state = PlayerState();
  if (state == 1) ac.Pause(kPlayer);
  else if (state == 2) ac.Play(kPlayer);
}

void PreAscolto::ShowCue() {
  const int32_t cue = app_.audioState().StartOverrideMs;
  labelPos->setText(cue == 0 ? QStringLiteral("NO CUE") : QString::fromStdString(KarEngine::FormatTime(cue, kWithMillis)));
}

// ---- Sliders and the display ----

void PreAscolto::Gain_Change(int value) { app_.audioComponent().SetGain(kPlayer, float(value)); }

// Goes through the slider, whose valueChanged then calls Gain_Change, so the knob and the player
// stay in step.
void PreAscolto::Gain_Reset() { Gain->setValue(100); }

void PreAscolto::SliderAv_Change(int value) {
  audio::AudioComponent& ac = app_.audioComponent();
  // The slider holds a percentage: 25 on a song of 200,000 ms seeks to 50,000.
  ac.Seek(kPlayer, int32_t(std::lrint(double(ac.Length(kPlayer)) * value / 100.0)));
}

void PreAscolto::TimerNotify_Timer() {
  const audio::AudioComponent& ac = app_.audioComponent();
  // Marks the setValue calls below as the display's own; valueChanged is emitted inside setValue,
  // so the flag is still set when the handler tests it.
  timerMoving_ = true;
  if (PlayerState() != 0) {
    const int32_t position = ac.Position(kPlayer);
    const int32_t length = ac.Length(kPlayer);
    // Widened to 64 bits because position * 100 overflows 32 bits past 21,474,836 ms; the length
    // test avoids dividing by 0. 45,000 of 180,000 ms gives 25.
    SliderAv->setValue(length > 0 ? int(int64_t(position) * 100 / length) : 0);
    LabelTime->setText(QString::fromStdString(KarEngine::FormatTime(position, kWithMillis)));
  } else {
    LabelTime->setText(QStringLiteral("-"));
    SliderAv->setValue(0);
  }
  timerMoving_ = false;
}
