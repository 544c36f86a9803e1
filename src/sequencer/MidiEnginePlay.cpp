// Play, stop and pause: the start of a loaded song with its song SysEx, wait, chase and
// count-in, and the stops. User-interface thread. The waits before the timer starts keep the
// windows answering but hold the user's input back; only the wait after loading listens to
// Esc. Once PlaySong has started the timer, the tick may run on its own thread: nothing after
// that writes the clock, the event index or the channel state.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "platform/Clock.h"
#include "platform/HeldInputWait.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongSettings.h"

namespace {

using audio::AudioPlayerState;
using platform::HeldInputWait;

constexpr int kWaitBeforeStart = 7;  // "Milliseconds to wait before the start"
constexpr audio::AudioPlayerNumber kSecondTrackPlayer = 17;
constexpr audio::AudioPlayerNumber kAccentClickPlayer = 16;
constexpr audio::AudioPlayerNumber kClickPlayer = 15;
constexpr uint8_t kDrumNoteOn = 0x99;

bool EndsWithPictureType(const std::string& path) {
  if (path.size() < 3) return false;
  std::string tail = path.substr(path.size() - 3);
  for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return tail == "GIF" || tail == "BMP" || tail == "JPG";
}

// Marks PlaySong as inside its waits, so that nothing the event loop runs meanwhile starts
// the song a second time.
class StartGuard {
 public:
  explicit StartGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~StartGuard() { flag_ = false; }
  StartGuard(const StartGuard&) = delete;
  StartGuard& operator=(const StartGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void MidiEngine::PlaySong() {
  AssertUiThread();
  if (eventList_->Count < 2 || starting_) return;
  StartGuard guard(starting_);
  modMultimediaTimer& timer = app_.timer();
  if (timer.state().Running) StopSequencer();
  ShowPlayingLogo();
  ResetDisplayForPlay();
  SendSongSysExList();
  if (!WaitAfterLoading()) return;
  const SongSettings& song = app_.songSettings();
  if (song.BackgroundVideo) CallHook(hooks_->PlayBackgroundVideo, song.MediaPath);
  ShowCdg();
  if (playState_.HasLocators) app_.songLocators().MediaShown.fill(false);
  int32_t start = songClock_.StartPosition;
  SeekTo(start, false);
  const Settings& s = app_.settings();
  if (s.MidiSwait > 0) Pause(s.MidiSwait);
  if (s.BattuteMetronomo > 0) {
    playState_.MetronomeOn.Set();
    uint8_t bars = s.BattuteMetronomo;
    float bpm = static_cast<float>(songClock_.SongBpm * song.TempoFactor);
    CountIn(bars, bpm);
  }
  if (!timer.state().Running) timer.StartSequencerTimer();
  // From here on the tick plays the song.
  audio::AudioComponent& audio = app_.audioComponent();
  if (app_.audioState().SecondAudioTrack && audio.State(kSecondTrackPlayer) != AudioPlayerState::Playing)
    audio.Play(kSecondTrackPlayer);
  app_.playlist().PlayedSongs.Mark(app_.playlist().CurrentSong.cell);
  playState_.Paused.Clear();
  LyricModel& lyrics = app_.lyricModel();
  lyrics.RowRedraw.fill(-1);
  lyrics.BallSuppressed = false;
  ShowSongPicture();
  BuildBeatGrid();
  CallHook(hooks_->BuildMelodyBar);
  CallHook(hooks_->TakeStaffNotes);
  CallHook(hooks_->ShowChannelDevices);
  OpenSongTextFile();
  CallHook(hooks_->AppendSiaeLine);
  display_->PlayStarted();
}

void MidiEngine::ShowPlayingLogo() {
  if (app_.playlist().KeepLogoFlag) return;
  display_->PlayingLogoShown();
}

void MidiEngine::ResetDisplayForPlay() {
  ClearLyricLines();
  LyricModel& lyrics = app_.lyricModel();
  lyrics.PageMark = 0;
  lyrics.MonitorPageMarks = {};
  lyrics.AudioLyricPosition = 0;
  lyrics.AudioLyricSubPosition = 0;
  lyrics.ChordPosition = 0;
  lyrics.LastColouredEvent = 0;
  songClock_.EventIndex = 0;
  SongLocators& locators = app_.songLocators();
  locators.MediaSlot = 0;
  locators.CurrentSlot = 0;
  songClock_.TempoIndex = 0;
  songClock_.MsPerBeat = tempoMap_->MsPerQuarter[0];
}

// The user's SysEx list, pieces split at "|": to the default port, or to every port in turn;
// each piece is followed by the device's pause.
void MidiEngine::SendSongSysExList() {
  const Settings& s = app_.settings();
  if (!s.SysexDtail) return;
  std::vector<std::string> pieces;
  std::string_view list = s.SysExlist;
  for (size_t start = 0;;) {
    const size_t bar = list.find('|', start);
    const std::string_view piece = list.substr(start, bar == std::string_view::npos ? bar : bar - start);
    if (!piece.empty()) pieces.emplace_back(piece);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  newMIDI& out = app_.newMidi();
  const auto sendAll = [&](int32_t port) {
    for (const std::string& piece : pieces) {
      out.SendHexSysEx(port, piece);
      Pause(s.SysExSleep);
    }
  };
  if (s.SysexMode == 0) {
    sendAll(s.MidiDevice);
  } else if (s.SysexMode == 1) {
    const int32_t count = out.ports().count;
    for (int32_t port = 0; port < count; ++port) sendAll(port);
  }
}

// The wait that gives the devices time after the load, counted from the load. Esc gives the
// start up: everything stops. False when the song is not to start.
bool MidiEngine::WaitAfterLoading() {
  const int32_t delay = app_.settings().DelayMS;
  if (loadTimeStamp_ == 0 || delay == 0) return true;
  const std::string text = app_.LangText(kWaitBeforeStart) + "  - ";
  display_->WaitStarted();
  display_->WaitShown(text + std::to_string(delay));
  const bool waited = HeldInputWait::Until(app_.clock(), loadTimeStamp_ + delay, HeldInputWait::Esc::Ends,
                                           [&](double leftMs) {
                                             const auto left = static_cast<long long>(std::ceil(leftMs));
                                             display_->WaitShown(text + std::to_string(left));
                                           });
  display_->WaitHidden();
  if (!waited) {
    StopAll();
    return false;
  }
  loadTimeStamp_ = 0;
  return true;
}

void MidiEngine::ShowCdg() {
  if (cdgPath_.empty()) return;
  CallHook(hooks_->OpenCdg, cdgPath_);
  app_.lyricModel().BallSuppressed = true;
  display_->CdgShown();
  CallHook(hooks_->HideMonitorLogo);
}

// The song's picture behind the lyrics, sized to the window; none while a video plays.
void MidiEngine::ShowSongPicture() {
  const SongSettings& song = app_.songSettings();
  if (song.BackgroundVideoOn) return;
  const uint8_t mode = app_.settings().MediaImgMode;
  if (!app_.utility().FileExists(song.MediaPath) || (mode != 0 && mode != 2))
    display_->SongPictureShown({});
  else if (EndsWithPictureType(song.MediaPath))
    display_->SongPictureShown(song.MediaPath);
  CallHook(hooks_->LoadMonitorBackground);
}

void MidiEngine::OpenSongTextFile() {
  SongSettings& song = app_.songSettings();
  if (!app_.utility().FileExists(song.TextFilePath)) song.TextFilePath.clear();
  if (!song.TextFilePath.empty()) CallHook(hooks_->OpenLyricSheetFile);
}

void MidiEngine::Pause(double ms) { HeldInputWait::For(app_.clock(), ms); }

void MidiEngine::CountIn(uint8_t& bars, float& bpm) {
  if (app_.crossfade().MixingActive) return;
  const double beatMs = std::nearbyint(60.0 / bpm * 1000.0 * songClock_.MeterFactor);
  const int32_t beatsPerBar = songClock_.BeatsPerBar;
  // A beat that does not fit, or a bar without beats, gives no count-in.
  if (!std::isfinite(beatMs) || beatMs < 1 || beatMs > std::numeric_limits<int32_t>::max() / 256.0 || beatsPerBar < 1)
    return;
  const auto beat = static_cast<int64_t>(beatMs);
  const Settings& s = app_.settings();
  const double start = songClock_.StartPosition * app_.songSettings().TempoFactor;
  playState_.MetronomeBars = 0;
  int64_t rest = static_cast<int64_t>(std::floor(start)) % beat;
  if (rest == 0) {
    // A start on a beat counts whole bars.
    playState_.MetronomeBars = 1;
    rest = 1;
  }
  const auto rounded = static_cast<int64_t>(std::nearbyint(start));
  const int32_t lastBeat = s.METCHCK ? static_cast<int32_t>((rounded % (beat * beatsPerBar)) / beat) + 1 : beatsPerBar + 1;
  display_->WaitStarted();
  for (int32_t bar = 1; bar <= bars; ++bar) {
    display_->WaitShown(" Wait  -" + std::to_string(bars - bar + 1));
    for (int32_t b = 1; b <= beatsPerBar; ++b) {
      ClickCountInBeat(b == 1);
      if (b == beatsPerBar) ++playState_.MetronomeBars;
      if (bar == bars && b == lastBeat && rest != 1) {
        // The song starts inside this beat, on the count-in's grid; the tick clicks on.
        Pause(std::max<double>(static_cast<double>(rest) + s.MetrShift, 1));
        display_->WaitLeft();
        ++playState_.MetronomeBars;
        return;
      }
      Pause(static_cast<double>(beat));
    }
  }
  if (!playState_.MetronomeButtonDown) playState_.MetronomeOn.Clear();
  display_->WaitLeft();
}

void MidiEngine::ClickCountInBeat(bool firstBeat) {
  const Settings& s = app_.settings();
  if (s.Metmthd == 0) {
    const uint8_t note = firstBeat ? s.Metron2 : s.Metron1;
    const uint8_t velocity = firstBeat ? s.MetronV2 : s.MetronV1;
    newMIDI& out = app_.newMidi();
    out.SendShortMessageToPort(kDrumNoteOn, note, velocity, s.DeviceMetronomo);
    out.SendShortMessageToPort(kDrumNoteOn, note, 0, s.DeviceMetronomo);
  } else if (s.Metmthd == 1 || s.Metmthd == 2) {
    app_.audioComponent().Play(firstBeat ? kAccentClickPlayer : kClickPlayer);
  }
}

void MidiEngine::StopAll() {
  AssertUiThreadOrTick();
  playState_.StopGuard.Set();
  CrossfadeState& crossfade = app_.crossfade();
  const bool fadeCut = crossfade.FadingOut;
  if (fadeCut) display_->FadeOutStopped();
  // The cross-fade finishes the old song itself.
  if (crossfade.MixingActive) return;
  LyricModel& lyrics = app_.lyricModel();
  lyrics.AudioLyricsPresent = false;
  HideTextStands();
  StopAudioPlayers();
  StopSequencer();
  if (fadeCut) {
    // A fade cut short gives the song its levels back once it is silent, so Play on it is heard
    // and the next fade counts from the full time.
    Mixing::RestoreFadedLevels(app_);
    crossfade.FadingOut = false;
    crossfade.MixRemainingMs = Mixing::FadeTime(app_.settings());
  }
  CallHook(hooks_->StopVideoSong);
  lyrics.CurrentLine = 0;
  lyrics.ClearRows();
  lyrics.FirstLineMark = false;
  songClock_.EventIndex = 0;
  songClock_.Clock = 0;
  app_.audioEngine().RestoreIdleScreen();
  songClock_.Bar = 0;
  songClock_.BeatInBar = 0;
  songClock_.NextBeatTime = 0;
  display_->SongStopped();
}

void MidiEngine::HideTextStands() {
  if (app_.viewFlags().padOnStand) return;
  display_->TextStandHidden();
  CallHook(hooks_->HideMonitorTextStand);
}

// The timer stops before the clock is cleared and the notes are silenced, so that no tick
// starts a note after them.
void MidiEngine::StopSequencer() {
  modMultimediaTimer& timer = app_.timer();
  if (timer.state().Running) {
    timer.StopSequencerTimer();
    songClock_.Clock = 0;
    for (ChannelRuntime& channel : channelRuntime_.channels) {
      channel.Active = 0;
      channel.LastVolume = 127;
    }
    AllNotesOff();
    if (app_.settings().BallBnc) app_.lyricModel().BallSuppressed = true;
  }
  // A paused song's timer is already stopped; left set, the pause would make Play resume a
  // song that the stop has ended, and nothing would start.
  playState_.Paused.Clear();
  playState_.Busy.Clear();
}

void MidiEngine::StopAudioPlayers() {
  if (app_.crossfade().MixingActive) return;
  audio::AudioComponent& audio = app_.audioComponent();
  const audio::AudioPlayerNumber deck = app_.audioState().ActiveDeck;
  if (audio.State(deck) != AudioPlayerState::Stopped) {
    audio.Stop(deck);
    CallHook(hooks_->CloseCdg);
  }
  if (audio.State(kSecondTrackPlayer) != AudioPlayerState::Stopped) audio.Stop(kSecondTrackPlayer);
}

void MidiEngine::ClearLyricLines() {
  LyricModel& lyrics = app_.lyricModel();
  lyrics.ClearRows(lyrics.RowsPerPage);
}
