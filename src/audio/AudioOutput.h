// One output of the audio component: the mixer of the players routed to it, rendering for
// one device stream (or for an offline render). Its render runs on the stream's thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "audio/AudioRing.h"

namespace audio {

using platform::AudioDevice;
using platform::AudioRenderer;
using platform::AudioStream;

class AudioGraph;
struct AudioNotice;

class AudioOutput final : public AudioRenderer {
 public:
  static constexpr int kBlock = 4096;  // frames mixed at a time

  AudioOutput(AudioGraph& graph, int slot, int device);
  ~AudioOutput() override;

  // Sums every player routed here, with its volume ramp and gain, and notes its peaks.
  void Render(float* out, int frames) override;
  void RenderWaiting(float* out, int frames) override;

  // Renderer: frames of the last block in which any player still sounded.
  int lastSoundingFrames() const { return lastSounding_; }
  SpscRing<AudioNotice>& notices() { return *notices_; }

  const int slot;
  const int device;
  // User-interface thread.
  std::string name;
  std::unique_ptr<AudioStream> stream;
  bool onFallback = false;
  double lastCheckMs = 0;
  int64_t lastCheckFrames = 0;

 private:
  void RenderBlock(float* out, int frames, bool waiting);

  AudioGraph& graph_;
  std::unique_ptr<SpscRing<AudioNotice>> notices_;
  std::vector<float> scratch_;
  int lastSounding_ = 0;
};

}  // namespace audio
