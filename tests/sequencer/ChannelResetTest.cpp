// Controller and device resets, the song's stored channel settings, the volume formula, forced
// banks, the drum-kit table and the recognition of reset messages, seen on the recording
// ports and the recording synthesizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "support/SequencerFixture.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "songdb/SongSettings.h"
#include "synth/BankSelectTable.h"
#include "synth/UserSoundBank.h"
#include "support/SmfBuilder.h"

namespace {

using Route = RecordingSynthOut::Route;
using SynthMessages = std::vector<RecordingSynthOut::Message>;

// Hex text in the form the recording ports report, so a port prefix such as "0: " is all a test
// adds before comparing.
constexpr char kGsReset[] = "F0 41 10 42 12 40 00 7F 00 41 F7";

// Drives the real engine through the fixture and reads back what reached the ports and the
// synthesizer. Ch() takes channels 1 to 16, while the status bytes and the synthesizer's calls
// count from 0, so Ch(10) shows up as B9 or as channel 9.
class ChannelReset : public SequencerFixture {
 protected:
  // Returns a reference into the app's stored settings: a test writes its overrides through it,
  // and reads back what the engine stored there.
  ChannelOverride& Ch(int channel) { return app().channelOverrides().Channel(channel); }
  // The synthesizer's calls that begin with `prefix`, in order.
  Strings SynthCalls(const std::string& prefix) {
    Strings out;
    for (const std::string& call : synthesizer().Calls())
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }
};

// The closing space belongs to the prefix: without it "13 5" would also match calls such as "13
// 50".
constexpr char kDrumMark[] = "ChannelEvent 13 5 ";
constexpr char kSynthReset[] = "ChannelEvent 13 49 ";
constexpr char kTuning[] = "TuneKey ";

// ---- Controller and device resets ----

TEST_F(ChannelReset, ControllerResetSilencesEveryPortWhenChannelsMayUseSeveral) {
  midiPorts().SetPortNames({"A", "B", "C"});
  OpenPorts();
  S().AllowMMout = true;
  S().ResetGSBeforeSong = true;
  S().SysExSleep = 5;
  app().channelOverrides().Channel(2).OutputPort = 2;
  engine().ResetControllers();
  Strings expected;
  // The pedal-up (40) and controller reset (79) go only to the channel's own port, but
  // all-sound-off (78) goes to each of the three. Channel 2, which is ch 1 here, is routed to port
  // 2, so it gives "2: B1 40 00", "2: B1 79 00", then "0:", "1:" and "2: B1 78 00".
  for (int ch = 0; ch < 16; ++ch) {
    const int routed = ch == 1 ? 2 : 0;
    const std::string cc = HexBytes({static_cast<uint8_t>(0xB0 + ch)});
    expected.push_back(std::to_string(routed) + ": " + cc + " 40 00");
    expected.push_back(std::to_string(routed) + ": " + cc + " 79 00");
    for (int port = 0; port < 3; ++port) expected.push_back(std::to_string(port) + ": " + cc + " 78 00");
  }
  // The device reset comes once, after all sixteen channels, and on port 0 alone.
  expected.push_back(std::string("0: ") + kGsReset);
  EXPECT_EQ(SentWithPorts(), expected);
  // The device reset comes one "SysExSleep" after the controllers, and a second one follows it.
  const auto timed = SentTimed();
  const double resetAt = timed.back().ms;
  EXPECT_EQ(resetAt - timed[timed.size() - 2].ms, 5);
  EXPECT_EQ(clock().NowMs() - resetAt, 5);
}

TEST_F(ChannelReset, ControllerResetWithoutSeveralPortsSendsNoAllSoundOff) {
  S().AllowMMout = false;
  S().ResetGSBeforeSong = false;
  engine().ResetControllers();
  const Strings sent = Messages();
  // Two messages for each of 16 channels. The exact count also shows that neither an all-sound-off
  // nor a device reset was added.
  ASSERT_EQ(sent.size(), 32u);
  EXPECT_EQ(sent[0], "B0 40 00");
  EXPECT_EQ(sent[1], "B0 79 00");
  EXPECT_EQ(sent[31], "BF 79 00");
}

TEST_F(ChannelReset, ControllerResetOnTheSynthesizerMarksChannel10AsDrumsAndTunes) {
  S().SoundFonts = true;
  S().AllowMMout = true;  // the synthesizer has no ports to silence
  S().ResetGSBeforeSong = true;
  S().Drmeffmode = 1;
  S().MIDISYNTHCHRD = -100;
  // -1 marks a user drum kit as live; the check for 0 further down shows that the reset drops it.
  app().userSounds().userKitActive = -1;
  synthesizer().ClearCalls();
  engine().ResetControllers();
  Strings drums;
  // The first number after the mark is the drum flag and the second the channel from 0, so only
  // channel 10 gets "1 9" and the others get 0.
  for (int ch = 0; ch < 16; ++ch) drums.push_back(kDrumMark + std::string(ch == 9 ? "1 " : "0 ") + std::to_string(ch));
  // Drum marks first, then the synthesizer's reset, then the tuning.
  const Strings marks = SynthCalls(kDrumMark), resets = SynthCalls(kSynthReset), tuning = SynthCalls(kTuning);
  EXPECT_EQ(marks, drums);
  EXPECT_EQ(resets, Strings{"ChannelEvent 13 49 4 0"});
  // 12 keys for each of 16 channels, one channel after the other: the first call is key 0 of
  // channel 0 and the last is key 11 of channel 15.
  ASSERT_EQ(tuning.size(), 192u);
  EXPECT_EQ(tuning.front(), "TuneKey 13 0 0 0");
  EXPECT_EQ(tuning.back(), "TuneKey 13 0 11 15");
  const Strings calls = synthesizer().Calls();
  // Position of the first call equal to the text. Comparing the last drum mark with the first
  // reset, and that reset with the first tuning call, proves the order of the whole groups.
  const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_LT(at(marks.back()), at(resets.front()));
  EXPECT_LT(at(resets.front()), at(tuning.front()));
  EXPECT_EQ(app().userSounds().userKitActive, 0);
  // After the controllers, the reset brings channel 10's reverb and chorus to 0.
  const SynthMessages sent = synth().Sent();
  // The 32 controller messages come first, two per channel, so the two effect messages of the
  // reset sit at 32 and 33.
  ASSERT_EQ(sent.size(), 34u);
  EXPECT_EQ(sent[32], (RecordingSynthOut::Message{Route::Synth, 0xB9, 91, 0}));
  EXPECT_EQ(sent[33], (RecordingSynthOut::Message{Route::Synth, 0xB9, 93, 0}));
  EXPECT_TRUE(Messages().empty());
}

struct TuningCase {
  int32_t cents;
  std::optional<int> value;  // none: no tuning sent
};

TEST_F(ChannelReset, FineTuningFollowsTheCents) {
  // The value is 8192 plus 81.92 per cent, rounded: 50 cents give 8192 + 4096 = 12288, 1 cent
  // gives 8273.92 and so 8274, and the ends at -100 and 100 give 0 and 16384. At 0 cents no tuning
  // call is made at all.
  const TuningCase cases[] = {{0, std::nullopt}, {-100, 0}, {100, 16384}, {50, 12288}, {1, 8274}};
  S().ResetGSBeforeSong = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cents);
    S().MIDISYNTHCHRD = c.cents;
    synthesizer().ClearCalls();
    engine().ResetControllers();
    const Strings tuning = SynthCalls(kTuning);
    if (!c.value) {
      EXPECT_TRUE(tuning.empty());
      continue;
    }
    ASSERT_EQ(tuning.size(), 192u);
    // Call 13 is channel 1, key 1, because 13 = 1 * 12 + 1. The value stands before the key and
    // the channel.
    EXPECT_EQ(tuning[13], "TuneKey 13 " + std::to_string(*c.value) + " 1 1");
  }
}

struct DeviceResetCase {
  const char* name;
  bool resetBeforeSong, soundFonts, vsti;
  // In these cases sysexMode 0 sends to the port that midiDevice names and 1 sends to every port,
  // whereas resetMode chooses the message.
  uint8_t sysexMode, resetMode;
  int16_t midiDevice;
  Strings ports;
  bool synthReset;
  // 0 whenever resetting is switched on, even if no message goes out; the -1 set before the call
  // survives only when resetting is off.
  int16_t userKitAfter;
};

TEST_F(ChannelReset, DeviceResetFitsTheOutputEngine) {
  const DeviceResetCase cases[] = {
      {"off: nothing, and the user kit stays live", false, false, false, 0, 0, 0, {}, false, -1},
      {"to the default port", true, false, false, 0, 0, 1, {std::string("1: ") + kGsReset}, false, 0},
      {"to every port", true, false, false, 1, 1, 0, {"0: F0 7E 7F 09 01 F7", "1: F0 7E 7F 09 01 F7"}, false, 0},
      {"the user's message", true, false, false, 0, 5, 0, {"0: F0 7E 7F 09 00 F7"}, false, 0},
      {"a reset mode without a message sends nothing", true, false, false, 0, 6, 0, {}, false, 0},
      {"the synthesizer's own reset", true, true, false, 0, 0, 0, {}, true, 0},
      {"the instrument's own reset, and no port", true, false, true, 0, 0, 0, {}, false, 0},
  };
  S().Drmeffmode = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().ResetGSBeforeSong = c.resetBeforeSong;
    S().SoundFonts = c.soundFonts;
    S().Vstiout = c.vsti;
    S().SysexMode = c.sysexMode;
    S().ResetMode = c.resetMode;
    S().MidiDevice = c.midiDevice;
    app().userSounds().userKitActive = -1;
    // The recordings must start empty for each case: the last row expects no synthesizer reset
    // directly after a row that makes one.
    ClearSent();
    engine().SendDeviceReset();
    EXPECT_EQ(SentWithPorts(), c.ports);
    EXPECT_EQ(SynthCalls(kSynthReset), c.synthReset ? Strings{"ChannelEvent 13 49 4 0"} : Strings{});
    EXPECT_EQ(app().userSounds().userKitActive, c.userKitAfter);
  }
}

// ---- The song's stored channel settings ----

TEST_F(ChannelReset, OverridesAreSentChannelByChannelInTheirOrder) {
  // -1 is the set state of an override flag. Pan, reverb and chorus need theirs to be sent, as
  // channel 2's unflagged pan shows.
  Ch(1).PanOverride = -1;
  Ch(1).Pan = 20;
  Ch(1).ReverbOverride = -1;
  Ch(1).Reverb = 30;
  Ch(1).ChorusOverride = -1;
  Ch(1).Chorus = 40;
  Ch(1).ProgramOverride = -1;
  Ch(1).Program = 5;
  Ch(1).BankMsb = 8;
  Ch(1).BankLsb = 2;
  Ch(1).Resonance = 65;
  // Zero is a real setting for these fields and goes out as "B0 4C 00", so it cannot serve to mean
  // "not set".
  Ch(1).VibratoRate = 0;
  Ch(2).Pan = 99;  // no override flag: not sent
  // Nothing is expected for this one: a cutoff of 64 sends no message, whereas the resonance of 65
  // on channel 1 does.
  Ch(2).Cutoff = 64;
  Ch(2).Attack = 1;
  Ch(2).Release = 2;
  Ch(2).Decay = 3;
  Ch(2).VibratoDepth = 4;
  Ch(3).OutputPort = 1;
  Ch(3).PanOverride = -1;
  // The flag decides, not the value, so pan 0 is sent, and on channel 3's own port: "1: B2 0A 00".
  Ch(3).Pan = 0;
  engine().ApplyChannelOverrides();
  EXPECT_EQ(SentWithPorts(), (Strings{"0: B0 0A 14", "0: B0 5B 1E", "0: B0 5D 28", "0: B0 00 08", "0: B0 20 02",
                                      "0: C0 05", "0: B0 47 41", "0: B0 4C 00", "0: B1 49 01", "0: B1 48 02",
                                      "0: B1 4B 03", "0: B1 4D 04", "1: B2 0A 00"}));
}

struct DrumEffectsCase {
  bool soundFonts;
  uint8_t drmeffmode;
  bool sent;
};

TEST_F(ChannelReset, Channel10KeepsItsEffectsOnTheSynthesizerInDrumEffectsMode) {
  // Channel 10's reverb and chorus are held back only when the synthesizer plays and the mode is
  // 1; either condition alone lets them through.
  const DrumEffectsCase cases[] = {{true, 1, false}, {false, 1, true}, {true, 0, true}};
  Ch(10).ReverbOverride = -1;
  Ch(10).Reverb = 70;
  Ch(10).ChorusOverride = -1;
  Ch(10).Chorus = 71;
  Ch(9).ReverbOverride = -1;
  Ch(9).Reverb = 72;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "SoundFonts " << c.soundFonts << ", drmeffmode " << int(c.drmeffmode));
    S().SoundFonts = c.soundFonts;
    S().Drmeffmode = c.drmeffmode;
    ClearSent();
    engine().ApplyChannelOverrides();
    // Channel 9's reverb is expected in every case. It shows that the exception is confined to
    // channel 10 and does not stop the other channels' effects.
    SynthMessages expected = {{Route::Synth, 0xB8, 91, 72}};
    if (c.sent) {
      expected.push_back({Route::Synth, 0xB9, 91, 70});
      expected.push_back({Route::Synth, 0xB9, 93, 71});
    }
    if (c.soundFonts) {
      EXPECT_EQ(synth().Sent(), expected);
    } else {
      Strings port;
      // The same expected messages serve both outputs; for the ports they are turned into hex
      // text, so 0xB8, 91, 72 becomes "B8 5B 48".
      for (const auto& m : expected) port.push_back(HexBytes({m.status, m.data1, m.data2}));
      EXPECT_EQ(Messages(), port);
    }
  }
}

TEST_F(ChannelReset, ProgramAbove127SelectsAUserSound) {
  // Programs above 127 point into the user's sounds at program - 127, so the 130 set below selects
  // slot 3. The engine then sends the slot's own bank and program (33 is hex 21) in place of 130,
  // followed by its sound controllers.
  UserSoundRecord& sound = app().userSounds().userSounds[3];
  sound.MSB = 9;
  sound.LSB = 1;
  sound.Program = 33;
  sound.Resonance = 10;
  sound.Cutoff = 11;
  sound.Attack = 12;
  sound.Release = 13;
  sound.Decay = 14;
  sound.VibratoDepth = 15;
  sound.VibratoDelay = 16;
  sound.VibratoRate = 17;
  Ch(4).ProgramOverride = -1;
  Ch(4).Program = 130;
  engine().ApplyChannelOverrides();
  EXPECT_EQ(Messages(), (Strings{"B3 00 09", "B3 20 01", "C3 21", "B3 47 0A", "B3 4A 0B", "B3 49 0C", "B3 48 0D",
                             "B3 4B 0E", "B3 4D 0F", "B3 4E 10", "B3 4C 11"}));
  // The sound's bank is also written back into the channel's stored settings, replacing what was
  // there.
  EXPECT_EQ(Ch(4).BankMsb, 9);
  EXPECT_EQ(Ch(4).BankLsb, 1);
}

TEST_F(ChannelReset, ProgramAbove127OnChannel10MakesTheUserKitLive) {
  // The slot is found as for user sounds: 129 - 127 = 2. On channel 10 it names a drum kit instead
  // of a sound.
  UserKitRecord& kit = app().userSounds().userKits[2];
  kit.MSB = 3;
  kit.LSB = 4;
  kit.Program = 48;
  // Note 38 of this kit plays as note 40 at volume 80. Note 39 gets no entry here and is expected
  // to stay itself in the live map.
  app().userSounds().kitNotes[2][38] = {40, 80};
  Ch(10).ProgramOverride = -1;
  Ch(10).Program = 129;
  engine().ApplyChannelOverrides();
  EXPECT_EQ(Messages(), (Strings{"B9 00 03", "B9 20 04", "C9 30"}));
  EXPECT_EQ(app().userSounds().liveSoundMap[38], 40);
  EXPECT_EQ(app().userSounds().liveVolume[38], 80);
  EXPECT_EQ(app().userSounds().liveSoundMap[39], 39);
  EXPECT_EQ(app().userSounds().userKitActive, -1);
}

TEST_F(ChannelReset, TheSongsDrumPartsAreAppliedLast) {
  // Each part holds the note, the note to play instead and its level. The second keeps note 42
  // where it is with level 0, which must arrive as a real level.
  app().drumParts().parts[1] = {38, 40, 80};
  app().drumParts().parts[2] = {42, 42, 0};
  engine().ApplyChannelOverrides();
  EXPECT_EQ(app().drumParts().map[38], 40);
  EXPECT_EQ(app().drumParts().level[38], 80);
  EXPECT_EQ(app().drumParts().level[42], 0);
}

// ---- Volumes ----

struct VolumeCase {
  // The volume sent is level / 100 * lastCc7 * songVolume / 100, rounded with halves going to the
  // even number, then held to 127. For 80, 100 and 50 that is 40, hex 28. A result too large for a
  // byte sends nothing instead of 127.
  int level, lastCc7, songVolume;
  std::optional<std::string> sent;
};

TEST_F(ChannelReset, ChannelVolumesFollowTheFormula) {
  const VolumeCase cases[] = {
      {50, 127, 100, "B4 07 40"},   // 63.5 goes to the even neighbour
      {50, 125, 100, "B4 07 3E"},   // 62.5 too
      {50, 0, 100, std::nullopt},   // the song gave the channel no volume
      {80, 100, 50, "B4 07 28"},
      {100, 127, 0, "B4 07 00"},
      {100, 1, 49, "B4 07 00"},     // 0.49
      {200, 127, 100, "B4 07 7F"},  // 254 fits a byte, and no data byte passes 127
      {255, 127, 100, std::nullopt},  // 323.85 fits no byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " % of " << c.lastCc7 << " at song volume " << c.songVolume);
    Ch(5).VolumeLevel = static_cast<uint8_t>(c.level);
    app().songSettings().SongVolume = static_cast<uint8_t>(c.songVolume);
    // A last volume of 0 keeps a channel silent, so clearing all sixteen leaves channel 5 as the
    // only one that can send.
    for (int ch = 1; ch <= 16; ++ch) engine().channelRuntime().Channel(ch).LastVolume = 0;
    engine().channelRuntime().Channel(5).LastVolume = static_cast<uint8_t>(c.lastCc7);
    ClearSent();
    const double before = clock().NowMs();
    engine().ApplyChannelVolumes();
    EXPECT_EQ(Messages(), c.sent ? Strings{*c.sent} : Strings{});
    // The call takes 5 ms of the test clock in every case, including those where nothing is sent.
    EXPECT_EQ(clock().NowMs() - before, 5);
  }
}

// ---- Banks and drum kits ----

TEST_F(ChannelReset, ForcedBanksAreResentAndRemembered) {
  BankSelectTable& banks = app().bankSelect();
  // The two halves of a bank are forced separately, each by its own flag at -1. Only the forced
  // half is sent and copied into the channel's stored settings, so channel 2's stored low half
  // must keep the 99 given below.
  banks.channel[2].useMsb = -1;
  banks.channel[2].msb = 5;
  banks.channel[2].lsb = 6;  // not forced: not sent
  banks.channel[3].useLsb = -1;
  banks.channel[3].lsb = 7;
  banks.channel[16].useMsb = -1;
  banks.channel[16].useLsb = -1;
  banks.channel[16].msb = 121;
  banks.channel[16].lsb = 1;
  Ch(2).BankLsb = 99;
  engine().ResendBankOverrides();
  EXPECT_EQ(Messages(), (Strings{"B1 00 05", "B2 20 07", "BF 00 79", "BF 20 01"}));
  EXPECT_EQ(Ch(2).BankMsb, 5);
  EXPECT_EQ(Ch(2).BankLsb, 99);
  EXPECT_EQ(Ch(3).BankLsb, 7);
  EXPECT_EQ(Ch(16).BankMsb, 121);
}

struct KitCase {
  int32_t program, kit;
};

TEST_F(ChannelReset, DrumProgramsFoldOntoTheirBaseKit) {
  // Many programs fall back to the multiple of 8 below them, as 15 to 8 and 47 to 40, but some
  // stand for themselves, such as 30, 33, 50 and 58. Two jump elsewhere: 31 goes to 25 and 126 to
  // 56. The values tried above 127 give kit 0.
  const KitCase cases[] = {{0, 0},   {8, 8},    {9, 8},     {10, 8},   {15, 8},   {16, 16},  {17, 16},
                           {23, 16}, {24, 24},  {30, 30},   {31, 25},  {32, 32},  {33, 33},  {34, 32},
                           {39, 32}, {40, 40},  {41, 40},   {47, 40},  {48, 48},  {50, 50},  {51, 48},
                           {52, 48}, {53, 53},  {56, 56},   {57, 56},  {58, 58},  {125, 125}, {126, 56},
                           {127, 127}, {128, 0}, {200, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // The bank starts at non-zero values so that the zeros expected afterwards can only come from
    // the call, which sends bank 0, 0 before the kit.
    Ch(10).BankMsb = 1;
    Ch(10).BankLsb = 2;
    ClearSent();
    engine().SelectDrumKit(c.program);
    EXPECT_EQ(Messages(), (Strings{"B9 00 00", "B9 20 00", "C9 " + HexBytes({static_cast<uint8_t>(c.kit)})}));
    // What is stored is the kit actually sent, not the program asked for: asking for 10 leaves 8.
    EXPECT_EQ(Ch(10).Program, c.kit);
    EXPECT_EQ(Ch(10).BankMsb, 0);
    EXPECT_EQ(Ch(10).BankLsb, 0);
  }
}

// ---- Reset recognition ----

struct ResetCase {
  std::string bytes;
  bool reset;
};

TEST_F(ChannelReset, OnlyTheFiveResetMessagesAreRecognised) {
  // Recognition needs the whole message to match. A different device byte (00 for 10), a second F7
  // at the end, a missing F7 and an empty string are all refused. The bytes go through ByteString
  // because the messages contain zeros, at which a plain string literal would be cut short.
  const ResetCase cases[] = {
      {ByteString({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}), true},
      {ByteString({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}), true},
      {ByteString({0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7}), true},
      {ByteString({0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7}), true},
      {ByteString({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}), true},
      {ByteString({0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7}), false},
      {ByteString({0xF0, 0x41, 0x00, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}), false},
      {ByteString({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7, 0xF7}), false},
      {ByteString({0xF0, 0x7E, 0x7F, 0x09, 0x01}), false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MidiEngine::IsResetSysEx(c.bytes), c.reset) << HexBytes(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
}

}  // namespace
