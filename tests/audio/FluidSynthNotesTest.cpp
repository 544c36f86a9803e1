// What a FluidSynth stream makes of the messages FluidSynth does not know itself: channel 10's
// drum-note NRPNs, read back from the voices a note-on starts, and the sound controllers
// 71-78, heard on a held note.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/FluidSynthStream.h"
#include "audio/FluidSynthesizer.h"
#include "support/AppFixture.h"
#include "support/SynthListening.h"

namespace {

constexpr int kLive = 13;

// How bright a sound is, whatever its phase: the level of its first difference against its own.
double Brightness(const std::vector<float>& stereo) {
  std::vector<float> difference(stereo.size());
  for (size_t i = 2; i < stereo.size(); ++i) difference[i] = stereo[i] - stereo[i - 2];
  return Rms(difference) / Rms(stereo);
}

// A FluidSynth instance on the test SoundFont, played as a stream plays it.
class DrumNoteVoices : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TestSoundFontInstalled()) GTEST_SKIP() << "no " << kTestSoundFont;
    settings_ = new_fluid_settings();
    synth_ = new_fluid_synth(settings_);
    ASSERT_NE(fluid_synth_sfload(synth_, kTestSoundFont, 1), FLUID_FAILED);
    audio::AddSoundControllerModulators(synth_);
    fluid_synth_set_channel_type(synth_, 9, CHANNEL_TYPE_DRUM);
    fluid_synth_bank_select(synth_, 9, 128);
    fluid_synth_program_change(synth_, 9, 0);
  }
  void TearDown() override {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  void Send(uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t bytes[3] = {status, data1, data2};
    audio::PlayShortMessage(synth_, notes_, bytes, 3);
  }
  void Nrpn(uint8_t status, uint8_t msb, uint8_t note, uint8_t value) {
    Send(status, 99, msb);
    Send(status, 98, note);
    Send(status, 6, value);
  }

  // The generator of every voice a note-on starts: the newest voices of its key.
  std::vector<float> Gen(uint8_t channel, uint8_t key, int generator) {
    Send(uint8_t(0x90 | channel), key, 100);
    fluid_voice_t* voices[257] = {};
    fluid_synth_get_voicelist(synth_, voices, 256, -1);
    unsigned newest = 0;
    for (fluid_voice_t** v = voices; *v; ++v)
      if (fluid_voice_get_key(*v) == key) newest = std::max(newest, fluid_voice_get_id(*v));
    std::vector<float> values;
    for (fluid_voice_t** v = voices; *v; ++v)
      if (fluid_voice_get_key(*v) == key && fluid_voice_get_id(*v) == newest)
        values.push_back(fluid_voice_gen_get(*v, generator));
    Send(uint8_t(0x80 | channel), key, 0);
    return values;
  }

  // Each voice's generator moved by `by` from what the note plays with no parameter set.
  static void ExpectMoved(const std::vector<float>& plain, const std::vector<float>& moved, float by) {
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(plain.size(), moved.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_FLOAT_EQ(moved[i], plain[i] + by) << "voice " << i;
  }

  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  audio::FluidDrumNotes notes_;
};

TEST_F(DrumNoteVoices, PitchNrpnOfNote40PlaysItsVoicesSixSemitonesUp) {
  const std::vector<float> plain = Gen(9, 40, GEN_COARSETUNE);
  Send(0xB9, 0x63, 0x18);
  Send(0xB9, 0x62, 0x28);
  Send(0xB9, 0x06, 0x46);
  ExpectMoved(plain, Gen(9, 40, GEN_COARSETUNE), 6.0f);
}

TEST_F(DrumNoteVoices, EachDrumNoteParameterMovesItsGenerator) {
  struct Case {
    const char* name;
    uint8_t nrpn, value;
    int generator;
    float by;
  };
  const Case cases[] = {
      {"reverb send 127: full send added", 29, 127, GEN_REVERBSEND, 1000.0f},
      {"chorus send 127: full send added", 30, 127, GEN_CHORUSSEND, 1000.0f},
      {"cutoff 0: four octaves down", 20, 0, GEN_FILTERFC, -4800.0f},
      {"cutoff 127: up by 63 steps", 20, 127, GEN_FILTERFC, 63 * 75.0f},
      {"resonance 0", 21, 0, GEN_FILTERQ, -192.0f},
      {"resonance 127", 21, 127, GEN_FILTERQ, 189.0f},
      {"pitch 64 is the centre", 24, 64, GEN_COARSETUNE, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notes_.Clear();
    const std::vector<float> plain = Gen(9, 38, c.generator);
    Nrpn(0xB9, c.nrpn, 38, c.value);
    ExpectMoved(plain, Gen(9, 38, c.generator), c.by);
  }
}

TEST_F(DrumNoteVoices, OtherChannelsOtherNotesAndTheResetPlayUnchanged) {
  const std::vector<float> plain40 = Gen(9, 40, GEN_COARSETUNE);
  const std::vector<float> plain41 = Gen(9, 41, GEN_COARSETUNE);
  const std::vector<float> melodic = Gen(0, 40, GEN_COARSETUNE);
  {
    SCOPED_TRACE("the NRPN on channel 1");
    Nrpn(0xB0, 24, 40, 70);
    ExpectMoved(melodic, Gen(0, 40, GEN_COARSETUNE), 0.0f);
    ExpectMoved(plain40, Gen(9, 40, GEN_COARSETUNE), 0.0f);
  }
  {
    SCOPED_TRACE("another drum note");
    Nrpn(0xB9, 24, 40, 70);
    ExpectMoved(plain41, Gen(9, 41, GEN_COARSETUNE), 0.0f);
    ExpectMoved(plain40, Gen(9, 40, GEN_COARSETUNE), 6.0f);
  }
  {
    SCOPED_TRACE("data entry after an RPN goes to the RPN");
    Send(0xB9, 101, 0);
    Send(0xB9, 100, 0);
    Send(0xB9, 6, 2);
    ExpectMoved(plain40, Gen(9, 40, GEN_COARSETUNE), 6.0f);
  }
}

// The GS reset through the synthesizer of the audio component, as the engine sends it.
class FluidSynthReset : public AppFixture {};

TEST_F(FluidSynthReset, GsResetForgetsTheDrumNoteParameters) {
  if (!TestSoundFontInstalled()) GTEST_SKIP() << "no " << kTestSoundFont;
  audio::Synthesizer& synth = app().synthesizer();
  synth.BindUserFont(kLive, synth.LoadFont(kTestSoundFont));
  ASSERT_EQ(synth.InitStream(kLive, 44100), 0);
  const auto dryDrums = [&] {
    synth.ChannelEvent(kLive, audio::SynthEvent::kReverbLevel, 0, 0);
    synth.ChannelEvent(kLive, audio::SynthEvent::kChorusLevel, 0, 0);
    synth.ChannelEvent(kLive, audio::SynthEvent::kDrumChannel, 1, 9);
  };
  dryDrums();
  const auto send = [&](uint8_t a, uint8_t b, uint8_t c) {
    const uint8_t bytes[3] = {a, b, c};
    synth.ShortMessage(kLive, bytes, 3);
  };
  // Heard: the pitch NRPN changes what note 40 plays, and after the reset it plays as before.
  const auto hit = [&] {
    send(0xB9, 120, 0);
    PullMs(audio(), 1000);
    send(0x99, 40, 100);
    return PullMs(audio(), 150);
  };
  const std::vector<float> plain = hit();
  send(0xB9, 99, 24);
  send(0xB9, 98, 40);
  send(0xB9, 6, 100);
  const std::vector<float> tuned = hit();
  synth.ChannelEvent(kLive, audio::SynthEvent::kReset, 4, 0);
  dryDrums();
  const std::vector<float> afterReset = hit();
  EXPECT_GT(Brightness(tuned), 1.5 * Brightness(plain));
  EXPECT_NEAR(Brightness(afterReset), Brightness(plain), 0.02 * Brightness(plain));
}

// ---- Sound controllers ----

class SoundControllers : public AppFixture {
 protected:
  void SetUp() override {
    if (!TestSoundFontInstalled()) GTEST_SKIP() << "no " << kTestSoundFont;
    audio::Synthesizer& s = app().synthesizer();
    s.BindUserFont(kLive, s.LoadFont(kTestSoundFont));
    ASSERT_EQ(s.InitStream(kLive, 44100), 0);
    s.ChannelEvent(kLive, audio::SynthEvent::kReverbLevel, 0, 0);
    s.ChannelEvent(kLive, audio::SynthEvent::kChorusLevel, 0, 0);
  }
  void Send(uint8_t a, uint8_t b, uint8_t c = 0) {
    const uint8_t bytes[3] = {a, b, c};
    app().synthesizer().ShortMessage(kLive, bytes, a >= 0xC0 && a <= 0xDF ? 2 : 3);
  }
  // How bright a held sawtooth sounds after CC74 (none when negative) moved while it sounds.
  double HeldBrightness(int cc74) {
    Send(0xB0, 121, 0);
    Send(0xB0, 74, 64);
    Send(0xC0, 81);
    Send(0x90, 72, 50);
    PullMs(audio(), 100);
    if (cc74 >= 0) Send(0xB0, 74, uint8_t(cc74));
    const std::vector<float> held = PullMs(audio(), 200);
    Send(0x80, 72, 0);
    PullMs(audio(), 500);
    return Brightness(held);
  }
};

TEST_F(SoundControllers, Cc74OnAHeldNoteMovesItsCutoffAnd64LeavesIt) {
  const double plain = HeldBrightness(-1);
  EXPECT_LT(HeldBrightness(0), plain * 0.7);
  EXPECT_GT(HeldBrightness(127), plain * 1.1);
  EXPECT_NEAR(HeldBrightness(64), plain, plain * 0.01);
}

// The drum notes and their parameters from two senders while the stream renders and the user
// interface resets it and asks for preset names.
TEST_F(SoundControllers, DrumNoteSendersRendererAndResetsShareTheStream) {
  std::atomic<bool> stop{false};
  std::thread tick([&] {
    for (int i = 0; i < 3000; ++i) {
      Send(0x99, 40, 100);
      Send(0x89, 40, 0);
    }
  });
  std::thread input([&] {
    for (int i = 0; i < 3000; ++i) {
      Send(0xB9, 99, 24);
      Send(0xB9, 98, 40);
      Send(0xB9, 6, uint8_t(i % 128));
      Send(0xB0, 74, uint8_t(i % 128));
    }
  });
  std::thread renderer([&] {
    while (!stop) audio().pull(256);
  });
  for (int i = 0; i < 20; ++i) {
    app().synthesizer().ChannelEvent(kLive, audio::SynthEvent::kReset, 4, 0);
    app().synthesizer().PresetName(1, 0, 0);
  }
  tick.join();
  input.join();
  stop = true;
  renderer.join();
  PullMs(audio(), 2000);  // the storm of notes dies away
  Send(0x99, 40, 100);
  EXPECT_GT(Rms(PullMs(audio(), 100)), 0.001);
}

}  // namespace
