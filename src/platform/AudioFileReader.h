// One opened sound file read as stereo float frames at the output rate: MP3 through mpg123
// (gapless: the encoder delay and padding of the Info tag are left out), everything
// libsndfile knows (WAV first of all) through libsndfile, other rates resampled. Used by one
// thread at a time: the opener, then the decoding worker. The tempo and pitch stage belongs
// between `read` and the player's blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What is wrong with a file that no decoder took, in the user's words: it cannot be read, it is
// empty, or else `otherwise`.
std::string PlainReason(const std::string& path, const char* otherwise);

class AudioFileReader {
 public:
  class Source;

  // Null on failure, with the reason in `error`. `exactLength` scans an MP3 without an
  // Info tag for its true length (slower on a long file).
  static std::unique_ptr<AudioFileReader> Open(const std::string& path, bool exactLength, std::string& error);
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  // Length in output frames; -1 when not known.
  int64_t lengthFrames() const { return length_; }
  int sourceRate() const;
  // Reads up to `frames` frames; fewer only where the file ends (a damaged part ends it).
  int read(float* stereo, int frames);
  // Moves to output frame `frame`.
  bool seek(int64_t frame);

 private:
  explicit AudioFileReader(std::unique_ptr<Source> source);
  int ReadSource(float* stereo, int frames);
  static long FeedResampler(void* self, float** data);

  std::unique_ptr<Source> source_;
  int64_t length_ = -1;
  void* resampler_ = nullptr;  // libsamplerate state, only when the rate differs
  double ratio_ = 1.0;
  std::vector<float> raw_;   // source-channel frames
  std::vector<float> feed_;  // stereo frames handed to the resampler
  bool sourceDone_ = false;
};

}  // namespace platform
