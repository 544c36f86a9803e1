// The cross-fade from the playing song into the booked one and the fade-out of the playing song:
// their start, their timer steps, the end step of each case, the settle pause and "Mixed!" /
// "Faded!". User-interface thread; the tick only reads the channel scales and MixingActive.
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/LastError.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "platform/Clock.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr uint8_t kVideoSong = 3;
constexpr uint8_t kTextOrPicture = 4;
constexpr int16_t kSecondTrack = 17;
constexpr int kMidiSettleSeconds = 2;
constexpr int kAudioSettleSeconds = 3;

// The case of a cross-fade from the kinds of the playing and the booked song; 0: none (a text
// or picture is booked).
uint8_t MixCaseOf(uint8_t current, uint8_t next) {
  if (current == kMidiSong && next == kMidiSong) return Mixing::kMidiToMidi;
  if (current == kMidiSong && next == kAudioSong) return Mixing::kMidiToAudio;
  if (current == kAudioSong && next == kAudioSong) return Mixing::kAudioToAudio;
  if (current == kAudioSong && next == kMidiSong) return Mixing::kAudioToMidi;
  return 0;
}

int16_t Floor(float level) { return int16_t(std::floor(level)); }

}  // namespace

void Mainw::ConnectMixing() {
  connect(MixingTimer, &QTimer::timeout, this, &Mainw::MixingTimerTick);
  connect(FadeOutTimer, &QTimer::timeout, this, &Mainw::FadeOutTimerTick);
  MixSettleTimer = new QTimer(this);
  MixSettleTimer->setObjectName(QStringLiteral("MixSettleTimer"));
  MixSettleTimer->setSingleShot(true);
  connect(MixSettleTimer, &QTimer::timeout, this, &Mainw::MixSettleTick);
  app_.midi().hooks().MixNow = [this](bool manual) { Mix_now(manual); };
}

// The booking, not the label's text: a song titled "STOP" can be booked and plays.
bool Mainw::NothingBooked() const { return !booking::HasBooking(app_.playlist()); }

// ---- Starting a cross-fade ----

void Mainw::Mix_now(bool manual) {
  CrossfadeState& x = app_.crossfade();
  AudioSongState& a = app_.audioState();
  PlaylistState& lists = app_.playlist();
  const uint8_t current = lists.CurrentSong.kind;
  const uint8_t next = lists.NextSong.kind;
  const SongSettings& song = app_.songSettings();
  // The settle pause keeps MixingActive, so a new cross-fade waits for "Mixed!".
  if (current == kTextOrPicture || x.MixingActive || FadeOutTimer->isActive() || a.PreloadInProgress ||
      song.BackgroundVideo || song.BookedVideoFlag)
    return;
  if (current == kVideoSong || next == kVideoSong) {
    Fade_now();
    return;
  }
  if (ExitGroove()) return;
  if (a.SecondAudioTrack) app_.audioComponent().Stop(kSecondTrack);
  // The song loaded next takes the booked song's values read at its booking.
  app_.songSettings().TakeOver = -1;
  if (NothingBooked() || app_.playState().Paused || !app_.utility().IsAnythingPlaying()) return;
  const uint8_t mixCase = MixCaseOf(current, next);
  if (mixCase == 0) return;
  x.MixRemainingMs = Mixing::FadeTime(app_.settings());
  // The display tick runs on through the mix: the incoming song's lyrics show from its own
  // start, while the outgoing song fades.
  if (!StartCrossfade(mixCase)) return;
  if (!manual) MixingTimer->start();
  app_.utility().ColourTitlesByType(lists.CurrentSong.cell.path);
}

// A groove loops until told to end: its loop ends at its next pass, and its end starts the
// booked song or stops. No cross-fade.
bool Mainw::ExitGroove() {
  PlayState& play = app_.playState();
  AudioSongState& a = app_.audioState();
  if (app_.playlist().CurrentSong.kind == kMidiSong && play.MgvSong)
    play.MgvLoop.Clear();
  else if (a.AudioGrooveLoop)
    app_.audioComponent().EndLoop(a.ActiveDeck);
  else
    return false;
  ShowStatus("EXIT Groove --> Next");
  return true;
}

// MIDI to MIDI loads nothing now: one event list cannot play two songs, so the booked one is
// loaded at the end. An audio song comes in on the idle deck, a MIDI song on the sequencer
// while the audio deck plays out. False when the incoming file was refused: nothing runs.
bool Mainw::StartCrossfade(uint8_t mixCase) {
  CrossfadeState& x = app_.crossfade();
  PlaylistState& lists = app_.playlist();
  x.MixCase = mixCase;
  x.MixingActive.Set();
  if (mixCase == Mixing::kMidiToMidi) return true;
  const KindedSong outgoing = lists.CurrentSong;
  lists.CurrentSong = lists.NextSong;
  bool loaded = false;
  if (mixCase == Mixing::kAudioToMidi) {
    loaded = app_.midi().OpenSong(lists.CurrentSong.cell.path, false, false);
  } else {
    const int16_t incomingDeck = int16_t(1 - app_.audioState().ActiveDeck);
    app_.audioEngine().SetPlayerVolume(
        incomingDeck, int16_t(std::lrint(Mixing::IncomingLevel(app_.settings(), 0))));
    loaded = app_.audioEngine().LoadAudioSong(lists.CurrentSong.cell.path);
  }
  if (loaded) return true;
  lists.CurrentSong = outgoing;
  x.MixingActive.Clear();
  return false;
}

// ---- The steps ----

void Mainw::MixingTimerTick() {
  CrossfadeState& x = app_.crossfade();
  // A tick queued before the end step, or one without a cross-fade, has nothing to move.
  if (!x.MixingActive || x.MixFinishing) return;
  const Settings& s = app_.settings();
  try {
    x.MixRemainingMs -= MixingTimer->interval();
    const float p = Mixing::Progress(x.MixRemainingMs, Mixing::FadeTime(s));
    const auto in = float(Mixing::IncomingLevel(s, p));
    const auto out = float(Mixing::OutgoingLevel(s, p));
    ShowStatus("Mixing ... " + std::to_string(int(p)) + "%");
    ApplyMixLevels(x.MixCase, in, out);
  } catch (const std::exception&) {
    LastError::RecordCaught("Mainw.MixingTimerTick");
    // The step ends here; the next tick takes the next one.
    return;
  }
  if (x.MixRemainingMs > 0) return;
  EndCrossfade();
}

// The active deck is the one the loader used last: the incoming song's in cases 2 and 3, the
// outgoing song's in case 4.
void Mainw::ApplyMixLevels(uint8_t mixCase, float in, float out) {
  AudioEngine& engine = app_.audioEngine();
  const int16_t active = app_.audioState().ActiveDeck;
  switch (mixCase) {
    case Mixing::kMidiToMidi:
      Mixing::SetChannelScales(app_, double(out) / 100);
      break;
    case Mixing::kMidiToAudio:
      Mixing::SetChannelScales(app_, double(out) / 100);
      engine.SetPlayerVolume(active, Floor(in));
      break;
    case Mixing::kAudioToAudio:
      engine.SetPlayerVolume(active, Floor(in));
      engine.SetPlayerVolume(int16_t(1 - active), Floor(out));
      break;
    case Mixing::kAudioToMidi:
      Mixing::SetChannelScales(app_, double(in) / 100);
      engine.SetPlayerVolume(active, Floor(out));
      break;
    default:
      break;
  }
}

// Whatever the end step meets, the cross-fade finishes: the flags clear after the settle pause.
void Mainw::EndCrossfade() {
  CrossfadeState& x = app_.crossfade();
  const uint8_t mixCase = x.MixCase;
  // Set before the loads of the end step, so a step queued meanwhile finds the fade finishing.
  x.MixFinishing = true;
  MixingTimer->stop();
  try {
    EndStep(mixCase, !NothingBooked());
  } catch (const std::exception&) {
    LastError::RecordCaught("Mainw.EndCrossfade");
  }
  x.MixRemainingMs = Mixing::FadeTime(app_.settings());
  // The song that now plays is heard at the velocities it has.
  Mixing::SetChannelScales(app_, 1.0);
  const int seconds = mixCase == Mixing::kMidiToMidi ? kMidiSettleSeconds : kAudioSettleSeconds;
  x.SettleUntilMs = std::max(app_.clock().NowMs(), 1.0) + seconds * 1000.0;
  MixSettleTimer->start(seconds * 1000);
}

void Mainw::EndStep(uint8_t mixCase, bool booked) {
  // A case this engine did not start has no songs of its own to end or book.
  if (mixCase < Mixing::kMidiToMidi || mixCase > Mixing::kAudioToMidi) return;
  AudioSongState& a = app_.audioState();
  MidiEngine& midi = app_.midi();
  audio::AudioComponent& ac = app_.audioComponent();
  // The sequencer stops before anything that rebuilds its event list, and with its notes off.
  if (mixCase == Mixing::kMidiToMidi || mixCase == Mixing::kMidiToAudio) midi.StopSequencer();
  if (mixCase == Mixing::kAudioToMidi) ac.Stop(a.ActiveDeck);
  if (mixCase == Mixing::kMidiToMidi) {
    // The booked song is loaded only now, by its type, and the song after it booked.
    if (booked) {
      Mixing::SetChannelScales(app_, 1.0);
      LoadNextInList();
    } else {
      midi.StopAll();
    }
    return;
  }
  if (!booked) midi.StopAll();
  app_.lyricModel().BallSuppressed = false;
  if (mixCase == Mixing::kAudioToAudio) ac.Stop(int16_t(1 - a.ActiveDeck));
  if (mixCase == Mixing::kMidiToAudio) {
    Mixing::SetChannelScales(app_, 1.0);
    app_.audioEngine().StartWaitingSecondMidiTrack();
  }
  BookNextFromList();
}

// ---- Settle pause and completion ----

void Mainw::MixSettleTick() {
  CrossfadeState& x = app_.crossfade();
  if (x.SettleUntilMs == 0) return;
  const double leftMs = x.SettleUntilMs - app_.clock().NowMs();
  if (leftMs > 0) {
    MixSettleTimer->start(int(std::ceil(leftMs)));
    return;
  }
  x.SettleUntilMs = 0;
  x.MixingActive.Clear();
  CompleteCrossfade();
}

void Mainw::CompleteCrossfade() {
  CrossfadeState& x = app_.crossfade();
  x.ManualMixActive = false;
  x.MixFinishing = false;
  ShowStatus("Mixed!");
  if (app_.playlist().CurrentSong.kind == kAudioSong && MelodyBarPICALL && MelodyBarPICALL->isVisible())
    CallHook(app_.midi().hooks().BuildMelodyBar);
  // The old song's count-down may have left it red.
  QPalette palette = LabelCountDown->palette();
  palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
  LabelCountDown->setPalette(palette);
  app_.utility().ColourTitlesByType("");
}

// ---- Manual stepping ----

void Mainw::Manual_MIX() {
  CrossfadeState& x = app_.crossfade();
  if (x.MixFinishing) return;
  x.ManualMixActive = true;
  if (!x.MixingActive) Mix_now(true);
  if (x.MixingActive)
    MixingTimerTick();
  else
    x.ManualMixActive = false;
}

// ---- Fade-out ----

void Mainw::Fade_now() {
  CrossfadeState& x = app_.crossfade();
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  // A booked song with its own video is not faded into either.
  if (kind == kTextOrPicture || x.MixingActive || FadeOutTimer->isActive() || app_.songSettings().BookedVideoFlag)
    return;
  x.MixRemainingMs = Mixing::FadeTime(app_.settings());
  // The deck's level is kept to be given back should the fade end in a stop.
  const bool onDeck = kind == kAudioSong || kind == kVideoSong;
  x.FadeDeckVolume = onDeck ? app_.audioComponent().Volume(app_.audioState().ActiveDeck) : -1.0f;
  FadeOutTimer->start();
}

void Mainw::FadeOutTimerTick() {
  CrossfadeState& x = app_.crossfade();
  x.FadingOut = true;
  const Settings& s = app_.settings();
  float p = 0;
  try {
    x.MixRemainingMs -= FadeOutTimer->interval();
    p = Mixing::Progress(x.MixRemainingMs, Mixing::FadeTime(s));
    ShowStatus("Fading out... " + std::to_string(int(p)) + "%");
    switch (app_.playlist().CurrentSong.kind) {
      case kMidiSong:
        Mixing::SetChannelScales(app_, std::max(0.0, 1.0 - double(p) / 100));
        break;
      case kAudioSong:
      case kVideoSong:
        // A time that is not a whole number of steps ends past 100 %: never below silence.
        app_.audioEngine().SetPlayerVolume(app_.audioState().ActiveDeck,
                                           int16_t(std::max(0L, std::lrint(100.0 - double(p)))));
        break;
      default:
        FadeOutTimer->stop();
        x.MixRemainingMs = Mixing::FadeTime(s);
        return;
    }
  } catch (const std::exception&) {
    LastError::RecordCaught("Mainw.FadeOutTimerTick");
    return;
  }
  if (p >= 100) FinishFadeOut();
}

// Into the booked song, whose load stops the faded one (which gives the scales back), or into a
// stop, which gives the song its levels back so that Play on it is heard.
void Mainw::FinishFadeOut() {
  CrossfadeState& x = app_.crossfade();
  FadeOutTimer->stop();
  if (!NothingBooked()) {
    // A MIDI song stops before the scales go up, so none of its notes sounds at full level.
    if (app_.playlist().CurrentSong.kind == kMidiSong) app_.midi().StopSequencer();
    Mixing::SetChannelScales(app_, 1.0);
    x.FadeDeckVolume = -1;
    LoadNextInList();
  } else {
    app_.midi().StopAll();
    Mixing::RestoreFadedLevels(app_);
  }
  x.MixRemainingMs = Mixing::FadeTime(app_.settings());
  ShowStatus("Faded!");
  x.FadingOut = false;
}
