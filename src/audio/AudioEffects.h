// The effects of one player of the audio component: compressor, echo, flanger, one parametric
// EQ band and reverb, each switched and set from the user-interface thread and run by the
// thread that renders the player, before its volume. The renderer never allocates, locks or
// waits: a record lands whole at the next block, an effect switched on starts from silent
// delay lines, and its wet part ramps in and out so that switching never clicks.
#pragma once

#include "audio/EffectRecords.h"

namespace audio {

class AudioEffects {
 public:
  static constexpr int kSampleRate = 44100;

  AudioEffects();
  ~AudioEffects();
  AudioEffects(const AudioEffects&) = delete;
  AudioEffects& operator=(const AudioEffects&) = delete;

  // User-interface thread.
  void Switch(EffectType type, bool on);
  bool IsOn(EffectType type) const;
  void Set(const CompressorRecord& record);
  void Set(const EchoRecord& record);
  void Set(const FlangerRecord& record);
  void Set(const ParamEqRecord& record);
  void Set(const ReverbRecord& record);

  // Renderer: runs the effects switched on (or still ramping out) over interleaved stereo
  // frames in place.
  void Process(float* buf, int frames);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace audio
