// The effects a player of the audio component can run, and the parameter record of each, with
// its fields in the order and units the effect settings use (4 bytes each).
#pragma once

#include <cstdint>

namespace audio {

enum class EffectType : int32_t {
  Compressor = 1,
  Echo = 3,
  Flanger = 4,
  ParamEq = 7,
  Reverb = 8,
};

struct CompressorRecord {
  float gainDb = 0;       // make-up gain
  float attackMs = 0;
  float releaseMs = 0;
  float thresholdDb = 0;
  float ratio = 0;        // below 1 compresses nothing
  float preDelayMs = 0;
};

struct EchoRecord {
  float wetDryMix = 0;    // % of the output that is the echo
  float feedback = 0;     // % of each repeat fed back
  float leftDelayMs = 0;
  float rightDelayMs = 0;
  int32_t panDelay = 0;   // 1: the repeats alternate between the channels
};

struct FlangerRecord {
  float wetDryMix = 0;    // %
  float depth = 0;        // % of the delay the sweep reaches
  float feedback = 0;     // %, -99..99
  float frequencyHz = 0;  // sweep rate
  int32_t waveform = 0;   // 0 triangle, 1 sine
  float delayMs = 0;
  int32_t phase = 0;      // 0..4: the right sweep -180, -90, 0, 90, 180 degrees from the left
};

struct ParamEqRecord {
  float centreHz = 0;
  float bandwidthSemitones = 0;
  float gainDb = 0;
};

struct ReverbRecord {
  float inputGainDb = 0;
  float reverbMixDb = 0;  // level of the reverberation added to the sound
  float reverbTimeMs = 0;  // the tail falls 60 dB in this time
  float highFreqRtRatio = 0;  // the high frequencies' time as a share of the reverb time
};

}  // namespace audio
