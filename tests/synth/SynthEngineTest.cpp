// The synthesizer engine seen on a recording synthesizer: the start in its order, the banks
// it chooses, short messages, drum channels, the reset, the fine tuning, the stream's close,
// and the reverb and chorus presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RecordedSynth.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "sequencer/MidiEngine.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SynthOut.h"
#include "synth/UserSoundBank.h"

namespace {

// Checks which calls the synthesizer engine makes, and in what order, by driving it through the
// app and comparing text lines kept by a recording synthesizer. Calls() hands over the lines
// gathered since it was last asked, so a test can act, compare, and act again without earlier
// calls in the way. Settings changed through S() are read by the engine when it starts, resets or
// applies effects, so a test sets them before the call it examines. Fonts are known by the handles
// the recorder gives out, which keep rising through a test.
constexpr char kCannotInitialise[] =
    "Internal #1 Lyravox Synth Engine Cannot Be Initialized , file missing;invalid or corrupted";

// The engine on a recording synthesizer, the settings at their defaults.
class SynthEngine : public RecordedSynth {
 protected:
  // Runs before each test body, so a test states only the settings it departs from; expected
  // values such as polyphony 64 and volume 100 rest on these defaults.
  void SetUp() override { app().options().SetDefaultOptions(); }

  SoundFontseVSTi& engine() { return app().synthEngine(); }

  // The stream is a temporary, closed at the end of its statement, so the file is complete on disk
  // before its path is returned. Its text is no real bank: the recorder hands out a handle without
  // needing one.
  std::string MakeFile(const std::string& name) {
    const std::string path = home() + "/" + name;
    std::ofstream(path) << "bank";
    return path;
  }
};

// ---- Start ----

TEST_F(SynthEngine, StartsTheDefaultBanksThenTheUserSoundFontInTheirOrder) {
  const std::string instruments = MakeFile("H_dataI.dat");
  const std::string drums = MakeFile("H_dataD.dat");
  const std::string user = MakeFile("Mine.sf2");

  engine().StartSynthEngine("");
  // Both fonts load before either is bound, since the binds carry the handles 1 and 2. The four
  // binds are then made for 13 and again for 14, while the stream is opened for 13 alone.
  EXPECT_EQ(Calls(), Join({"LoadFont " + instruments + " = 1",
                           "LoadFont " + drums + " = 2",
                           "BindDefaultBank 13 1 0", "BindDefaultBank 13 1 1", "BindDefaultBank 13 1 2",
                           "BindDefaultBank 13 2 0", "DefaultBanksBound 13",
                           "BindDefaultBank 14 1 0", "BindDefaultBank 14 1 1", "BindDefaultBank 14 1 2",
                           "BindDefaultBank 14 2 0", "DefaultBanksBound 14",
                           "InitStream 13 44100 = 0",
                           "SetPolyphony 13 64",
                           "SetFontVolume 1 100", "SetFontVolume 2 100"},
                          DefaultEffects()));
  EXPECT_EQ(engine().state().instrumentFont, 1);
  EXPECT_EQ(engine().state().drumFont, 2);

  // The drum bank's handle stays, released and given its volume, though no longer loaded.
  S().LsePoly = 32;
  // Values unlike the defaults show that a restart reads the settings again. With CustomEff off,
  // the expected list ends at the volumes, with no effect parameters after them.
  S().LseGain = 80;
  S().CustomEff = false;
  engine().StartSynthEngine(user);
  // The old handles are released before the new font is loaded. The user font becomes handle 3 and
  // replaces the instruments, while drum handle 2 is kept, so the volume 80 goes to 3 and then to
  // 2.
  EXPECT_EQ(Calls(), (Lines{"ReleaseFont 13 1", "ReleaseFont 14 1", "ReleaseFont 13 2", "ReleaseFont 14 2",
                            "LoadFont " + user + " = 3", "BindUserFont 13 3", "SetUserFontPath " + user,
                            "InitStream 13 44100 = 0", "SetPolyphony 13 32",
                            "SetFontVolume 3 80", "SetFontVolume 2 80"}));
  EXPECT_EQ(engine().state().drumFont, 2);

  // A third start must release 3 first, which proves that the second start stored the user font's
  // handle in place of 1.
  engine().StartSynthEngine(user);
  EXPECT_EQ(Calls().front(), "ReleaseFont 13 3");
}

// The compressor and the enhancer of the synthesizer's stream come on with the start when
// their settings are on, and stay off otherwise.
TEST_F(SynthEngine, TheStartPutsTheSettingsEffectsOnTheSynthesizerStream) {
  // Off is tried before on: an engine that switched the effects on whatever the settings say would
  // fail in the first round.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    S().LseComp = on;
    S().LseEnchhold = on;
    engine().StartSynthEngine("");
    const audio::AudioComponent& component = app().audioComponent();
    EXPECT_EQ(component.EffectOn(SoundFontseVSTi::kSynthStream, audio::EffectType::Compressor), on);
    EXPECT_EQ(component.EffectOn(SoundFontseVSTi::kSynthStream, audio::EffectType::ParamEq), on);
    EXPECT_FALSE(component.EffectOn(0, audio::EffectType::Compressor)) << "the decks have their own";
  }
}

TEST_F(SynthEngine, ShortOrMissingSoundFontPathsStartTheDefaultBanks) {
  const std::string instruments = MakeFile("H_dataI.dat");
  MakeFile("H_dataD.dat");
  MakeFile("ab");
  const std::string user = MakeFile("User.sf2");
  struct Case {
    std::string path;
    std::string loaded;
  };
  // Only the last path names a regular file given in full, so it alone is loaded as asked. The
  // home() case exists on disk but is a folder, so a bare existence test in the engine would not
  // be enough.
  const Case cases[] = {
      {"", instruments},
      {"a", instruments},
      {"ab", instruments},
      {home() + "/None.sf2", instruments},
      {home(), instruments},
      {user, user},
  };
  for (const Case& c : cases) {
    engine().StartSynthEngine(c.path);
    Lines calls = Calls();
    // Later starts release fonts before loading, so the load is not the first call; rfind with
    // position 0 matches only at the beginning of a line.
    auto load = std::find_if(calls.begin(), calls.end(), [](const std::string& l) { return l.rfind("LoadFont", 0) == 0; });
    ASSERT_NE(load, calls.end());
    // The text from " = " on is cut away because the handle differs from one start to the next,
    // and only the chosen path matters here.
    EXPECT_EQ(load->substr(0, load->find(" = ")), "LoadFont " + c.loaded) << "path \"" << c.path << "\"";
  }
}

// Without the program folder's banks a General MIDI SoundFont of the system holds the kits too.
TEST_F(SynthEngine, DefaultBanksFallBackToTheSystemSoundFont) {
  const std::string fuller = "/usr/share/sounds/sf2/FluidR3_GM.sf2", smaller = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  const SoundFontseVSTi::DefaultBanks system = engine().DefaultBankFiles();
  // The expected result depends on the machine running the test, so the same two paths are probed
  // here, the fuller font winning when both are installed. An empty drum path stands for one font
  // serving both purposes.
  if (std::filesystem::exists(fuller) || std::filesystem::exists(smaller)) {
    EXPECT_EQ(system.instruments, std::filesystem::exists(fuller) ? fuller : smaller);
    EXPECT_EQ(system.drums, "");
  } else {
    EXPECT_EQ(system.instruments, home() + "/H_dataI.dat") << "a start then says the banks are missing";
  }

  // Creating the instrument bank alone is enough to turn the choice back to the program folder,
  // even where a system font is installed.
  const std::string instruments = MakeFile("H_dataI.dat");
  const SoundFontseVSTi::DefaultBanks own = engine().DefaultBankFiles();
  EXPECT_EQ(own.instruments, instruments);
  EXPECT_EQ(own.drums, home() + "/H_dataD.dat") << "a missing drum bank shows when the stream starts";
}

TEST_F(SynthEngine, StreamThatCannotStartSaysSoOnceAndTheStartGoesOn) {
  recorded().SetInitResult(1);
  engine().StartSynthEngine("");
  const Lines calls = Calls();
  const auto init = std::find(calls.begin(), calls.end(), "InitStream 13 44100 = 1");
  ASSERT_NE(init, calls.end());
  // Everything after the failed call is compared, so a start that gave up early would show. The
  // second volume goes to handle 0: a drum handle of zero does not hold the call back.
  EXPECT_EQ(Lines(init + 1, calls.end()),
            Join({"SetPolyphony 13 64", "SetFontVolume 1 100", "SetFontVolume 0 100"}, DefaultEffects()));
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].text, kCannotInitialise);
  EXPECT_EQ(dialogs().shown()[0].buttons, platform::MsgButtons::Ok);
}

// ---- Messages ----

TEST_F(SynthEngine, ShortMessagesGoWholeWithTheirLength) {
  struct Case {
    uint8_t status, data1, data2;
    std::string sent;
  };
  // The status byte decides the length: C3 and DF, from the program change and channel pressure
  // ranges, go out as two bytes and drop data2. The others go out as three, F8 included.
  const Case cases[] = {
      {0xC3, 5, 0, "ShortMessage 13 C3 05"},     {0xDF, 64, 0, "ShortMessage 13 DF 40"},
      {0x90, 60, 100, "ShortMessage 13 90 3C 64"}, {0xBF, 7, 90, "ShortMessage 13 BF 07 5A"},
      {0xE0, 0, 64, "ShortMessage 13 E0 00 40"},   {0xF8, 0, 0, "ShortMessage 13 F8 00 00"},
  };
  for (const Case& c : cases) {
    engine().SendSynthShortMessage(c.status, c.data1, c.data2);
    EXPECT_EQ(Calls(), Lines{c.sent});
    // The last message is also kept packed in one integer, status lowest: 0x90, 60, 100 gives
    // 0x643C90.
    EXPECT_EQ(engine().state().shortMessage.load(), uint32_t(c.status | c.data1 << 8 | c.data2 << 16));
  }
}

// The tick's thread and the user-interface thread send at once: each message arrives whole.
TEST_F(SynthEngine, SendersOnTwoThreadsNeverMixTheirBytes) {
  // The two messages differ in status, data and length, so a mixture such as 90 05 or C3 3C would
  // match neither permitted line.
  auto send = [&](uint8_t status, uint8_t data1, uint8_t data2) {
    for (int i = 0; i < 2000; ++i) engine().SendSynthShortMessage(status, data1, data2);
  };
  std::thread tick(send, 0x90, 60, 100);
  send(0xC3, 5, 0);
  // The join must come before Calls(), so that the record is read only once both senders have
  // finished; a thread still joinable when destroyed would also end the program.
  tick.join();
  for (const std::string& line : Calls())
    ASSERT_TRUE(line == "ShortMessage 13 90 3C 64" || line == "ShortMessage 13 C3 05") << line;
}

TEST_F(SynthEngine, DrumChannelsAreNumberedFromZeroTowardsTheSynthesizer) {
  struct Case {
    int16_t channel;
    int32_t drum;
    std::string sent;
  };
  // Channels come in counted from 1 and leave counted from 0, so 10 becomes 9 and 16 becomes 15.
  // The drum value passes through unchanged, -1 included.
  const Case cases[] = {
      {10, -1, "ChannelEvent 13 5 -1 9"}, {11, 1, "ChannelEvent 13 5 1 10"}, {1, 0, "ChannelEvent 13 5 0 0"},
      {16, 0, "ChannelEvent 13 5 0 15"},
  };
  for (const Case& c : cases) {
    engine().SetSynthDrumChannel(c.channel, c.drum);
    EXPECT_EQ(Calls(), Lines{c.sent});
  }
  // As the sequencer passes it on through MIDI output.
  app().synth().SetDrumChannel(11, true);
  // MIDI output's flag becomes the engine's drum value: true arrives as 1 and false as 0, with
  // channel 9 sent as 8.
  app().synth().SetDrumChannel(9, false);
  EXPECT_EQ(Calls(), (Lines{"ChannelEvent 13 5 1 10", "ChannelEvent 13 5 0 8"}));
}

TEST_F(SynthEngine, ResetReappliesTheEffectStateTheSettingsAskFor) {
  struct Case {
    const char* name;
    bool customEff;
    uint8_t drumMode;
    Lines after;
  };
  // B9 addresses channel 10; controllers 5B and 5D are its reverb and chorus sends, both set to 0.
  const Lines notesOnly = {"ShortMessage 13 B9 5B 00", "ShortMessage 13 B9 5D 00"};
  const Case cases[] = {
      {"the reset alone", false, 0, {}},
      {"custom effects", true, 0, DefaultEffects()},
      {"kit effects from its notes only", false, 1, notesOnly},
      {"both", true, 1, Join(DefaultEffects(), notesOnly)},
  };
  for (const Case& c : cases) {
    S().CustomEff = c.customEff;
    S().Drmeffmode = c.drumMode;
    // Starting from -1 makes the later check for 0 meaningful, as the reset itself has to write it
    // in each case.
    app().userSounds().userKitActive = -1;
    engine().ResetSynthGS();
    EXPECT_EQ(Calls(), Join({"ChannelEvent 13 49 4 0"}, c.after)) << c.name;
    EXPECT_EQ(app().userSounds().userKitActive, 0) << c.name;
  }
}

TEST_F(SynthEngine, FineTuningSendsOneValueToEveryKeyOfEveryChannel) {
  struct Case {
    int32_t cents;
    int value;
  };
  // The values follow 8192 + cents * 81.92 with the fraction dropped: -1 gives 8110.08, so 8110,
  // and 50 gives 12288. Beyond 100 cents either way the result stays at the end of the range, so
  // 250 gives 16384 like 100.
  const Case cases[] = {{-100, 0}, {-1, 8110}, {0, 8192}, {50, 12288}, {100, 16384}, {250, 16384}, {-250, 0}};
  for (const Case& c : cases) {
    S().MIDISYNTHCHRD = c.cents;
    engine().ApplySynthFineTuning();
    EXPECT_EQ(Calls(), Tuning(c.value)) << c.cents << " cents";
  }
}

TEST_F(SynthEngine, StreamStopsWithTheMidiOutputsAndComesBackAfterAPanic) {
  S().SoundFonts = true;
  app().midi().CloseMidiOutputs();
  EXPECT_EQ(Calls(), Lines{"CloseStream 13"});
  app().midi().MidiPanic();
  const Lines calls = Calls();
  // Guards the iterator arithmetic below, which would step before the beginning of a shorter list.
  // Only the last two calls are compared, leaving whatever else the panic sends open.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(Lines(calls.end() - 2, calls.end()), (Lines{"CloseStream 13", "ReopenStream 13"}));
}

// ---- Reverb and chorus presets ----

TEST_F(SynthEngine, EffectPresetsHoldTheirTables) {
  engine().FillEffectPresets();
  const SynthEngineState& st = engine().state();
  struct ReverbCase {
    size_t index;
    std::string name;
    int32_t time, delay, lowPass, hiPass;
  };
  const ReverbCase reverbs[] = {
      {0, "Midi Reverb", 2500, 150, 16000, 80},  {1, "Hall 1", 2500, 0, 4000, 0},
      {7, "Small Room", 1500, 500, 500, 0},      {13, "Bright Rev Master 3", 3000, 150, 11000, 680},
      {15, "Reverb Echo", 1800, 2500, 5500, 150},
  };
  for (const ReverbCase& c : reverbs) {
    const ReverbPreset& p = st.reverbPresets[c.index];
    // Names are padded with spaces to 32 characters, so "Hall 1" carries 26 of them. A case name
    // longer than 32 would make the unsigned subtraction wrap.
    EXPECT_EQ(p.Name, c.name + std::string(32 - c.name.size(), ' '));
    EXPECT_EQ((std::vector<int32_t>{p.Time, p.Delay, p.LowPass, p.HiPass}),
              (std::vector<int32_t>{c.time, c.delay, c.lowPass, c.hiPass}))
        << c.name;
  }
  struct ChorusCase {
    size_t index;
    std::string name;
    int32_t delay, depth, rate, feedBack, choRev;
  };
  const ChorusCase choruses[] = {
      {0, "Midi Chorus", 0, 60, 100, 100, 0},       {6, "Flanger", 0, 130, 4, 160, 45},
      {15, "Echo 2", 8000, 0, 2, 111, 34},          {18, "Master Phaser", 0, 18, 65, 166, 15},
      {19, "Master Dubbling", 530, 200, 22, 100, 15},
  };
  for (const ChorusCase& c : choruses) {
    const ChorusPreset& p = st.chorusPresets[c.index];
    EXPECT_EQ(p.Name, c.name + std::string(32 - c.name.size(), ' '));
    EXPECT_EQ((std::vector<int32_t>{p.Delay, p.Depth, p.Rate, p.FeedBack, p.ChoRev}),
              (std::vector<int32_t>{c.delay, c.depth, c.rate, c.feedBack, c.choRev}))
        << c.name;
  }
  // The cases above sample only some presets; these loops hold the width rule for both whole
  // tables.
  for (const ReverbPreset& p : st.reverbPresets) EXPECT_EQ(p.Name.size(), 32u);
  for (const ChorusPreset& p : st.chorusPresets) EXPECT_EQ(p.Name.size(), 32u);
}

// The first preset of each table holds the settings' defaults.
TEST_F(SynthEngine, FirstPresetsAreTheDefaultParameters) {
  engine().FillEffectPresets();
  const ReverbPreset& r = engine().state().reverbPresets[0];
  const ChorusPreset& c = engine().state().chorusPresets[0];
  // Comparing as arrays also fixes the meaning of the setting's positions: time, delay, low pass,
  // high pass. Reordering either side alone breaks the match.
  EXPECT_EQ((std::array<int32_t, 4>{r.Time, r.Delay, r.LowPass, r.HiPass}), S().LseReverb);
  EXPECT_EQ((std::array<int32_t, 5>{c.Delay, c.Depth, c.Rate, c.FeedBack, c.ChoRev}), S().LseChorus);
}

TEST_F(SynthEngine, CustomEffectParametersGoInTheirOrder) {
  // Eleven different values make a swapped pair visible in the calls.
  S().LseChorus = {1, 2, 3, 4, 5};
  S().LseReverb = {6, 7, 8, 9};
  S().Revlev = 10;
  S().Cholev = 11;
  engine().ApplyReverbChorusParams();
  // The event numbers do not simply count up: the fifth chorus value goes to 38, and 37 is kept
  // for Cholev, sent last. Reverb's four values take 27 to 30, followed by Revlev on 31.
  EXPECT_EQ(Calls(), (Lines{"ChannelEvent 13 33 1 0", "ChannelEvent 13 34 2 0", "ChannelEvent 13 35 3 0",
                            "ChannelEvent 13 36 4 0", "ChannelEvent 13 38 5 0", "ChannelEvent 13 27 6 0",
                            "ChannelEvent 13 28 7 0", "ChannelEvent 13 29 8 0", "ChannelEvent 13 30 9 0",
                            "ChannelEvent 13 31 10 0", "ChannelEvent 13 37 11 0"}));
}

}  // namespace
