// The tempo and pitch stage of one player: Rubber Band in real-time mode between the file's
// reader and the player's decoded blocks, with the pitch moved by a fixed-ratio resampler
// beside it. Only the decoding worker uses it (the player's `workerMutex` held); it allocates
// when it is configured, never per block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace platform {

class AudioFileReader;

class TempoPitchStage {
 public:
  TempoPitchStage();
  ~TempoPitchStage();
  TempoPitchStage(const TempoPitchStage&) = delete;
  TempoPitchStage& operator=(const TempoPitchStage&) = delete;

  // Starts afresh (a new play position) with `speed` song frames per output frame and the
  // pitch multiplied by `pitchScale`. Unchanged values leave the stage out of the way.
  void Reset(double speed, double pitchScale);
  bool Active() const { return active_; }
  double Speed() const { return speed_; }

  // Fills `out` with up to `frames` stereo frames read from `reader` through the stretcher;
  // fewer only where the file ends. With `loop`, the file starts again at its end instead,
  // and `wrapped` tells that it did.
  int Pull(AudioFileReader& reader, float* out, int frames, bool loop, bool& wrapped);

 private:
  void Configure(double timeRatio, double stretcherPitch);
  void Feed(AudioFileReader& reader, bool loop, bool& wrapped);
  void FeedStereo(const float* stereo, int frames, bool final);
  void FeedPlanar(int frames, bool final);
  bool Produce(AudioFileReader& reader, bool loop, bool& wrapped);
  int Resample(const float* in, int frames, bool last, float* out, int capacity);

  static constexpr int kBlock = 1024;

  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  void* resampler_ = nullptr;  // libsamplerate state; null when the stretcher moves the pitch
  bool active_ = false;
  bool finished_ = false;  // the last input went in
  bool flushed_ = false;   // the resampler's tail came out after the stretcher's last frame
  bool resample_ = false;  // the pitch is moved by `resampler_`
  bool resampleFirst_ = false;  // before the stretcher (pitch up) instead of after it
  double speed_ = 1.0;
  double pitchScale_ = 1.0;
  int64_t dropLeft_ = 0;   // the stretcher's start delay, still to be left out
  std::vector<float> interleaved_;
  std::vector<float> left_, right_;
  std::vector<float> ready_;  // stereo frames for `Pull`, from `readyAt_` to `readyEnd_`
  int readyAt_ = 0, readyEnd_ = 0;
};

}  // namespace platform
