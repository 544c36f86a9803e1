/*
 * Makes and reads sound files for tests through libsndfile and the lame program. Writing throws
 * when the file cannot be opened, while reading and encoding report failure by their result.
 */
#include "support/AudioFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

void WriteWav(const std::string& path, int64_t frames, int rate, int channels,
              const std::function<float(int64_t, int)>& sample, bool pcm16) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | (pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) throw std::runtime_error("cannot write " + path);
  constexpr int64_t kBlock = 4096;
  std::vector<float> block(size_t(kBlock * channels));
  // Blocks keep memory small for long files: 10000 frames go out as 4096, 4096 and 1808.
  for (int64_t start = 0; start < frames; start += kBlock) {
    const int64_t n = std::min(kBlock, frames - start);
    for (int64_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) block[size_t(i * channels + c)] = sample(start + i, c);
    sf_writef_float(f, block.data(), n);
  }
  sf_close(f);
}

void WriteConstantWav(const std::string& path, int64_t frames, float value) {
  WriteWav(path, frames, 44100, 2, [value](int64_t, int) { return value; });
}

bool LameAvailable() { return std::system("command -v lame >/dev/null 2>&1") == 0; }

bool EncodeMp3(const std::string& wav, const std::string& mp3, const std::string& options) {
  // The quotes keep a path with spaces whole; the options stay unquoted, so "-b 192" arrives as
  // two arguments.
  const std::string cmd = "lame --quiet " + options + " '" + wav + "' '" + mp3 + "'";
  return std::system(cmd.c_str()) == 0;
}

WavData ReadWav(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  WavData d;
  // A file that does not open gives rate 0 and no samples.
  if (!f) return d;
  d.rate = info.samplerate;
  d.channels = info.channels;
  d.samples.resize(size_t(info.frames) * size_t(info.channels));
  // Cuts the buffer to the frames really read, which may be fewer than the header announces.
  d.samples.resize(size_t(sf_readf_float(f, d.samples.data(), info.frames)) * size_t(info.channels));
  sf_close(f);
  return d;
}
