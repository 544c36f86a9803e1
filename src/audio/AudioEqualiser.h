// A player's equaliser: peaking bands, each a centre frequency, a width and a gain in dB, set
// on the user-interface thread and applied by the thread that renders the player. The renderer
// recomputes a band's filter when its gain or width changed, so setting a gain never waits.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace audio {

// Where the DJ deck functions set the decks' bands: the audio component, or a recording in tests.
class EqBandTarget {
 public:
  virtual ~EqBandTarget() = default;
  // The band of `player` at `centreHz`, `bandwidthSemitones` wide, at `gainDb`.
  virtual void SetUpEqBand(int16_t player, float centreHz, float bandwidthSemitones, float gainDb) = 0;
  // The gain of the band at `centreHz`, its width kept.
  virtual void SetEqBand(int16_t player, float centreHz, float gainDb) = 0;
};

class AudioEqualiser {
 public:
  // The mixer's three bands and the DJ deck functions' fourteen.
  static constexpr int kMaxBands = 17;

  // Any thread. Sets the gain of the band at `centreHz` (a band not yet used there is added,
  // about an octave wide; beyond kMaxBands bands the call is ignored). 0 dB leaves the sound
  // unchanged.
  void SetBand(float centreHz, float gainDb);
  // User-interface thread. The band at `centreHz` with its width in semitones (added when
  // none is there yet).
  void SetUpBand(float centreHz, float bandwidthSemitones, float gainDb);
  // The width set at `centreHz` in semitones, 0 for the default octave or no band.
  float Bandwidth(float centreHz) const;
  // The gain set at `centreHz`, 0 when none was.
  float Band(float centreHz) const;

  // Renderer: filters interleaved stereo frames in place.
  void Process(float* buf, int frames);

 private:
  struct BandSetting {
    std::atomic<float> centreHz{0};  // 0: unused
    std::atomic<float> gainDb{0};
    std::atomic<float> bandwidth{0};  // semitones; 0: the default, about an octave
  };
  struct Filter {
    float appliedDb = 0;
    float appliedWidth = 0;
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::array<float, 2> x1{}, x2{}, y1{}, y2{};  // per channel
  };
  void Design(Filter& f, float centreHz, float bandwidth, float gainDb) const;
  BandSetting* Claim(float centreHz);

  std::array<BandSetting, kMaxBands> bands_;
  std::array<Filter, kMaxBands> filters_;  // renderer only
};

}  // namespace audio
