// Sound files that tests make: WAVs written with libsndfile, MP3s encoded from them by the
// lame program, and reading a WAV back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes a WAV of `frames` frames, float or (what every encoder reads) 16-bit;
// `sample(frame, channel)` gives each value.
void WriteWav(const std::string& path, int64_t frames, int rate, int channels,
              const std::function<float(int64_t frame, int channel)>& sample, bool pcm16 = false);
// A stereo 44.1 kHz WAV whose every sample is `value`.
void WriteConstantWav(const std::string& path, int64_t frames, float value);

// True when the lame program is installed.
bool LameAvailable();
// Encodes `wav` into `mp3` with lame (`options` as on its command line); false on failure.
bool EncodeMp3(const std::string& wav, const std::string& mp3, const std::string& options = "-b 192");

struct WavData {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};
WavData ReadWav(const std::string& path);
