// A song of known tempo for the DJ panel's tests: a short decaying 1 kHz click on every beat,
// as a 16-bit stereo 44.1 kHz WAV, so that the tempo detection finds `bpm`.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "support/AudioFiles.h"

inline void WriteClickTrack(const std::string& path, double bpm, double seconds) {
  constexpr int kRate = 44100;
  const int64_t beat = std::llround(kRate * 60.0 / bpm);
  WriteWav(path, int64_t(seconds * kRate), kRate, 2, [beat](int64_t frame, int) {
    const int64_t in = frame % beat;
    if (in >= kRate * 3 / 100) return 0.0f;
    const double t = double(in) / kRate;
    return float(0.8 * std::exp(-t / 0.008) * std::sin(2 * M_PI * 1000.0 * t));
  }, true);
}
