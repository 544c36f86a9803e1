// Peaking-band equaliser of one player. SetBand and Band on any thread; Process on the
// thread that renders the player.
#include "audio/AudioEqualiser.h"

#include <cmath>

#include "platform/AudioDevice.h"

namespace audio {

using platform::AudioDevice;
using platform::kAudioRate;

namespace {
// About one octave wide, as a graphic equaliser's band.
constexpr float kQ = 1.41f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

void AudioEqualiser::SetBand(float centreHz, float gainDb) {
  for (BandSetting& b : bands_) {
    const float c = b.centreHz.load(std::memory_order_acquire);
    if (c == centreHz) {
      b.gainDb.store(gainDb, std::memory_order_release);
      return;
    }
    if (c == 0) {
      // Bands are added by the user-interface thread only, so claiming a free one needs no
      // exchange; the gain goes first, so the renderer never sees the band without it.
      b.gainDb.store(gainDb, std::memory_order_release);
      b.centreHz.store(centreHz, std::memory_order_release);
      return;
    }
  }
}

float AudioEqualiser::Band(float centreHz) const {
  for (const BandSetting& b : bands_)
    if (b.centreHz.load(std::memory_order_acquire) == centreHz) return b.gainDb.load(std::memory_order_acquire);
  return 0;
}

// The peaking filter of the audio equaliser cookbook: unity away from the centre, the gain
// at the centre.
void AudioEqualiser::Design(Filter& f, float centreHz, float gainDb) const {
  const float a = std::pow(10.0f, gainDb / 40.0f);
  const float w = 2 * kPi * centreHz / kAudioRate;
  const float alpha = std::sin(w) / (2 * kQ);
  const float cosw = std::cos(w);
  const float a0 = 1 + alpha / a;
  f.b0 = (1 + alpha * a) / a0;
  f.b1 = -2 * cosw / a0;
  f.b2 = (1 - alpha * a) / a0;
  f.a1 = -2 * cosw / a0;
  f.a2 = (1 - alpha / a) / a0;
  f.appliedDb = gainDb;
}

void AudioEqualiser::Process(float* buf, int frames) {
  for (int i = 0; i < kMaxBands; ++i) {
    const float centre = bands_[i].centreHz.load(std::memory_order_acquire);
    if (centre <= 0 || centre >= kAudioRate / 2.0f) continue;
    Filter& f = filters_[i];
    const float gain = bands_[i].gainDb.load(std::memory_order_acquire);
    if (gain != f.appliedDb) {
      // A band coming back from 0 dB starts from silence, not from what it held long ago.
      if (f.appliedDb == 0) f.x1 = f.x2 = f.y1 = f.y2 = {};
      Design(f, centre, gain);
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
