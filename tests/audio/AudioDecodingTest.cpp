/*
 * Writes small sound files, opens them on numbered players of the audio component and measures
 * what comes out. Playback advances as a test pulls frames, so lengths can be checked in frames
 * instead of by the clock. Loads and ends are also reported as events, which the fixture collects
 * and the tests read back by name. The cases cover MP3 and WAV, whole, cut short and unreadable,
 * opened at once or in the background. Those that need an MP3 encode it with the lame program and
 * are skipped where it is not installed.
 */
#include <cmath>
#include <fstream>
#include <random>

#include "AudioFixture.h"
#include "audio/AudioComponent.h"

using audio::AudioPlayerState;

namespace {
// An MP3 frame holds 1152 samples, and 66150 / 1152 is about 57.4, so the encoder has to pad the
// last frame and the decoder has to drop that padding again.
constexpr int64_t kSineFrames = 66150;  // 1.5 s: not a whole number of MP3 frames
// Depends only on the frame number, so a test can work out the expected sample anywhere. Adding
// `ch` to the angle shifts the right side by one radian and makes the two sides differ.
float Sine(int64_t i, int ch) { return 0.4f * std::sin(2 * M_PI * 440.0 * double(i) / 44100.0 + ch); }
}  // namespace

// Adds the two steps the tests share: running a player to its end and making an MP3.
class AudioDecoding : public AudioFixture {
 protected:
  // Plays `player` to its end, pulling `block` frames at a time; returns the frames pulled
  // until the end (to within one block) or -1 when it never ends.
  int64_t PlayToEnd(int player, int block) {
    ac().Play(player);
    // Gives up after 20 seconds of sound at 44100 Hz, so a player that never stops fails the test
    // instead of hanging it.
    for (int64_t pulled = 0; pulled < 44100 * 20; pulled += block) {
      Pull(block);
      // Counts the whole block in which the player stopped, so the result may exceed the true
      // length by up to block - 1 frames.
      if (ac().State(player) == AudioPlayerState::Stopped) return pulled + block;
    }
    return -1;
  }

  // Returns an empty path when the encoding fails, which callers must check before opening it.
  std::string Mp3(const std::string& name) {
    WriteWav(File(name + ".wav"), kSineFrames, 44100, 2, Sine, true);
    if (!EncodeMp3(File(name + ".wav"), File(name + ".mp3"))) return {};
    return File(name + ".mp3");
  }
};

TEST_F(AudioDecoding, Mp3FromLameDecodesToTheLengthOfItsWavWithoutTheEncoderDelay) {
  if (!LameAvailable()) GTEST_SKIP() << "the lame program is not installed";
  const std::string mp3 = Mp3("sine");
  ASSERT_FALSE(mp3.empty());
  ASSERT_TRUE(ac().Open(0, mp3));
  EXPECT_EQ(ac().Length(0), 1500);
  ac().Play(0);
  // Stopping one frame short pins the length exactly: the player must still be playing here and be
  // stopped after one more frame.
  const auto out = Pull(int(kSineFrames - 1));
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  Pull(1);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Stopped);
  EXPECT_EQ(Players("ended"), std::vector<int>{0});

  // Frame for frame in step with the source: the delay is gone, not just the length right.
  double error = 0;
  // Samples are interleaved, so 2 * i is the left side of frame i. A shift of one frame alone
  // would give an error of about 0.025, so the limit of 0.05 leaves room for the lossy coding but
  // not for a delay of more than about two frames.
  for (int64_t i = 20000; i < 40000; ++i) error = std::max(error, double(std::fabs(out[size_t(2 * i)] - Sine(i, 0))));
  EXPECT_LT(error, 0.05);
}

TEST_F(AudioDecoding, TruncatedMp3PlaysWhatItHasAndEnds) {
  if (!LameAvailable()) GTEST_SKIP() << "the lame program is not installed";
  const std::string mp3 = Mp3("whole");
  ASSERT_FALSE(mp3.empty());
  std::string bytes = ReadFileBytes(mp3);
  WriteFileBytes(File("half.mp3"), bytes.substr(0, bytes.size() / 2));

  ASSERT_TRUE(ac().Open(0, File("half.mp3")));
  const int64_t played = PlayToEnd(0, 4410);
  ASSERT_GT(played, 0) << "it never ended";
  // Half the bytes need not be exactly half the frames, so anything from 35 to 65 percent passes,
  // 23152 to 42997 frames, plus one block for the overshoot of PlayToEnd.
  EXPECT_GT(played, kSineFrames * 35 / 100);
  EXPECT_LT(played, kSineFrames * 65 / 100 + 4410);
  EXPECT_EQ(Players("ended"), std::vector<int>{0});
}

TEST_F(AudioDecoding, TruncatedWavPlaysWhatItHasAndTakesItsTrueLength) {
  ConstantWav("full.wav", 44100, 0.5f);
  const std::string bytes = ReadFileBytes(File("full.wav"));
  // The header is kept and still announces 44100 frames, while only about 22050 follow. The length
  // must come out near 500 ms, not 1000.
  WriteFileBytes(File("cut.wav"), bytes.substr(0, bytes.size() / 2));
  ASSERT_TRUE(ac().Open(0, File("cut.wav")));
  const int64_t played = PlayToEnd(0, 441);
  EXPECT_GE(played, 22000);
  EXPECT_LE(played, 22050 + 441);
  EXPECT_NEAR(ac().Length(0), 500, 10);
  EXPECT_EQ(Players("ended"), std::vector<int>{0});
}

TEST_F(AudioDecoding, UnreadableFilesFailToLoadWithAMessage) {
  // A fixed seed gives the same noise in each run.
  std::mt19937 random(8);
  std::string noise(20000, '\0');
  for (char& c : noise) c = char(random());
  ConstantWav("good.wav", 4410, 0.5f);
  // A WAV file opens with 12 bytes of RIFF header, an 8-byte chunk head and at least 16 bytes of
  // format, so 30 bytes end before any sound.
  const std::string wavHead = ReadFileBytes(File("good.wav")).substr(0, 30);
  struct Case { std::string name, bytes; bool create; };
  const Case cases[] = {
      {"missing.mp3", "", false},
      {"empty.mp3", "", true},
      {"noise.mp3", noise, true},
      {"noise.wav", noise, true},
      {"text.wav", "This is not a sound file.\n", true},
      {"head-only.wav", wavHead, true},
  };
  for (const auto& c : cases) {
    if (c.create) WriteFileBytes(File(c.name), c.bytes);
    std::string error;
    EXPECT_FALSE(ac().Open(5, File(c.name), &error)) << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << c.name << ": " << error;
    EXPECT_FALSE(ac().IsLoaded(5)) << c.name;

    // Without this, the wait below could be satisfied by the failure event of the case before.
    events.clear();
    // True only means the request was accepted, even for a missing file; the failure arrives later
    // as an event.
    ASSERT_TRUE(ac().OpenAsync(6, File(c.name))) << c.name;
    ASSERT_TRUE(WaitFor("failed")) << c.name;
    EXPECT_TRUE(Players("loaded").empty()) << c.name;
    EXPECT_NE(events.back().message.find(c.name), std::string::npos) << c.name;
  }
  EXPECT_FALSE(ac().Open(5, home())) << "a folder";

  // The audio thread goes on playing what it has.
  ASSERT_TRUE(ac().Open(0, File("good.wav")));
  ac().Play(0);
  EXPECT_FLOAT_EQ(Pull(100)[0], 0.5f);
}

TEST_F(AudioDecoding, AsyncOpenReportsLoadFinishedAndThePlayerPlays) {
  const std::string wav = ConstantWav("a.wav", 44100, 0.5f);
  ASSERT_TRUE(ac().OpenAsync(1, wav));
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_EQ(Players("loaded"), std::vector<int>{1});
  EXPECT_EQ(ac().Length(1), 1000);
  ac().Play(1);
  EXPECT_FLOAT_EQ(Pull(10)[0], 0.5f);
}

TEST_F(AudioDecoding, AnOpenAfterAnAsyncOneWins) {
  const std::string slow = ConstantWav("async.wav", 44100 * 5, 0.25f);
  const std::string now = ConstantWav("sync.wav", 44100, 0.5f);
  ASSERT_TRUE(ac().OpenAsync(1, slow));
  ASSERT_TRUE(ac().Open(1, now));
  // The open here tells of its load; the async one ends in one event, whichever way it went
  // (loaded before the open here replaced it, or failed), in either order.
  ASSERT_TRUE(WaitUntil([&] { return events.size() >= 2; }));
  // One more round of the event queue gives a surplus third event the chance to show up before the
  // count.
  QCoreApplication::processEvents();
  EXPECT_EQ(events.size(), 2u);
  EXPECT_FALSE(Players("loaded").empty());
  // The two files differ in length and level, so 1000 ms and 0.5 can only be the second one; the
  // first would give 5000 ms and 0.25.
  EXPECT_EQ(ac().Length(1), 1000);
  ac().Play(1);
  EXPECT_FLOAT_EQ(Pull(10)[0], 0.5f);
}

TEST_F(AudioDecoding, OtherRatesAndMonoPlayAtTheOutputRateOnBothSides) {
  struct Case { int rate, channels; };
  for (const Case c : {Case{22050, 1}, Case{48000, 2}, Case{8000, 1}}) {
    // Half a second at whatever rate, so the output must be 22050 frames in each case.
    WriteWav(File("rate.wav"), c.rate / 2, c.rate, c.channels, [](int64_t, int) { return 0.5f; });
    ASSERT_TRUE(ac().Open(0, File("rate.wav"))) << c.rate;
    EXPECT_EQ(ac().Length(0), 500) << c.rate;
    ac().Play(0);
    const auto mid = Pull(11025);
    EXPECT_NEAR(mid[2 * 11000], 0.5f, 0.01) << c.rate;
    EXPECT_NEAR(mid[2 * 11000 + 1], 0.5f, 0.01) << c.rate;
    // PlayToEnd calls Play on a player already halfway through. The total fits only if that
    // carries on from there; a restart would give about 33075.
    const int64_t played = 11025 + PlayToEnd(0, 100);
    EXPECT_NEAR(double(played), 22050, 150) << c.rate;
  }
}
