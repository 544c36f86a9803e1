// The playing audio song's transport and levels: seek, the forward and back steps, pitch,
// tempo, volume, gain, vocal remover and the equaliser's reset. User-interface thread.
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/StartupFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/Video_Files.h"
#include "platform/Dialogs.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongDisplay.h"
#include "songdb/SongSettings.h"

using audio::AudioComponent;
using audio::AudioPlayerState;

namespace {
constexpr int16_t kSecondTrack = 17;
constexpr const char* kProgramTitle = "Lyravox";
// A device another program holds for itself alone.
constexpr int kDeviceTakenExclusively = -184;
constexpr float kEqCentres[3] = {200.0f, 1500.0f, 10000.0f};

// The tempo factor as set, in hundredths: 1.20 stored in single precision is a hair above
// 1.2, which would put 60,000 ms of song at 49,999 rather than 50,000.
double Exact(float factor) { return std::nearbyint(double(factor) * 10000.0) / 10000.0; }

}  // namespace

AudioEngine::AudioEngine(App& app) : app_(app) {}

// ---- Seek and steps ----

void AudioEngine::SeekSecondTrack(int32_t ms) { app_.audioComponent().Seek(kSecondTrack, ms); }

// The deck counts at its tempo: song time / tempo factor; the second track plays unstretched.
void AudioEngine::SeekAudio(int32_t ms, bool noLyricSeek) {
  AudioSongState& a = app_.audioState();
  AudioComponent& ac = app_.audioComponent();
  BusyScope busy(app_.playState());
  app_.lyricModel().ChordPosition = 1;
  if (a.TempoFactor == 0.0f) a.TempoFactor = 1.0f;
  const int32_t onDeck = int32_t(std::nearbyint(double(ms) / Exact(a.TempoFactor)));
  if (a.SecondAudioTrack) {
    // Both pause around the move so that they go on together.
    const bool playing = ac.State(a.ActiveDeck) == AudioPlayerState::Playing;
    if (playing) {
      ac.Pause(a.ActiveDeck);
      ac.Pause(kSecondTrack);
    }
    ac.Seek(a.ActiveDeck, onDeck);
    SeekSecondTrack(ms);
    if (playing) {
      ac.Resume(a.ActiveDeck);
      ac.Resume(kSecondTrack);
    }
  } else {
    ac.Seek(a.ActiveDeck, onDeck);
  }
  if (app_.playState().CompanionMidi) {
    int32_t position = int32_t(std::floor(double(ms) / Exact(a.TempoFactor)));
    app_.midi().SeekTo(position, false);
  }
  if (!noLyricSeek) {
    a.LyricPositionMs = ms;
    if (hooks_.RewindAudioLyrics) hooks_.RewindAudioLyrics(ms);
  }
  if (ms < a.AudioPosition && a.HasCdg) RestartCdg();
}

// The graphics start again from their beginning and catch up with the song.
void AudioEngine::RestartCdg() {
  if (hooks_.RewindCdg) {
    hooks_.RewindCdg();
    return;
  }
  mCDGFile& cdg = app_.cdg();
  if (cdg.IsOpen()) {
    const std::string path = cdg.Path();
    cdg.OpenCdg(path);
  }
}

void AudioEngine::FastForwardAudio() { Step(true); }

void AudioEngine::RewindAudio() { Step(false); }

// One step of "FF audio ms" on the active deck; the second track, a MIDI second track, the
// row of the current lyric line and the timed lyrics follow. Only going back restarts the
// chords and the CD+G graphics.
void AudioEngine::Step(bool forward) {
  AudioSongState& a = app_.audioState();
  AudioComponent& ac = app_.audioComponent();
  BusyScope busy(app_.playState());
  const auto step = [&] { forward ? ac.StepForward(a.ActiveDeck) : ac.StepBack(a.ActiveDeck); };
  if (a.SecondAudioTrack) {
    const bool playing = ac.State(a.ActiveDeck) == AudioPlayerState::Playing;
    if (playing) {
      ac.Pause(a.ActiveDeck);
      ac.Pause(kSecondTrack);
    }
    step();
    SeekSecondTrack(ac.Position(a.ActiveDeck));
    if (playing) {
      ac.Resume(a.ActiveDeck);
      ac.Resume(kSecondTrack);
    }
  } else {
    step();
  }
  if (a.TempoFactor == 0.0f) a.TempoFactor = 1.0f;
  if (app_.playState().CompanionMidi) {
    int32_t position = int32_t(std::floor(double(ac.Position(a.ActiveDeck)) / Exact(a.TempoFactor)));
    app_.midi().SeekTo(position, false);
  }
  LyricModel& lyrics = app_.lyricModel();
  if (!forward) lyrics.ChordPosition = 1;
  if (lyrics.RowsPerPage > 0 && lyrics.CurrentLine >= 0 && size_t(lyrics.CurrentLine) < lyrics.Lines.size())
    lyrics.RowText[size_t(lyrics.CurrentLine % lyrics.RowsPerPage)][0] = lyrics.Lines[size_t(lyrics.CurrentLine)];
  a.LyricPositionMs = ac.Position(a.ActiveDeck);
  if (hooks_.RewindAudioLyrics) hooks_.RewindAudioLyrics(a.LyricPositionMs);
  if (!forward && a.HasCdg) RestartCdg();
}

void AudioEngine::SeekVideo(int32_t ms) { app_.videoFiles().SeekVideo(ms); }

// ---- Pitch, tempo and levels ----

void AudioEngine::ApplyAudioPitch() {
  const int32_t transposition = app_.songSettings().AudioTransposition;
  SetPlayerPitch(app_.audioState().ActiveDeck, float(transposition + app_.settings().AUDIOTUNE / 100.0));
  if (app_.audioState().SecondAudioTrack) ApplySecondTrackPitch(transposition);
}

void AudioEngine::ApplySecondTrackPitch(int32_t transposition) {
  SetPlayerPitch(kSecondTrack, float(transposition + app_.settings().AUDIOTUNE / 100.0));
}

void AudioEngine::SetPlayerPitch(int16_t player, float semitones) { app_.audioComponent().SetPitch(player, semitones); }

float AudioEngine::PlayerPitch(int16_t player) const { return app_.audioComponent().Pitch(player); }

void AudioEngine::ApplyAudioTempo(float factor) {
  AudioSongState& a = app_.audioState();
  AudioComponent& ac = app_.audioComponent();
  float percent = float(int16_t(std::nearbyint(double(factor) * 100.0)) - 100);
  if (percent < -90 || percent > 90) {
    percent = 0;
    a.TempoFactor = 1.0f;
    factor = 1.0f;
  }
  // Without resampling the key stays; with it the pitch moves with the tempo.
  ac.SetTempo(a.ActiveDeck, percent, !app_.settings().NoDistTempoMp3);
  if (app_.startupFlags().SafeMode) ac.SetPlaybackRate(a.ActiveDeck, int32_t(std::lrint(double(factor) * a.BaseRate)));
}

void AudioEngine::SetPlayerVolume(int16_t player, int16_t percent) {
  if (player < 0 || player > kSecondTrack) return;
  const Settings& s = app_.settings();
  const int16_t master = player == kSecondTrack ? s.AudioMVOL2 : s.AudioMVOL;
  app_.audioComponent().SetVolume(player, float(int16_t(percent * master)) / 100.0f);
}

void AudioEngine::LoadMetronomeSamples() {
  const Settings& s = app_.settings();
  audio::AudioComponent& c = app_.audioComponent();
  c.Open(15, app_.InProgramFolder("res/mstk1.rsc"));
  c.Open(16, app_.InProgramFolder("res/mstk2.rsc"));
  // Velocity 127 is full volume.
  SetPlayerVolume(15, int16_t(std::nearbyint(s.MetronV1 / 1.27)));
  SetPlayerVolume(16, int16_t(std::nearbyint(s.MetronV2 / 1.27)));
}

void AudioEngine::StartAudioDevices(int16_t count) {
  audio::AudioComponent& c = app_.audioComponent();
  platform::Dialogs& dialogs = app_.dialogs();
  const std::vector<std::string> names = c.OutputDeviceNames();
  for (int device = 0; device < count; ++device) {
    const int result = c.StartOutput(device);
    if (result == 0) continue;
    const std::string name = size_t(device) < names.size() ? names[size_t(device)] : std::string();
    const std::string why = result == kDeviceTakenExclusively
                                ? " failed to start because already started in exclusive mode by another process"
                                : " failed to start due to error " + std::to_string(result);
    const platform::MsgAnswer answer = dialogs.Message(kProgramTitle, "Device " + name + why + " - Do you want to continue?",
                                                       platform::MsgIcon::None, platform::MsgButtons::YesNo);
    if (answer == platform::MsgAnswer::No) {
      app_.EndRunNow();
      return;
    }
  }
  dialogs.Info("Info", "Lse latency " + std::to_string(int(std::lround(c.OutputLatencyMs()))));
}

void AudioEngine::SetPlayerGain(int16_t player, int32_t value) {
  const int32_t gain = value <= 100 ? value : 2 * value - 100;
  app_.audioComponent().SetGain(player, float(gain));
}

void AudioEngine::SetVocalRemover(uint8_t player, int32_t level) {
  app_.audioState().VocalRemoverLevel = level;
  if (level == 0) app_.audioComponent().SetVocalRemover(player, 0.0f);
  else if (level >= 1 && level <= 100) app_.audioComponent().SetVocalRemover(player, float(level));
}

void AudioEngine::ResetPlayerEq() {
  AudioComponent& ac = app_.audioComponent();
  for (int16_t deck = 0; deck <= 1; ++deck)
    for (float centre : kEqCentres) ac.SetEqBand(deck, centre, 0.0f);
  display().EqReset();
}
