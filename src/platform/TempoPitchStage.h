// The tempo and pitch stage of one player: Rubber Band in real-time mode between the file's
// reader and the player's decoded blocks. Only the decoding worker uses it (the player's
// `workerMutex` held); it allocates when it is configured, never per block.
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
  void Feed(AudioFileReader& reader, bool loop, bool& wrapped);
  void FeedPlanar(int frames, bool final);

  static constexpr int kBlock = 1024;

  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  bool active_ = false;
  bool finished_ = false;  // the last input went in
  double speed_ = 1.0;
  int64_t dropLeft_ = 0;   // the stretcher's start delay, still to be left out
  std::vector<float> interleaved_;
  std::vector<float> left_, right_;
};

}  // namespace platform
