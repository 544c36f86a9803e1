// The transport of the show: play, pause, stop, fast forward and rewind, the mix and microphone
// buttons, tempo and key of the playing and the booked song, and the position slider. Each
// command drives the engine of the playing song's kind. User-interface thread; in timer modes
// 1 to 4 the tick runs on its own thread, which the seeks and the key reset hold off.
#include <QAbstractSlider>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <limits>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/DX_VIDEO.h"
#include "audio/Video_Files.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MainwTransportMath.h"
#include "mainwindow/ProgressControl.h"
#include "platform/VideoPlayer.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"

namespace {

using audio::AudioPlayerState;

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr uint8_t kVideo = 3;
// Player 17 carries the second audio track beside an audio or MIDI song.
constexpr audio::AudioPlayerNumber kSecondTrack = 17;
constexpr int32_t kMaxTransposition = 12;

QPushButton* TransportButton(QWidget* parent, const char* name, const char* text, QRect place, const char* tip) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromUtf8(text));
  button->setToolTip(QString::fromUtf8(tip));
  button->setGeometry(place);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// The number a label shows, when it shows one.
bool LabelNumber(const QLabel& label, double& value) {
  bool ok = false;
  value = label.text().trimmed().toDouble(&ok);
  return ok;
}

}  // namespace

void Mainw::BuildTransportControls() {
  // Two rows right of the save button, within the 1024 pixels the bottom bar keeps free of the
  // quick buttons: the playing song's transport above, the tempo and key buttons below.
  constexpr int kLeft = 734;
  constexpr int kTop1 = 6;
  constexpr int kTop2 = 29;
  constexpr int kWide = 40;
  constexpr int kNarrow = 36;
  constexpr int kHigh = 22;
  const auto top = [&](int i) { return QRect(kLeft + i * kWide, kTop1, kWide - 2, kHigh); };
  const auto low = [&](int i) { return QRect(kLeft + i * kNarrow, kTop2, kNarrow - 2, kHigh); };
  vbkRw = TransportButton(FrameBottom, "vbkRw", "<<", top(0), "Rewind");
  vbkPlay = TransportButton(FrameBottom, "vbkPlay", "Play", top(1), "Play");
  vbkPause = TransportButton(FrameBottom, "vbkPause", "||", top(2), "Pause / resume");
  vbkSTOP = TransportButton(FrameBottom, "vbkSTOP", "Stop", top(3), "Stop");
  vbkFF = TransportButton(FrameBottom, "vbkFF", ">>", top(4), "Fast forward");
  vbkMix = TransportButton(FrameBottom, "vbkMix", "Mix", top(5), "Mix into the next song");
  ButtonSongOnline = TransportButton(FrameBottom, "ButtonSongOnline", "Web", top(6), "Online songs");
  // The bar has no room left beside the quick buttons; Enter runs it (the shortcut dispatcher).
  vbkNext = TransportButton(FrameUnused, "vbkNext", "Next", QRect(0, 104, 60, 20), "Next song");
  ButtonSongOnline->setCheckable(true);
  TempoDown = TransportButton(FrameBottom, "TempoDown", "T-", low(0), "Tempo down");
  TempoUp = TransportButton(FrameBottom, "TempoUp", "T+", low(1), "Tempo up");
  ButtonToneM = TransportButton(FrameBottom, "ButtonToneM", "K-", low(2), "Key down");
  ButtonToneP = TransportButton(FrameBottom, "ButtonToneP", "K+", low(3), "Key up");
  TempoDown2 = TransportButton(FrameBottom, "TempoDown2", "nT-", low(4), "Next song: tempo down");
  TempoUp2 = TransportButton(FrameBottom, "TempoUp2", "nT+", low(5), "Next song: tempo up");
  ButtonToneM2 = TransportButton(FrameBottom, "ButtonToneM2", "nK-", low(6), "Next song: key down");
  ButtonToneP2 = TransportButton(FrameBottom, "ButtonToneP2", "nK+", low(7), "Next song: key up");
  CmdWebSearch = TransportButton(FrameUnused, "CmdWebSearch", "Search", QRect(0, 80, 60, 20), "Search the web");

  connect(vbkPlay, &QPushButton::clicked, this, &Mainw::vbkPLAY_Click);
  connect(vbkPause, &QPushButton::clicked, this, &Mainw::vbkPause_Click);
  connect(vbkSTOP, &QPushButton::clicked, this, &Mainw::vbkSTOP_Click);
  connect(vbkFF, &QPushButton::clicked, this, &Mainw::vbkFF_Click);
  connect(vbkRw, &QPushButton::clicked, this, &Mainw::vbkRw_Click);
  connect(vbkMix, &QPushButton::clicked, this, &Mainw::vbkMix_Click);
  connect(vbkNext, &QPushButton::clicked, this, &Mainw::vbkNext_Click);
  connect(TempoDown, &QPushButton::clicked, this, &Mainw::TempoDown_Click);
  connect(TempoUp, &QPushButton::clicked, this, &Mainw::TempoUp_Click);
  connect(TempoDown2, &QPushButton::clicked, this, &Mainw::TempoDown2_Click);
  connect(TempoUp2, &QPushButton::clicked, this, &Mainw::TempoUp2_Click);
  connect(ButtonToneM, &QPushButton::clicked, this, &Mainw::ButtonToneM_Click);
  connect(ButtonToneP, &QPushButton::clicked, this, &Mainw::ButtonToneP_Click);
  connect(ButtonToneM2, &QPushButton::clicked, this, &Mainw::ButtonToneM2_Click);
  connect(ButtonToneP2, &QPushButton::clicked, this, &Mainw::ButtonToneP2_Click);
  connect(ButtonSongOnline, &QPushButton::clicked, this, &Mainw::ButtonSongOnline_Click);
  connect(CmdWebSearch, &QPushButton::clicked, this, &Mainw::CmdWebSearch_Click);
  connect(CmdSaveVirtually, &QPushButton::clicked, this, &Mainw::CmdSaveVirtually_Click);

  // Only the user's gestures seek: a drag ends on release, a click or key steps at once. The
  // display tick's setValue raises neither.
  SliderTime->show();
  SliderTime->setFocusPolicy(Qt::NoFocus);
  connect(SliderTime, &QSlider::sliderReleased, this, [this] { SliderTime_Seek(SliderTime->sliderPosition()); });
  connect(SliderTime, &QSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderMove || SliderTime->isSliderDown()) return;
    SliderTime_Seek(SliderTime->sliderPosition());
  });
  antvideo->installEventFilter(this);
  ConnectAudioEvents();
}

void Mainw::GiveFocusBack() {
  if (Picture1->isHidden() || !Picture1->isEnabled()) return;
  Picture1->setFocus();
}

// ---- Play, pause and stop ----

void Mainw::pause_resume() {
  PlayState& play = app_.playState();
  modMultimediaTimer& timer = app_.timer();
  audio::AudioComponent& audio = app_.audioComponent();
  const AudioSongState& song = app_.audioState();
  const audio::AudioPlayerNumber deck = song.ActiveDeck;
  const bool secondAudio = song.SecondAudioTrack.load() != 0;
  const bool dx = app_.settings().VideoOnDx;
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong:
      if (!ImageLogo->isHidden()) break;
      if (timer.state().Running) {
        if (secondAudio) audio.Pause(kSecondTrack);
        // The timer stops before the notes go: a tick between the two would start new ones.
        timer.StopSequencerTimer();
        play.Paused.Set();
        app_.midi().AllNotesOff();
      } else {
        timer.StartSequencerTimer();
        if (secondAudio) audio.Resume(kSecondTrack);
        play.Paused.Clear();
      }
      break;
    case kAudioSong:
      if (audio.State(deck) == AudioPlayerState::Playing) {
        audio.Pause(deck);
        play.Paused.Set();
        if (secondAudio) audio.Pause(kSecondTrack);
        if (play.CompanionMidi) {
          timer.StopSequencerTimer();
          app_.midi().AllNotesOff();
        }
      } else if (audio.State(deck) == AudioPlayerState::Paused) {
        audio.Resume(deck);
        play.Paused.Clear();
        if (secondAudio) audio.Resume(kSecondTrack);
        if (play.CompanionMidi) timer.StartSequencerTimer();
      }
      break;
    case kVideo:
      if (audio.State(deck) == AudioPlayerState::Playing) {
        app_.videoFiles().PauseVideo();
        play.Paused.Set();
      } else if (audio.State(deck) == AudioPlayerState::Paused) {
        app_.videoFiles().ResumeVideo();
        play.Paused.Clear();
      }
      break;
    default:
      break;
  }
  if (!app_.songSettings().BackgroundVideoOn) return;
  // The video strip behind the song follows, whatever the song's kind.
  if (dx) {
    DX_VIDEO& graphs = app_.videoFiles().dx();
    const int32_t state = graphs.GetVideoGraphState();
    if (state == 0) graphs.RunVideoGraphs(true, true);
    else if (state == 2) graphs.StopVideoGraphs(true, true);
  } else if (platform::VideoPlayer* strip = app_.videoFiles().Picture(0)) {
    if (strip->State() == platform::VideoState::Running) strip->Pause();
    else if (strip->State() == platform::VideoState::Paused) strip->Run();
  }
}

void Mainw::vbkPause_Click() {
  pause_resume();
  GiveFocusBack();
}

void Mainw::vbkPLAY_Click() {
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong:
      // A paused song is only resumed, never started again.
      if (app_.playState().Paused) pause_resume();
      else app_.midi().PlaySong();
      break;
    case kAudioSong: app_.audioEngine().PlayAudioSong(); break;
    case kVideo: app_.videoFiles().PlayVideoSong(0); break;
    default: break;
  }
  GiveFocusBack();
}

void Mainw::vbkSTOP_Click() { app_.midi().StopAll(); }

// ---- Fast forward and rewind ----

void Mainw::FastForwardOrRewind(bool forward) {
  if (ImageLogo->isHidden()) app_.utility().FastForwardOrRewindSong(forward);
  GiveFocusBack();
}

// Four quarters of a MIDI song, one step of an audio song or a video; nothing for a text or a
// picture.
void Utility::FastForwardOrRewindSong(bool forward) {
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong: {
      modMultimediaTimer& timer = app_.timer();
      // The clock moves with the timer stopped, so no tick plays between old and new place.
      const bool ran = bool(timer.state().Running);
      if (ran) timer.StopSequencerTimer();
      const SongClock& clock = app_.songClock();
      int32_t target = transport::FourQuartersFrom(clock.Clock.load(), clock.MsPerBeat.load(), forward);
      if (forward) app_.midi().FastForwardTo(target);
      else app_.midi().RewindTo(target);
      if (ran) timer.StartSequencerTimer();
      break;
    }
    case kAudioSong:
      if (forward) app_.audioEngine().FastForwardAudio();
      else app_.audioEngine().RewindAudio();
      break;
    case kVideo:
      if (forward) app_.videoFiles().FastForwardVideo();
      else app_.videoFiles().RewindVideo();
      break;
    default: break;
  }
}

void Mainw::vbkFF_Click() { FastForwardOrRewind(true); }
void Mainw::vbkRw_Click() { FastForwardOrRewind(false); }

void Mainw::vbkMix_Click() { CallHook(app_.midi().hooks().MixNow, false); }

// ---- Tempo ----

void Mainw::StepTempo(int direction) {
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong: {
      double& factor = app_.songSettings().TempoFactor;
      if (!transport::StepMidiTempo(factor, direction)) break;
      app_.songClock().ClockStep = app_.timer().ClockStep(factor);
      double bpm = 0;
      if (LabelNumber(*LblTempo, bpm)) LbLtempo2->setText(QString::number(transport::WholePart(bpm * factor)));
      break;
    }
    case kAudioSong: {
      float& factor = app_.audioState().TempoFactor;
      if (!transport::StepAudioTempo(factor, direction)) break;
      app_.audioEngine().ApplyAudioTempo(factor);
      LbLtempo2->setText(QString::fromStdString(transport::PercentText(factor)));
      break;
    }
    default: break;
  }
  GiveFocusBack();
}

void Mainw::TempoDown_Click() { StepTempo(-1); }
void Mainw::TempoUp_Click() { StepTempo(+1); }

void Mainw::StepBookedTempo(int direction) {
  double& factor = app_.songSettings().BookedTempoFactor;
  switch (app_.playlist().NextSong.kind) {
    case kMidiSong: {
      if (!transport::StepBookedMidiTempo(factor, direction)) break;
      double bpm = 0;
      if (LabelNumber(*LblTempo_2, bpm)) LblTempo2_2->setText(QString::number(transport::WholePart(bpm * factor)));
      break;
    }
    case kAudioSong:
      if (!transport::StepBookedAudioTempo(factor, direction)) break;
      LblTempo2_2->setText(QString::fromStdString(transport::PercentText(factor)));
      break;
    default: break;
  }
  GiveFocusBack();
}

void Mainw::TempoDown2_Click() { StepBookedTempo(-1); }
void Mainw::TempoUp2_Click() { StepBookedTempo(+1); }

void Mainw::ResetTempo() {
  app_.songSettings().TempoFactor = 1.0;
  app_.audioState().TempoFactor = 1.0f;
  app_.songClock().ClockStep = app_.timer().ClockStep(1.0);
  app_.audioEngine().ApplyAudioTempo(1.0f);
  LbLtempo2->setText(QStringLiteral("-"));
}

// ---- Key ----

// A song at -12 keeps it: the lowest key is taken as chosen on purpose.
void Mainw::ResetTone() {
  SongSettings& song = app_.songSettings();
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong:
      if (song.MidiTransposition <= -kMaxTransposition) return;
      {
        BusyScope busy(app_.playState());
        app_.midi().ReleaseAllNotes();
        song.MidiTransposition = 0;
      }
      labelTonalita->setText(QStringLiteral("0"));
      return;
    case kAudioSong:
      if (song.AudioTransposition <= -kMaxTransposition) return;
      song.AudioTransposition = 0;
      labelTonalita->setText(QStringLiteral("0"));
      app_.audioEngine().ApplyAudioPitch();
      return;
    case kVideo:
      if (song.AudioTransposition <= -kMaxTransposition) return;
      song.AudioTransposition = 0;
      labelTonalita->setText(QStringLiteral("0"));
      // The pitch changes with the video paused; the second toggle brings its state back.
      pause_resume();
      app_.audioEngine().ApplyAudioPitch();
      pause_resume();
      return;
    default: return;
  }
}

void Mainw::ButtonToneM_Click() {
  app_.midi().TransposeDown();
  GiveFocusBack();
}

void Mainw::ButtonToneP_Click() {
  app_.midi().TransposeUp();
  GiveFocusBack();
}

void Mainw::StepBookedTone(int step) {
  app_.utility().StepBookedTranspose(step);
  GiveFocusBack();
}

void Mainw::ButtonToneM2_Click() { StepBookedTone(-1); }
void Mainw::ButtonToneP2_Click() { StepBookedTone(+1); }

// ---- Position slider ----

void Mainw::SliderTime_Seek(int value) {
  if (ImageLogo->isHidden()) {
    switch (app_.playlist().CurrentSong.kind) {
      case kMidiSong: {
        const MidiEventList& list = app_.midi().eventList();
        int32_t target = transport::SliderTarget(value, list.Time[static_cast<size_t>(list.Count)]);
        app_.midi().SeekTo(target, true);
        break;
      }
      case kAudioSong:
        app_.audioEngine().SeekAudio(transport::SliderTarget(value, app_.audioState().LengthMs[0]), false);
        break;
      case kVideo:
        app_.videoFiles().SeekVideo(transport::SliderTarget(value, app_.audioState().LengthMs[0]));
        break;
      default: break;
    }
  }
  GiveFocusBack();
}

// ---- Saving the song's settings ----

void Mainw::CmdSaveVirtually_Click() {
  GiveFocusBack();
  app_.utility().SaveSongSettings();
}
