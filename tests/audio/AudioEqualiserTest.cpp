// A player's equaliser bands, heard on the null device; and real-time processing switched
// off for safe mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioFixture.h"
#include "platform/AudioDevice.h"
#include "audio/AudioSource.h"

namespace {

// The peak of the left side over the frames given.
float Peak(const std::vector<float>& out) {
  float peak = 0;
  for (size_t i = 0; i < out.size(); i += 2) peak = std::max(peak, std::fabs(out[i]));
  return peak;
}

class Equaliser : public AudioFixture {
 protected:
  // The peak a sine of `hz` plays at on player 0 once the filters have settled.
  float PlayedPeak(double hz, const std::vector<std::pair<float, float>>& bands) {
    SineSource sine(hz, 0.25f);
    for (const auto& [centre, gain] : bands) ac().SetEqBand(0, centre, gain);
    ac().SetSource(0, &sine);
    ac().Play(0);
    Pull(8820);  // settling: 200 ms
    const float peak = Peak(Pull(4410));
    ac().Stop(0);
    ac().SetSource(0, nullptr);
    Pull(512);
    return peak;
  }
};

struct BandCase {
  const char* name;
  double hz;
  std::vector<std::pair<float, float>> bands;
  float gain;  // how much louder the sine plays
  float tolerance;
};

TEST_F(Equaliser, BandsRaiseAndLowerTheirOwnFrequencies) {
  const BandCase cases[] = {
      {"no band set", 1500, {}, 1.0f, 0.01f},
      {"+6 dB at its centre", 1500, {{200, 0}, {1500, 6.0206f}, {10000, 0}}, 2.0f, 0.03f},
      {"-6 dB at its centre", 200, {{200, -6.0206f}, {1500, 0}, {10000, 0}}, 0.5f, 0.02f},
      {"back to 0 dB", 200, {{200, 0}}, 1.0f, 0.01f},
      {"a band far away leaves the tone nearly alone", 10000, {{200, 12}, {1500, 0}, {10000, 0}}, 1.0f, 0.03f},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(PlayedPeak(c.hz, c.bands) / 0.25f, c.gain, c.tolerance);
  }
  EXPECT_FLOAT_EQ(ac().EqBand(0, 200), 12.0f);
  EXPECT_FLOAT_EQ(ac().EqBand(0, 440), 0.0f);  // never set
  EXPECT_FLOAT_EQ(ac().EqBand(1, 200), 0.0f);  // another player's own bands
}

// Off, a song opens without the scan for its exact length: an MP3 whose frames vary in size
// and that carries no header with its length is then only estimated.
TEST_F(Equaliser, WithoutRealTimeProcessingSongsOpenWithoutTheLengthScan) {
  if (!LameAvailable()) GTEST_SKIP() << "the lame program is not installed";
  uint32_t noise = 1;
  WriteWav(File("quiet-then-loud.wav"), 3 * 44100, 44100, 2,
           [&noise](int64_t frame, int) {
             noise = noise * 1664525u + 1013904223u;
             return frame < 44100 ? 0.0f : float(int32_t(noise)) / 4.3e9f;
           },
           true);
  ASSERT_TRUE(EncodeMp3(File("quiet-then-loud.wav"), File("quiet-then-loud.mp3"), "-V 2 -t"));
  EXPECT_TRUE(ac().RealTimeProcessing());
  ASSERT_TRUE(ac().Open(0, File("quiet-then-loud.mp3")));
  const int32_t scanned = ac().Length(0);
  EXPECT_NEAR(scanned, 3000, 60);
  ac().SetRealTimeProcessing(false);
  ASSERT_TRUE(ac().Open(1, File("quiet-then-loud.mp3")));
  EXPECT_GT(std::abs(ac().Length(1) - scanned), 200) << ac().Length(1);
}

}  // namespace
