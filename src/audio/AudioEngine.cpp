// Seeks and pitch of the audio players. User-interface thread.
#include "audio/AudioEngine.h"

#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "audio/AudioComponent.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {
constexpr int16_t kSecondTrack = 17;
}

AudioEngine::AudioEngine(App& app) : app_(app) {}

void AudioEngine::SeekSecondTrack(int32_t ms) { app_.audioComponent().Seek(kSecondTrack, ms); }

void AudioEngine::SeekAudio(int32_t ms, bool skipLyricResync) {
  const double factor = app_.songSettings().TempoFactor;
  // Song time becomes deck time by dividing by the tempo factor: 60000 ms at factor 1.25 seeks the
  // deck to 48000. A zero or negative factor leaves ms unchanged.
  const double onDeck = factor > 0 ? ms / factor : ms;
  app_.audioComponent().Seek(app_.audioState().ActiveDeck, static_cast<int32_t>(std::nearbyint(onDeck)));
  if (app_.audioState().SecondAudioTrack) SeekSecondTrack(ms);
  if (app_.playState().CompanionMidi) {
    int32_t position = ms;
    app_.midi().SeekTo(position, true);
  }
}

// Unlike SeekAudio, this applies no tempo factor and moves neither the second track nor a
// companion MIDI.
void AudioEngine::SeekVideo(int32_t ms) { app_.audioComponent().Seek(app_.audioState().ActiveDeck, ms); }

void AudioEngine::ApplyAudioPitch() {
  const int32_t transposition = app_.songSettings().AudioTransposition;
  // AUDIOTUNE counts hundredths of a semitone: transposition 2 with AUDIOTUNE 50 gives 2.5.
  SetPlayerPitch(app_.audioState().ActiveDeck, static_cast<float>(transposition + app_.settings().AUDIOTUNE / 100.0));
  if (app_.audioState().SecondAudioTrack) ApplySecondTrackPitch(transposition);
}

void AudioEngine::ApplySecondTrackPitch(int32_t transposition) {
  SetPlayerPitch(kSecondTrack, static_cast<float>(transposition + app_.settings().AUDIOTUNE / 100.0));
}

// Stores the value for PlayerPitch to return; a player number outside the table is dropped. The
// sign test guards the cast to size_t, which would turn -1 into a huge index.
void AudioEngine::SetPlayerPitch(int16_t player, float semitones) {
  if (player >= 0 && player < static_cast<int16_t>(pitch_.size())) pitch_[static_cast<size_t>(player)] = semitones;
}

// A player outside the table reads as 0, the same as an unshifted one.
float AudioEngine::PlayerPitch(int16_t player) const {
  return player >= 0 && player < static_cast<int16_t>(pitch_.size()) ? pitch_[static_cast<size_t>(player)] : 0.0f;
}
