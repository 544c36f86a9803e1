// The effects a song's row stores are heard: an MP3 whose row keeps the deck's echo preset
// plays with its repeats on the null device, pulled by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "StoredSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "platform/NullAudioDevice.h"
#include "playlist/SongCell.h"
#include "support/AudioFiles.h"

namespace {

constexpr int kRate = 44100;
constexpr int kWindow = kRate / 100;  // 10 ms

class SongEffects : public StoredSong {
 protected:
  SongEffects() {
    S().DelayMS = 0;
    S().AudioMVOL = 100;
    S().AudioMVOL2 = 100;
    S().AudioSil = false;
  }
  // The loudest sample of each 10 ms of `seconds` of what the deck plays.
  std::vector<float> Envelope(double seconds) {
    std::vector<float> peaks;
    for (int w = 0; w < int(seconds * 100); ++w) {
      const std::vector<float> out = audio().pull(kWindow);
      float peak = 0;
      for (float v : out) peak = std::max(peak, std::abs(v));
      peaks.push_back(peak);
    }
    return peaks;
  }
};

TEST_F(SongEffects, AnMp3WithItsEchoPresetStoredPlaysItsRepeats) {
  if (!LameAvailable()) GTEST_SKIP() << "the lame encoder is not installed";
  // A 20 ms burst of a 1 kHz tone at 0.1 s, then silence.
  const std::string wav = songs.file("burst.wav"), mp3 = songs.file("burst.mp3");
  WriteWav(wav, kRate * 3, kRate, 2, [](int64_t f, int) {
    return f >= 4410 && f < 4410 + 882 ? 0.5f * float(std::sin(2 * M_PI * 1000.0 * double(f) / kRate)) : 0.0f;
  }, true);
  ASSERT_TRUE(EncodeMp3(wav, mp3));
  // Slot A (the deck's echo): level 100, preset 1 "Vocal Delay"; the other slots off.
  const int32_t id = AddSong({{"Type", std::string("MP3")},
                              {"DrumEx1", Coded(32, 0, {0xFF, 0xFF, 80, 60, 100, 1, 0, 1, 0, 1, 0, 1})}});
  ASSERT_TRUE(app().songLoaders().LoadListSong(SongCell{"Stored", mp3, "MP3", id, 0, ""}));
  W().vbkPLAY_Click();
  ASSERT_TRUE(app().audioComponent().EffectOn(app().audioState().ActiveDeck, audio::EffectType::Echo));

  const std::vector<float> env = Envelope(2.0);
  const auto first = std::find_if(env.begin(), env.end(), [](float v) { return v > 0.05f; });
  ASSERT_NE(first, env.end()) << "the burst is heard";
  const size_t at = size_t(first - env.begin());
  ASSERT_LT(at + 104, env.size());
  const auto loudest = [&](size_t from) { return *std::max_element(env.begin() + long(from), env.begin() + long(from + 4)); };
  const float burst = loudest(at), repeat1 = loudest(at + 50), repeat2 = loudest(at + 100);
  EXPECT_NEAR(repeat1 / burst, 1.0f, 0.1f) << "the first repeat at 500 ms, as loud as the half-dry burst";
  EXPECT_NEAR(repeat2 / repeat1, 0.25f, 0.03f) << "the second at 1000 ms, fed back at 25 %";
  EXPECT_LT(loudest(at + 25), 0.01f) << "nothing between the repeats";
}

}  // namespace
