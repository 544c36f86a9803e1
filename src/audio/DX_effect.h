// The studio effects the program puts on the audio component's players: the compressor and
// the one-band "enhancer" of the decks and of the synthesizer stream, the echo and reverb
// presets of the decks and the second track, and the DJ pad's flanger. Each operation fills
// the effect's record and hands it to the players; with `exists` false it first switches the
// effect on or off there. User-interface thread.
#pragma once

#include <cstdint>

#include "audio/EffectRecords.h"

struct Settings;

namespace audio {

// Where the records go: a player's effect switch and its parameters.
class EffectTarget {
 public:
  virtual ~EffectTarget() = default;
  virtual void EffectSwitch(int16_t player, EffectType type, bool on) = 0;
  virtual void EffectParams(int16_t player, const CompressorRecord& record) = 0;
  virtual void EffectParams(int16_t player, const EchoRecord& record) = 0;
  virtual void EffectParams(int16_t player, const FlangerRecord& record) = 0;
  virtual void EffectParams(int16_t player, const ParamEqRecord& record) = 0;
  virtual void EffectParams(int16_t player, const ReverbRecord& record) = 0;
};

class DX_effect {
 public:
  DX_effect(EffectTarget& target, const Settings& settings) : target_(target), settings_(settings) {}

  void ApplyAudioCompressor(int16_t player, bool on, bool exists);
  void ApplySynthCompressor(int16_t player, bool on, bool exists);
  // `frequencyStep` is a slider step: the centre is floor(step³ / 100) Hz.
  void ApplyAudioEnhancer(int16_t player, bool on, float frequencyStep, float gainDb, float amplitude, bool exists);
  void SetReverbEffect(int16_t player, bool on, float mixDb, float timeMs, bool exists);
  void SetEchoEffect(int16_t player, bool on, float wetDry, float feedback, float leftMs, float rightMs, bool exists);
  // Presets 1..8 (reverb) and 1..12 (echo) at a level 0..100; any other preset does nothing.
  void ApplyReverbPreset(int16_t player, uint8_t preset, uint8_t level, bool exists);
  void ApplyEchoPreset(int16_t player, uint8_t preset, uint8_t level, bool exists);
  void ApplyDjPadEffect(int16_t player, bool on, float wetDry, float delayMs, float depth, float feedback, bool exists);

  // The centre frequency of an enhancer slider step.
  static float EnhancerCentre(float step);

 private:
  template <typename Record>
  void Send(int16_t player, EffectType type, bool on, const Record& record, bool exists);

  EffectTarget& target_;
  const Settings& settings_;
  // One record per effect for the whole run; fields no operation sets stay 0.
  CompressorRecord compressor_;
  EchoRecord echo_;
  FlangerRecord flanger_;
  ParamEqRecord paramEq_;
  ReverbRecord reverb_;
};

}  // namespace audio
