// Peaking-band equaliser of one player. SetBand and Band on any thread; Process on the
// thread that renders the player.
#include "audio/AudioEqualiser.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioDevice.h"

namespace audio {

using platform::AudioDevice;
using platform::kAudioRate;

namespace {
// About one octave wide, as a graphic equaliser's band.
constexpr float kQ = 1.41f;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// The band at `centreHz`, or a free one claimed for it (null when all are taken).
AudioEqualiser::BandSetting* AudioEqualiser::Claim(float centreHz) {
  for (BandSetting& b : bands_) {
    const float c = b.centreHz.load(std::memory_order_acquire);
    if (c == centreHz || c == 0) return &b;
  }
  return nullptr;
}

void AudioEqualiser::SetBand(float centreHz, float gainDb) {
  BandSetting* b = Claim(centreHz);
  if (!b) return;
  // Bands are added by the user-interface thread only, so claiming a free one needs no
  // exchange; the gain goes first, so the renderer never sees the band without it.
  b->gainDb.store(gainDb, std::memory_order_release);
  b->centreHz.store(centreHz, std::memory_order_release);
}

void AudioEqualiser::SetUpBand(float centreHz, float bandwidthSemitones, float gainDb) {
  BandSetting* b = Claim(centreHz);
  if (!b) return;
  b->bandwidth.store(std::max(bandwidthSemitones, 0.0f), std::memory_order_release);
  b->gainDb.store(gainDb, std::memory_order_release);
  b->centreHz.store(centreHz, std::memory_order_release);
}

float AudioEqualiser::Bandwidth(float centreHz) const {
  for (const BandSetting& b : bands_)
    if (b.centreHz.load(std::memory_order_acquire) == centreHz) return b.bandwidth.load(std::memory_order_acquire);
  return 0;
}

float AudioEqualiser::Band(float centreHz) const {
  for (const BandSetting& b : bands_)
    if (b.centreHz.load(std::memory_order_acquire) == centreHz) return b.gainDb.load(std::memory_order_acquire);
  return 0;
}

// The peaking filter of the audio equaliser cookbook: unity away from the centre, the gain
// at the centre. A width in semitones is the band's width in octaves between its
// half-gain points, as the cookbook's digital bandwidth.
void AudioEqualiser::Design(Filter& f, float centreHz, float bandwidth, float gainDb) const {
  const double a = std::pow(10.0, double(gainDb) / 40.0);
  const double w = 2 * kPi * double(centreHz) / kAudioRate;
  const double sinw = std::sin(w);
  const double alpha = bandwidth > 0 ? sinw * std::sinh(std::log(2.0) / 2 * (double(bandwidth) / 12.0) * w / sinw)
                                     : sinw / (2 * kQ);
  const double cosw = std::cos(w);
  const double a0 = 1 + alpha / a;
  f.b0 = float((1 + alpha * a) / a0);
  f.b1 = float(-2 * cosw / a0);
  f.b2 = float((1 - alpha * a) / a0);
  f.a1 = float(-2 * cosw / a0);
  f.a2 = float((1 - alpha / a) / a0);
  f.appliedDb = gainDb;
  f.appliedWidth = bandwidth;
}

void AudioEqualiser::Process(float* buf, int frames) {
  for (int i = 0; i < kMaxBands; ++i) {
    const float centre = bands_[i].centreHz.load(std::memory_order_acquire);
    if (centre <= 0 || centre >= kAudioRate / 2.0f) continue;
    Filter& f = filters_[i];
    const float gain = bands_[i].gainDb.load(std::memory_order_acquire);
    const float width = bands_[i].bandwidth.load(std::memory_order_acquire);
    if (gain != f.appliedDb || width != f.appliedWidth) {
      // A band coming back from 0 dB starts from silence, not from what it held long ago.
      if (f.appliedDb == 0) f.x1 = f.x2 = f.y1 = f.y2 = {};
      Design(f, centre, width, gain);
    }
    if (f.appliedDb == 0) continue;
    for (int n = 0; n < frames; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        float& s = buf[2 * n + ch];
        const float y = f.b0 * s + f.b1 * f.x1[ch] + f.b2 * f.x2[ch] - f.a1 * f.y1[ch] - f.a2 * f.y2[ch];
        f.x2[ch] = f.x1[ch];
        f.x1[ch] = s;
        f.y2[ch] = f.y1[ch];
        f.y1[ch] = y;
        s = y;
      }
    }
  }
}

}  // namespace audio
