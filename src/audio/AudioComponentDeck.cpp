// The audio component's DJ deck functions: reverse play, the panel's auto-wah and phaser,
// and the tempo and waveform analyses of a player's file. User-interface thread.
#include "audio/AudioComponent.h"
#include "audio/AudioGraph.h"
#include "audio/AudioPlayer.h"
#include "audio/DeckAnalysis.h"
#include "audio/DeckEffects.h"

namespace audio {

// The direction goes first and the request at the position after it: the worker takes both
// together, so no block of the old direction follows the change.
void AudioComponent::SetReverse(AudioPlayerNumber n, bool backwards) {
  AudioPlayer* p = player(n);
  if (!p || p->reverse.load() == backwards) return;
  const int64_t at = p->PositionFrames();
  p->reverse = backwards;
  if (!p->loaded.load()) return;
  p->Request(at);
  graph_->Kick();
}

bool AudioComponent::Reverse(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p && p->reverse.load();
}

void AudioComponent::SetPanelEffects(AudioPlayerNumber n, bool on) {
  if (AudioPlayer* p = player(n)) p->deckEffects.SetPanelSwitch(on);
}

void AudioComponent::AutoWahOn(AudioPlayerNumber n, const SweepRecord& record) {
  if (AudioPlayer* p = player(n)) p->deckEffects.AutoWahOn(record);
}

bool AudioComponent::AutoWahState(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p && p->deckEffects.AutoWahIsOn();
}

void AudioComponent::AutoWahOff(AudioPlayerNumber n) {
  if (AudioPlayer* p = player(n)) p->deckEffects.AutoWahOff();
}

void AudioComponent::PhaserOn(AudioPlayerNumber n, const SweepRecord& record) {
  if (AudioPlayer* p = player(n)) p->deckEffects.PhaserOn(record);
}

bool AudioComponent::PhaserState(AudioPlayerNumber n) const {
  const AudioPlayer* p = player(n);
  return p && p->deckEffects.PhaserIsOn();
}

void AudioComponent::PhaserOff(AudioPlayerNumber n) {
  if (AudioPlayer* p = player(n)) p->deckEffects.PhaserOff();
}

void AudioComponent::DetectBpm(AudioPlayerNumber n) {
  if (player(n)) analysis_->DetectBpm(n, paths_[size_t(n)]);
}

void AudioComponent::StartWaveform(AudioPlayerNumber n) {
  if (player(n)) analysis_->StartWaveform(n, paths_[size_t(n)]);
}

void AudioComponent::StopWaveform(AudioPlayerNumber n) {
  if (player(n)) analysis_->StopWaveform(n);
}

WaveformSummary AudioComponent::Waveform(AudioPlayerNumber n) const {
  return player(n) ? analysis_->Waveform(n) : WaveformSummary{};
}

}  // namespace audio
