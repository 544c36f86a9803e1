// A player's equaliser: a few peaking bands, each a centre frequency and a gain in dB, set on
// the user-interface thread and applied by the thread that renders the player. The renderer
// recomputes a band's filter when its gain changed, so setting a gain never waits.
#pragma once

#include <array>
#include <atomic>

namespace audio {

class AudioEqualiser {
 public:
  static constexpr int kMaxBands = 4;

  // Any thread. Sets the band at `centreHz` (a band not yet used there is added; beyond
  // kMaxBands bands the call is ignored). 0 dB leaves the sound unchanged.
  void SetBand(float centreHz, float gainDb);
  // The gain set at `centreHz`, 0 when none was.
  float Band(float centreHz) const;

  // Renderer: filters interleaved stereo frames in place.
  void Process(float* buf, int frames);

 private:
  struct BandSetting {
    std::atomic<float> centreHz{0};  // 0: unused
    std::atomic<float> gainDb{0};
  };
  struct Filter {
    float appliedDb = 0;
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::array<float, 2> x1{}, x2{}, y1{}, y2{};  // per channel
  };
  void Design(Filter& f, float centreHz, float gainDb) const;

  std::array<BandSetting, kMaxBands> bands_;
  std::array<Filter, kMaxBands> filters_;  // renderer only
};

}  // namespace audio
