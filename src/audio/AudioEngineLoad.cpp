// Loading and starting an audio song: LoadAudioSong, PlayAudioSong, the second tracks and the
// preload of the booked song. User-interface thread.
#include <array>
#include <cmath>
#include <string>

#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "app/ParametriOpzioni.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/CdgCompanion.h"
#include "karaoke/LyricTags.h"
#include "karaoke/mCDGFile.h"
#include "platform/AudioFileReader.h"
#include "platform/Clock.h"
#include "platform/HeldInputWait.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/SongDisplay.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

using audio::AudioComponent;
using audio::AudioPlayerState;
using platform::HeldInputWait;

namespace {
constexpr int16_t kSecondTrack = 17;
constexpr int kFileNotFound = 135;     // "File Not Found."
constexpr int kWaitBeforeStart = 7;    // "Milliseconds to wait before the start"
constexpr uint8_t kAudioSong = 2;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

bool EndsWith(const std::string& path, const char* tail) {
  const std::string t = tail;
  return path.size() >= t.size() && Upper(path.substr(path.size() - t.size())) == t;
}

}  // namespace

SongDisplay& AudioEngine::display() { return app_.midi().display(); }

void AudioEngine::ClearSongEffects(int16_t deck) {
  for (int16_t player : {deck, kSecondTrack})
    for (audio::EffectType type : {audio::EffectType::Echo, audio::EffectType::Reverb})
      app_.audioComponent().EffectSwitch(player, type, false);
}

// ---- Loading ----

bool AudioEngine::LoadAudioSong(const std::string& path) {
  AudioSongState& a = app_.audioState();
  const bool url = Upper(path.substr(0, 4)) == "HTTP";
  if (!url && (RefuseMissingFile(path) || RefuseUnplayableFile(path))) return false;
  a.IsUrl = url;
  PrepareForLoad(path);
  // The flip comes before the song's settings: they apply to the deck the song lands on.
  a.ActiveDeck = uint8_t(1 - a.ActiveDeck);
  ClearSongEffects(a.ActiveDeck);
  if (hooks_.LoadAudioSongSettings) {
    hooks_.LoadAudioSongSettings(path);
  } else {
    SongSettings& song = app_.songSettings();
    song.Author.clear();
    song.Interpreter.clear();
    song.MediaPath.clear();
    song.TextFilePath.clear();
    song.BackgroundVideo = false;
    song.AudioTransposition = 0;
    a.SecondAudioTrack = 0;
    app_.playState().CompanionMidi.Clear();
    a.TempoFactor = 1.0f;
    a.VocalRemoverLevel = 0;
    a.KeyName.clear();
    app_.options().ClearSongLocators();
    ApplyAudioPitch();
  }
  if (app_.songSettings().BackgroundVideo) {
    a.ActiveDeck = 1;  // the companion video's sound follows deck 1
    ApplyAudioPitch();
  }
  OpenOnActiveDeck(path);
  a.SecondMidiTrackWaiting = false;
  if (a.SecondAudioTrack) {
    LoadSecondAudioTrack(0);
  } else if (app_.playState().CompanionMidi) {
    // The outgoing song of a cross-fade from MIDI plays from the event list the track would
    // rebuild: the track comes in when the fade has stopped that song.
    const CrossfadeState& x = app_.crossfade();
    if (x.MixingActive && x.MixCase == Mixing::kMidiToAudio) a.SecondMidiTrackWaiting = true;
    else LoadSecondMidiTrack();
  }
  if (!app_.crossfade().MixingActive) {
    SetPlayerVolume(a.ActiveDeck, int16_t(app_.settings().AudioVol));
    SongClock& clock = app_.songClock();
    clock.Clock = 0;
    clock.EventIndex = 0;
    clock.NextBeatTime = 0;
    clock.BeatInBar = 0;
    clock.Bar = 0;
    app_.songSettings().TempoFactor = 1.0;
    if (!app_.playState().CompanionMidi) app_.midi().ClearEventList();
  }
  ForgetPreload();
  AudioComponent& ac = app_.audioComponent();
  if (app_.startupFlags().SafeMode) a.BaseRate = ac.BaseRate(a.ActiveDeck);
  ApplyAudioTempo(a.TempoFactor);
  display().VocalRemoverShown(a.VocalRemoverLevel);
  SetVocalRemover(a.ActiveDeck, a.VocalRemoverLevel);
  if (app_.settings().CanGain) {
    ac.SetGainStage(a.ActiveDeck, true);
    SetPlayerGain(a.ActiveDeck, a.Gain);
  }
  if (hooks_.ApplyEqSettings) hooks_.ApplyEqSettings();
  ShowLoadedSong(path);
  if (app_.settings().Autostart == 1) PlayAudioSong();
  display().KeyNameShown(a.KeyName);
  display().LocatorsChanged();
  display().SavableShown(app_.playlist().CurrentSong.cell.id != 0);
  display().DisplayTickStarted();
  TellWhenNoOutput();
  CallHook(app_.midi().hooks().SongLoaded);
  return true;
}

// Without an output device the songs play on in silence; the user is told once, at the first
// song that should be heard.
void AudioEngine::TellWhenNoOutput() {
  if (noOutputTold_ || !app_.audioComponent().OnNullDevice()) return;
  noOutputTold_ = true;
  display().StatusShown("No audio output: sound is not heard");
}

// A missing file leaves everything as it was and says so for the status period.
bool AudioEngine::RefuseMissingFile(const std::string& path) {
  if (app_.utility().FileExists(path)) return false;
  display().StatusShown(app_.LangText(kFileNotFound) + " -" + path);
  return true;
}

// A file that cannot be decoded is found out before anything of the playing song is touched,
// so that song plays on and the notice says which file failed and why.
bool AudioEngine::RefuseUnplayableFile(const std::string& path) {
  std::string why;
  if (auto reader = platform::AudioFileReader::Open(path, false, why)) {
    std::array<float, 2 * 256> block{};
    if (reader->read(block.data(), 256) > 0) return false;
    why = "The file holds no sound that can be played.";
  }
  display().StatusShown(path + " - " + why);
  return true;
}

void AudioEngine::PrepareForLoad(const std::string& path) {
  AudioSongState& a = app_.audioState();
  PlaylistState& lists = app_.playlist();
  if (!lists.SongListTable.empty()) {
    const SongListEntry& shown = lists.SongListTable[std::min<size_t>(lists.SongListNumber, lists.SongListTable.size() - 1)];
    lists.CurrentListStopAtEnd = shown.stopAtEnd;
    lists.CurrentListMelody = shown.melody;
  }
  a.StartMs = 0;
  display().LoadStarted();
  a.Path = path;
  a.AudioGrooveLoop = false;
  app_.playState().MgvSong.Clear();
  // Never 0, which means that no start delay is due.
  a.LoadTick = std::max(app_.clock().NowMs(), 1.0);
  if (!app_.crossfade().MixingActive) app_.midi().StopAll();
  app_.midi().HideTextStands();
  display().CdgHidden();
  a.HasCdg = !a.IsUrl && !FindCdgCompanion(path).empty();
  a.IsWav = EndsWith(path, "WAV");
}

// A stream always opens afresh; a song preloaded on this very deck by the booking is there
// already, once its preload has finished: until then the deck holds the song before, and an
// open of our own makes the unfinished preload give way.
void AudioEngine::OpenOnActiveDeck(const std::string& path) {
  AudioSongState& a = app_.audioState();
  AudioComponent& ac = app_.audioComponent();
  std::string error;
  bool opened = true;
  if (a.IsUrl) {
    opened = ac.OpenStream(a.ActiveDeck, path, &error);
  } else if (a.NextAudioPreloaded && a.PreloadedPath == path && a.PreloadedDeck == a.ActiveDeck &&
             !a.PreloadInProgress) {
    return;
  } else if (app_.settings().AudioFastLoad) {
    opened = ac.OpenFast(a.ActiveDeck, path, &error);
  } else {
    opened = ac.Open(a.ActiveDeck, path, &error);
  }
  if (!opened) display().StatusShown(error);
}

void AudioEngine::ShowLoadedSong(const std::string& path) {
  AudioSongState& a = app_.audioState();
  AudioComponent& ac = app_.audioComponent();
  const float factor = a.TempoFactor;
  display().AudioTempoShown(factor != 1.0f ? std::to_string(std::lrint(double(factor) * 100)) + "%" : "-");
  a.LengthMs[0] = ac.Length(a.ActiveDeck);
  KindedSong& current = app_.playlist().CurrentSong;
  std::string title = current.cell.title;
  if (current.cell.id == 0) {
    title = Utility::FileNameFromPath(path, false);
    current.cell.path = path;
  }
  CallHook(app_.midi().hooks().ClearChordGrid);
  current.kind = kAudioSong;
  if (Upper(current.cell.type) == "AGV") a.AudioGrooveLoop = true;
  const SongSettings& song = app_.songSettings();
  display().NowPlayingShown({title, song.Author, song.Interpreter, std::lrint(a.LengthMs[0] / 1000.0)});
}

// ---- Starting ----

void AudioEngine::PlayAudioSong() {
  if (starting_) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(starting_);
  AudioSongState& a = app_.audioState();
  ChooseStartPosition();
  // A lyric sync starts the song where it stands.
  if (!app_.syncro().SyncActive) SeekAudio(a.StartMs, true);
  if (!WaitBeforeStart()) return;
  app_.lyricModel().ChordPosition = 1;
  a.StartOverrideMs = 0;
  if (app_.songSettings().BackgroundVideo)
    CallHook(app_.midi().hooks().PlayBackgroundVideo, app_.songSettings().MediaPath);
  StartPlayers();
  ShowStartedSong();
}

// A start position given from outside wins; then the start locator; then, with "AudioSil",
// where the sound of the file begins (never for a groove, which loops from its start).
void AudioEngine::ChooseStartPosition() {
  AudioSongState& a = app_.audioState();
  SongLocators& locators = app_.songLocators();
  locators.MediaSlot = 0;
  locators.CurrentSlot = 0;
  if (a.StartOverrideMs != 0) {
    a.StartMs = a.StartOverrideMs;
    return;
  }
  if (locators.StartSlot >= 1 && locators.StartSlot <= 11) a.StartMs = locators.Slots[locators.StartSlot].Position;
  if (app_.settings().AudioSil && a.StartMs == 0 && !a.AudioGrooveLoop)
    a.StartMs = app_.audioComponent().LeadingSilence(a.ActiveDeck);
}

// The devices' time after a load, counted from it, once per load. The window stays painted
// meanwhile; Esc gives the start up and everything stops.
bool AudioEngine::WaitBeforeStart() {
  AudioSongState& a = app_.audioState();
  const int32_t delay = app_.settings().DelayMS;
  if (a.LoadTick == 0 || delay == 0) return true;
  const std::string text = app_.LangText(kWaitBeforeStart) + "  - ";
  display().WaitStarted();
  display().WaitShown(text + std::to_string(delay));
  const bool waited = HeldInputWait::Until(app_.clock(), a.LoadTick + delay, HeldInputWait::Esc::Ends,
                                           [&](double leftMs) {
                                             display().WaitShown(text + std::to_string(std::lrint(std::ceil(leftMs))));
                                           });
  display().WaitHidden();
  if (!waited) {
    app_.midi().StopAll();
    return false;
  }
  a.LoadTick = 0;
  return true;
}

// A deck that plays already goes on from where the seek put it.
void AudioEngine::StartPlayers() {
  AudioSongState& a = app_.audioState();
  AudioComponent& ac = app_.audioComponent();
  a.EndsBeforeStart = ac.EndCount(a.ActiveDeck);
  if (ac.State(a.ActiveDeck) != AudioPlayerState::Playing) {
    if (a.AudioGrooveLoop) ac.PlayLooped(a.ActiveDeck);
    else ac.Play(a.ActiveDeck);
  }
  if (a.SecondAudioTrack && ac.State(kSecondTrack) != AudioPlayerState::Playing) ac.Play(kSecondTrack);
  if (app_.playState().CompanionMidi && !a.SecondMidiTrackWaiting) app_.timer().StartSequencerTimer();
}

void AudioEngine::ShowStartedSong() {
  AudioSongState& a = app_.audioState();
  PlayState& play = app_.playState();
  SongHooks& hooks = app_.midi().hooks();
  play.Paused.Clear();
  app_.playlist().PlayedSongs.Mark(app_.playlist().CurrentSong.cell);
  LyricModel& lyrics = app_.lyricModel();
  lyrics.BallSuppressed = false;
  if (!app_.playlist().KeepLogoFlag) display().PlayingLogoShown();
  if (a.HasCdg && app_.cdg().OpenCdg(FindCdgCompanion(a.Path))) {
    display().CdgShown();
    lyrics.BallSuppressed = true;
    CallHook(hooks.HideMonitorLogo);
  }
  // The last song's lines and chords go whether or not this one brings its own: a stream
  // brings none.
  app_.karEngine().ResetLyrics();
  lyrics.AudioLyricsPresent = false;
  a.PlayLengthMs = app_.audioComponent().Length(a.ActiveDeck);
  // Also at the start of a cross-fade: the song's lines show from its start, as it is heard.
  if (!a.IsUrl) LoadAudioCompanions(a.Path);
  SongSettings& song = app_.songSettings();
  if (!app_.utility().FileExists(song.TextFilePath)) song.TextFilePath.clear();
  if (!song.TextFilePath.empty()) OpenLyricSheetFile();
  lyrics.AudioLyricPosition = 0;
  lyrics.AudioLyricSubPosition = 0;
  lyrics.CurrentLine = 0;
  if (play.HasLocators) app_.songLocators().MediaPath.fill({});
  if (!song.BackgroundVideo) {
    const uint8_t mode = app_.settings().MediaImgMode;
    if (!app_.utility().FileExists(song.MediaPath) || (mode != 0 && mode != 2))
      display().SongPictureShown({});
    else if (EndsWith(song.MediaPath, "GIF") || EndsWith(song.MediaPath, "BMP") || EndsWith(song.MediaPath, "JPG"))
      display().SongPictureShown(song.MediaPath);
    CallHook(hooks.LoadMonitorBackground);
  }
  CallHook(hooks.BuildMelodyBar);
  a.LyricPositionMs = a.StartMs;
  CallHook(hooks_.RewindAudioLyrics, a.StartMs);
  lyrics.RowRedraw.fill(-1);
  CallHook(hooks.AppendSiaeLine);
  display().PlayStarted();
}

// ---- Second tracks ----

void AudioEngine::LoadSecondAudioTrack(int16_t pitchSource) {
  AudioSongState& a = app_.audioState();
  AudioComponent& ac = app_.audioComponent();
  ac.Close(kSecondTrack);
  if (!app_.utility().FileExists(a.SecondTrackPath)) return;
  if (app_.settings().AudioFastLoad) ac.OpenFast(kSecondTrack, a.SecondTrackPath);
  else ac.Open(kSecondTrack, a.SecondTrackPath);
  SetPlayerVolume(kSecondTrack, int16_t(a.SecondTrackVolume - 1));
  a.LengthMs[1] = ac.Length(kSecondTrack);
  if (pitchSource == -1) ApplySecondTrackPitch(app_.songSettings().MidiTransposition);
  else if (pitchSource == 0) ApplySecondTrackPitch(app_.songSettings().AudioTransposition);
  display().SecondTrackShown(a.SecondTrackVolume, a.SecondTrackVolume < 2);
}

void AudioEngine::LoadSecondMidiTrack() {
  AudioSongState& a = app_.audioState();
  if (!app_.utility().FileExists(a.SecondTrackPath)) return;
  MidiEngine& midi = app_.midi();
  midi.OpenSong(a.SecondTrackPath, true, true);
  app_.songSettings().SongVolume = a.MidiSecondTrackVolume;
  midi.ApplyChannelVolumes();
  const MidiEventList& events = midi.eventList();
  a.LengthMs[1] = events.Count > 0 ? int32_t(events.Time[size_t(events.Count)]) : 0;
  display().SecondTrackShown(a.MidiSecondTrackVolume, a.MidiSecondTrackVolume < 2);
}

void AudioEngine::StartWaitingSecondMidiTrack() {
  AudioSongState& a = app_.audioState();
  if (!a.SecondMidiTrackWaiting) return;
  a.SecondMidiTrackWaiting = false;
  if (!app_.playState().CompanionMidi) return;
  LoadSecondMidiTrack();
  AudioComponent& ac = app_.audioComponent();
  const double factor = a.TempoFactor > 0 ? double(a.TempoFactor) : 1.0;
  int32_t position = int32_t(std::floor(ac.Position(a.ActiveDeck) / factor));
  app_.midi().SeekTo(position, false);
  if (ac.State(a.ActiveDeck) == AudioPlayerState::Playing) app_.timer().StartSequencerTimer();
}

// ---- Preload of the booked song ----

void AudioEngine::ForgetPreload() {
  AudioSongState& a = app_.audioState();
  a.NextAudioPreloaded = 0;
  a.PreloadedPath.clear();
  a.PreloadedDeck = -1;
}

void AudioEngine::PreloadNextAudio(const std::string& path) {
  AudioSongState& a = app_.audioState();
  if (path.size() < 3 || app_.songSettings().BackgroundVideo) return;
  ConnectLoadEvents();
  display().StatusShown(kLoadingNotice);
  const int deck = 1 - a.ActiveDeck;
  AudioComponent& ac = app_.audioComponent();
  const Settings& s = app_.settings();
  bool accepted = true;
  if (s.AudioFastLoad) {
    accepted = ac.OpenFast(int16_t(deck), path);
  } else {
    a.PreloadInProgress = true;
    accepted = s.AsyncPreload ? ac.OpenAsync(int16_t(deck), path) : ac.Open(int16_t(deck), path);
    if (!accepted || !s.AsyncPreload) a.PreloadInProgress = false;
  }
  // A refused open leaves no mark: the load then opens the song itself.
  if (!accepted) {
    ForgetPreload();
    return;
  }
  a.NextAudioPreloaded = -1;
  a.PreloadedPath = path;
  a.PreloadedDeck = deck;
}

// The end of an asynchronous preload. One that failed leaves the deck without the booked
// song, so its mark goes.
void AudioEngine::ConnectLoadEvents() {
  if (loadEventsConnected_) return;
  loadEventsConnected_ = true;
  audio::AudioEvents& events = app_.audioComponent().events();
  QObject::connect(&events, &audio::AudioEvents::LoadFinished, &events, [this](int) {
    app_.audioState().PreloadInProgress = false;
  });
  QObject::connect(&events, &audio::AudioEvents::LoadFailed, &events, [this](int player, const QString&) {
    AudioSongState& a = app_.audioState();
    a.PreloadInProgress = false;
    if (player == a.PreloadedDeck) ForgetPreload();
  });
}
