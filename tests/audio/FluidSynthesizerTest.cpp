// The FluidSynth synthesizer of the audio component, heard on the null device: effect units,
// fonts that load or fail, preset names, tuning, volume, closing the stream, and senders on
// other threads while the stream is built again.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>

#include "audio/FluidSynthesizer.h"
#include "support/AppFixture.h"
#include "support/SynthListening.h"

namespace {

using audio::SynthEvent::kChorusLevel;
using audio::SynthEvent::kReverbLevel;
using audio::SynthEvent::kReverbTime;
constexpr int kLive = 13;
// Above this a note sounds: a piano note's first 100 ms come to about 0.013.
constexpr double kSounds = 0.005;

class FluidSynth : public AppFixture {
 protected:
  void SetUp() override {
    if (!TestSoundFontInstalled()) GTEST_SKIP() << "no " << kTestSoundFont;
  }

  audio::Synthesizer& synth() { return app().synthesizer(); }

  // The live stream on the test SoundFont, dry unless asked otherwise.
  int32_t StartLive(bool dry = true) {
    const int32_t font = synth().LoadFont(kTestSoundFont);
    synth().BindUserFont(kLive, font);
    EXPECT_EQ(synth().InitStream(kLive, 44100), 0);
    if (dry) {
      synth().ChannelEvent(kLive, kReverbLevel, 0, 0);
      synth().ChannelEvent(kLive, kChorusLevel, 0, 0);
    }
    return font;
  }

  void Send(uint8_t status, uint8_t data1, uint8_t data2 = 0) {
    const uint8_t bytes[3] = {status, data1, data2};
    synth().ShortMessage(kLive, bytes, status >= 0xC0 && status <= 0xDF ? 2 : 3);
  }

  // A note held for `ms`, then let go; what sounded while it was held.
  std::vector<float> Note(uint8_t channel, uint8_t key, int ms) {
    Send(0x90 | channel, key, 100);
    std::vector<float> held = PullMs(audio(), ms);
    Send(0x80 | channel, key, 0);
    return held;
  }

  std::string File(const std::string& name) const { return home() + "/" + name; }
};

// ---- Units of the effect parameters ----

TEST(FluidEffectUnits, SettingsValuesBecomeFluidSynthValues) {
  using namespace audio::FluidEffectUnits;
  struct Case {
    const char* name;
    double (*unit)(int);
    int value;
    double expected;
  };
  const Case cases[] = {
      {"reverb time below the shortest decay", ReverbRoomSize, 0, 0.0},
      {"reverb time of the smallest room", ReverbRoomSize, 700, 0.0},
      {"reverb time between measured points", ReverbRoomSize, 850, 0.1},
      {"default reverb time", ReverbRoomSize, 2500, 0.6 + 0.2 * 300 / 1700},
      {"longest reverb time of the settings", ReverbRoomSize, 8000, 0.8 + 0.2 * 4100 / 8700},
      {"reverb time past the largest room", ReverbRoomSize, 20000, 1.0},
      {"open low-pass, no damping", ReverbDamping, 16000, 0.0},
      {"low-pass two octaves up the scale", ReverbDamping, 4000, 0.4},
      {"lowest low-pass, full damping", ReverbDamping, 500, 1.0},
      {"low-pass below the range", ReverbDamping, 100, 1.0},
      {"reverb level off", ReverbLevel, 0, 0.0},
      {"half reverb level", ReverbLevel, 50, 0.45},
      {"normal reverb level is FluidSynth's", ReverbLevel, 100, 0.9},
      {"highest reverb level", ReverbLevel, 200, 1.0},
      {"reverb level past the range", ReverbLevel, 255, 1.0},
      {"no chorus depth", ChorusDepthMs, 0, 0.0},
      {"default chorus depth is FluidSynth's", ChorusDepthMs, 60, 8.0},
      {"deepest chorus", ChorusDepthMs, 200, 200 * 8.0 / 60},
      {"default chorus rate is FluidSynth's", ChorusSpeedHz, 100, 0.3},
      {"chorus rate 50 up doubles", ChorusSpeedHz, 150, 0.6},
      {"chorus rate 50 down halves", ChorusSpeedHz, 50, 0.15},
      {"slowest rate stops at FluidSynth's least", ChorusSpeedHz, 2, 0.1},
      {"chorus level off", ChorusLevel, 0, 0.0},
      {"normal chorus level is FluidSynth's", ChorusLevel, 100, 2.0},
      {"highest chorus level", ChorusLevel, 200, 4.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.unit(c.value), c.expected, 1e-9) << c.name;
}

// A long reverb and a loud one leave more sound behind a short note; a chorus changes it.
TEST_F(FluidSynth, EffectParametersReachTheSound) {
  struct Case {
    const char* name;
    int code, low, high;
    int measureFromMs;  // after the note-off
  };
  const Case cases[] = {
      {"reverb time", kReverbTime, 850, 8000, 1500},
      {"reverb level", kReverbLevel, 0, 200, 300},
      {"chorus level", kChorusLevel, 0, 200, 0},
  };
  StartLive(false);
  Send(0xC0, 0);
  Send(0xB0, 91, 127);
  Send(0xB0, 93, 127);
  for (const Case& c : cases) {
    double tail[2];
    for (int i = 0; i < 2; ++i) {
      synth().ChannelEvent(kLive, c.code, i == 0 ? c.low : c.high, 0);
      Note(0, 60, 200);
      PullMs(audio(), c.measureFromMs);
      tail[i] = Rms(PullMs(audio(), 200));
      PullMs(audio(), 8000);  // every tail gone before the next
    }
    EXPECT_GT(tail[1], 1.5 * tail[0]) << c.name << ": " << tail[0] << " then " << tail[1];
  }
}

// ---- Fonts ----

TEST_F(FluidSynth, StreamStartsWithWhatItCanLoadAndSaysWhetherAllLoaded) {
  std::ofstream(File("junk.sf2")) << "RIFF this is no SoundFont";
  struct Case {
    const char* name;
    std::vector<std::string> fonts;
    int result;
    bool sounds;
  };
  const Case cases[] = {
      {"the test SoundFont", {kTestSoundFont}, 0, true},
      {"a missing file", {File("missing.sf2")}, 1, false},
      {"a corrupt file", {File("junk.sf2")}, 1, false},
      {"no font at all", {}, 1, false},
      {"one good font and one missing", {kTestSoundFont, File("missing.sf2")}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    for (const std::string& path : c.fonts) synth().BindDefaultBank(kLive, synth().LoadFont(path), 0);
    EXPECT_EQ(synth().InitStream(kLive, 44100), c.result);
    EXPECT_EQ(Rms(Note(0, 60, 200)) > kSounds, c.sounds);
  }
}

// The start loads its fonts ahead while the windows are built; whatever was prepared, the
// stream ends as one built at once with the fonts bound at its start.
TEST_F(FluidSynth, PreparedStartEndsAsOneBuiltAtOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> prepared, bound;
    int result;
    bool sounds;
  };
  const std::string missing = File("missing.sf2");
  const Case cases[] = {
      {"the fonts it binds", {kTestSoundFont}, {kTestSoundFont}, 0, true},
      {"one good font and one missing", {kTestSoundFont, missing}, {kTestSoundFont, missing}, 1, true},
      {"other fonts than it binds", {missing}, {kTestSoundFont}, 0, true},
      {"its fonts in another order", {missing, kTestSoundFont}, {kTestSoundFont, missing}, 1, true},
      {"its font, but it binds a missing one", {kTestSoundFont}, {missing}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    synth().PrepareStream(kLive, c.prepared);
    for (const std::string& path : c.bound) synth().BindDefaultBank(kLive, synth().LoadFont(path), 0);
    EXPECT_EQ(synth().InitStream(kLive, 44100), c.result);
    EXPECT_EQ(Rms(Note(0, 60, 200)) > kSounds, c.sounds);
  }
  // One that no start takes goes with the synthesizer, and a second replaces the first.
  synth().PrepareStream(kLive, {kTestSoundFont});
  synth().PrepareStream(kLive, {kTestSoundFont});
  Restart();
}

TEST_F(FluidSynth, StreamRunsOnlyAtTheMixerRate) {
  const int32_t font = synth().LoadFont(kTestSoundFont);
  synth().BindUserFont(kLive, font);
  EXPECT_NE(synth().InitStream(kLive, 48000), 0);
  EXPECT_EQ(Rms(Note(0, 60, 200)), 0.0);
}

TEST_F(FluidSynth, PresetNamesComeFromTheLoadedFont) {
  const int32_t font = synth().LoadFont(kTestSoundFont);
  EXPECT_EQ(synth().PresetName(font, 0, 0), "") << "not loaded by any stream yet";
  synth().BindUserFont(kLive, font);
  ASSERT_EQ(synth().InitStream(kLive, 44100), 0);
  struct Case {
    int32_t font;
    int program, bank;
    std::string name;
  };
  const Case cases[] = {
      {font, 0, 0, "Piano 1"}, {font, 40, 0, "Violin"}, {font, 0, 128, "Standard"},
      {font, 1, 128, ""},      {font + 1, 0, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(synth().PresetName(c.font, c.program, c.bank), c.name) << c.program << " of bank " << c.bank;
}

// The stream that renders to files has no font of its own when the user's SoundFont plays.
TEST_F(FluidSynth, StreamWithNoFontPlaysTheUserSoundFont) {
  synth().SetUserFontPath(kTestSoundFont);
  EXPECT_EQ(synth().InitStream(14, 44100), 0);
}

// ---- Tuning, volume, closing ----

TEST_F(FluidSynth, KeyTuningMovesThePitchByItsCents) {
  struct Case {
    int value;
    double cents;
  };
  const Case cases[] = {{8192, 0}, {12288, 50}, {0, -100}, {16384, 100}, {8110, -1}};
  StartLive();
  Send(0xC0, 80);  // a square wave: one rising zero crossing a period
  auto pitch = [&] {
    std::vector<float> held = Note(0, 69, 400);
    PullMs(audio(), 2000);
    held.erase(held.begin(), held.begin() + 100 * 44100 / 1000 * 2);  // the attack
    return PitchHz(held);
  };
  const double inTune = pitch();
  for (const Case& c : cases) {
    for (int key = 0; key < 12; ++key) synth().TuneKey(kLive, c.value, key, 0);
    // FluidSynth pitches in whole cents.
    EXPECT_NEAR(pitch() / inTune, std::exp2(c.cents / 1200.0), 0.0007) << "tuning value " << c.value;
  }
}

TEST_F(FluidSynth, FontVolumeScalesTheStream) {
  const int32_t font = StartLive();
  Send(0xC0, 80);
  const double full = Rms(Note(0, 69, 300));
  PullMs(audio(), 2000);
  synth().SetFontVolume(font, 50);
  const double half = Rms(Note(0, 69, 300));
  EXPECT_NEAR(half / full, 0.5, 0.01);
}

TEST_F(FluidSynth, ClosedStreamIsSilentUntilOpenedAgain) {
  StartLive();
  Send(0x90, 60, 100);
  ASSERT_GT(Rms(PullMs(audio(), 100)), kSounds);
  synth().CloseStream(kLive);
  EXPECT_EQ(Rms(PullMs(audio(), 100)), 0.0);
  synth().ReopenStream(kLive);
  // The cut fades over the first few milliseconds.
  EXPECT_LT(Rms(PullMs(audio(), 120), 20 * 441), 1e-5) << "the note was cut at the close";
  EXPECT_GT(Rms(Note(0, 60, 100)), kSounds);
}

// ---- Threads ----

// Senders keep sending while the stream is built again with other fonts and the audio thread
// renders: nothing is lost from under them.
TEST_F(FluidSynth, SendersAndRendererSurviveTheStreamBeingBuiltAgain) {
  int32_t font = StartLive();
  std::atomic<bool> stop{false};
  auto sender = [&](uint8_t channel) {
    while (!stop) {
      Send(0x90 | channel, 60, 100);
      Send(0x80 | channel, 60, 0);
    }
  };
  std::thread tick(sender, 0), input(sender, 1);
  std::thread renderer([&] {
    while (!stop) audio().pull(256);
  });
  for (int i = 0; i < 3; ++i) {
    synth().ReleaseFont(kLive, font);
    font = synth().LoadFont(kTestSoundFont);
    synth().BindUserFont(kLive, font);
    EXPECT_EQ(synth().InitStream(kLive, 44100), 0);
  }
  stop = true;
  tick.join();
  input.join();
  renderer.join();
  PullMs(audio(), 3000);  // the storm of notes dies away
  EXPECT_GT(Rms(Note(2, 60, 200)), kSounds);
}

}  // namespace
