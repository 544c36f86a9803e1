// The effect records and the values the program puts in them.
#include "audio/DX_effect.h"

#include <cmath>

#include "app/Settings.h"
#include "audio/VocalEffectPresets.h"

namespace audio {

namespace {

// Attack and release are the same for both compressors; gain, threshold and ratio come from the
// settings.
constexpr float kCompressorAttackMs = 3.0f;
constexpr float kCompressorReleaseMs = 1500.0f;
constexpr float kReverbHighFreqRatio = 0.3f;
constexpr float kReverbMixFloorDb = -34.0f;
constexpr float kDjPadSweepHz = 0.25f;

}  // namespace

// The record's type selects the EffectParams overload, so `type` must name the same effect as the
// record passed with it.
template <typename Record>
void DX_effect::Send(int16_t player, EffectType type, bool on, const Record& record, bool exists) {
  // A caller that only changes values of an effect in place leaves its switch alone.
  if (!exists) target_.EffectSwitch(player, type, on);
  // Sent even when the effect has just been switched off.
  target_.EffectParams(player, record);
}

// Shares `compressor_` with ApplySynthCompressor, so each fills the whole record before sending
// it. The settings are read on every call, so a changed value is heard only after the next one.
void DX_effect::ApplyAudioCompressor(int16_t player, bool on, bool exists) {
  const Settings& s = settings_;
  compressor_ = {s.AudioCGain, kCompressorAttackMs, kCompressorReleaseMs, s.AudioCThold, s.CompressorRatio, 0};
  Send(player, EffectType::Compressor, on, compressor_, exists);
}

void DX_effect::ApplySynthCompressor(int16_t player, bool on, bool exists) {
  const Settings& s = settings_;
  compressor_ = {s.LSECGain, kCompressorAttackMs, kCompressorReleaseMs, s.LSECThold, s.LSECRatio, 0};
  Send(player, EffectType::Compressor, on, compressor_, exists);
}

// Step 20 gives 2² × 20 = 80 Hz; step 25 gives 156.25, cut down to 156 Hz.
float DX_effect::EnhancerCentre(float step) { return std::floor(std::pow(step / 10.0f, 2.0f) * step); }

void DX_effect::ApplyAudioEnhancer(int16_t player, bool on, float frequencyStep, float gainDb, float amplitude,
                                   bool exists) {
  // The record takes amplitude before gain, the reverse of the parameter order.
  paramEq_ = {EnhancerCentre(frequencyStep), amplitude, gainDb};
  Send(player, EffectType::ParamEq, on, paramEq_, exists);
}

void DX_effect::SetReverbEffect(int16_t player, bool on, float mixDb, float timeMs, bool exists) {
  reverb_ = {0, mixDb, timeMs, kReverbHighFreqRatio};
  Send(player, EffectType::Reverb, on, reverb_, exists);
}

void DX_effect::SetEchoEffect(int16_t player, bool on, float wetDry, float feedback, float leftMs, float rightMs,
                              bool exists) {
  echo_ = {wetDry, feedback, leftMs, rightMs, 1};
  Send(player, EffectType::Echo, on, echo_, exists);
}

// An unknown preset returns before anything is sent, so the player keeps its current reverb. With
// `exists` true, level 0 does not switch the effect off but only lowers the mix to its floor.
void DX_effect::ApplyReverbPreset(int16_t player, uint8_t preset, uint8_t level, bool exists) {
  if (preset < 1 || preset > kReverbPresets.size()) return;
  // Level 0 gives -34 dB, level 30 gives -24 dB and level 100 about -0.7 dB.
  const float mix = float(level) / 3.0f + kReverbMixFloorDb;
  SetReverbEffect(player, level > 0, mix, float(kReverbPresets[preset - 1].timeMs), exists);
}

void DX_effect::ApplyEchoPreset(int16_t player, uint8_t preset, uint8_t level, bool exists) {
  if (preset < 1 || preset > kEchoPresets.size()) return;
  const VocalEchoPreset& p = kEchoPresets[preset - 1];
  // Half the level becomes the wet/dry value, so level 100 gives 50. Presets count from 1 and the
  // table from 0.
  SetEchoEffect(player, level > 0, float(level) / 2.0f, float(p.feedbackPercent), float(p.leftDelayMs),
                float(p.rightDelayMs), exists);
}

void DX_effect::ApplyDjPadEffect(int16_t player, bool on, float wetDry, float delayMs, float depth, float feedback,
                                 bool exists) {
  // Filled by position: depth and feedback come before the delay here, unlike in the parameter
  // list, so swapping them would still compile.
  flanger_ = {wetDry, depth, feedback, kDjPadSweepHz, 0, delayMs, 0};
  Send(player, EffectType::Flanger, on, flanger_, exists);
}

}  // namespace audio
