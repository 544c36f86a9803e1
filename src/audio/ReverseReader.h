// A file read backwards, for the decoding worker of a player that plays in reverse: a span
// before the position is read forwards in one go and handed out frame by frame from its end,
// so the file is sought once per span, not once per block. Decoding worker only.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {
class AudioFileReader;
}  // namespace platform

namespace audio {

class ReverseReader {
 public:
  // From `frame` on: the next frame given is the one just before it.
  void Reset(int64_t frame);
  // Writes up to `frames` interleaved stereo frames, each the one before the last; fewer
  // only at the file's start (or where the file cannot be read).
  int Read(platform::AudioFileReader& reader, float* out, int frames);
  // The frame after the next one given: where the play stands.
  int64_t Position() const { return position_; }

 private:
  static constexpr int kSpanFrames = 16384;
  bool LoadSpan(platform::AudioFileReader& reader);

  std::vector<float> span_;  // frames [position_ - left_, position_) of the file, at its start
  int left_ = 0;
  int64_t position_ = 0;
};

}  // namespace audio
