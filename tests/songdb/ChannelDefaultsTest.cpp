// The channel state's defaults: the reset with the device lock on and off, the drum tables,
// the booked song's locators and the channel masks.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "app/LockFlags.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "audio/CrossfadeState.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "songdb/SongSettings.h"
#include "support/AppFixture.h"
#include "synth/UserSoundBank.h"

namespace {

using Flags = std::array<int16_t, 17>;

// Checks the values that channels, drum notes and booked locators fall back to, and the conversion
// between channel masks and flag arrays. The mask tests call static functions and need no app. The
// others use the ChannelDefaults fixture, which starts the program, and follow one pattern: put
// wrong values in, call the reset or init step, and read the state back. Flag arrays have 17
// elements so that a channel's number is its index, which leaves element 0 out of the masks.
Flags FlagsOf(std::initializer_list<int> set, int16_t value = -1) {
  Flags flags{};
  for (int n : set) flags[size_t(n)] = value;
  return flags;
}

// MaskToFlags changes the mask it is given; left is what must remain of it afterwards.
struct MaskCase {
  int32_t mask;
  Flags flags;
  int32_t left;
};

// Works down from channel 16, worth 32768, to channel 1, worth 1, and subtracts each value that
// fits. 5 is 4 + 1, so channels 3 and 1 are set. What the sixteen values can't use up stays
// behind: 70000 - 65535 = 4465. A negative mask fits nothing and is left unchanged.
TEST(ChannelMasks, MaskSplitsIntoFlagsFromTheTop) {
  const MaskCase cases[] = {
      {0, FlagsOf({}), 0},
      {-5, FlagsOf({}), -5},
      {5, FlagsOf({1, 3}), 0},
      {0x8000, FlagsOf({16}), 0},
      {65535, FlagsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 0},
      {65536, FlagsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 1},
      {70000, FlagsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 4465},
  };
  for (const MaskCase& c : cases) {
    int32_t mask = c.mask;
    // Channels start at 7, neither set nor clear, so the call has to write the zeros as well as
    // the -1s.
    Flags flags = FlagsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 7);
    ParametriOpzioni::MaskToFlags(mask, flags);
    // Element 0 is no channel, so whatever the call leaves there is kept out of the comparison.
    flags[0] = 0;
    EXPECT_EQ(flags, c.flags) << "mask " << c.mask;
    EXPECT_EQ(mask, c.left) << "mask " << c.mask;
  }
}

// A flag counts when it is exactly -1, not when it is merely nonzero. Channels 1 and 3 give 1 + 4
// = 5 with -1, but 0 with the value 1.
TEST(ChannelMasks, OnlyFlagsHoldingMinusOneCount) {
  const std::pair<Flags, int32_t> cases[] = {
      {FlagsOf({1, 3}), 5},
      {FlagsOf({1, 3}, 1), 0},
      {FlagsOf({16}), 0x8000},
      {FlagsOf({}), 0},
  };
  for (const auto& [flags, mask] : cases) EXPECT_EQ(ParametriOpzioni::FlagsToMask(flags), mask) << mask;
  Flags mixed = FlagsOf({2});
  // Were 255 counted, channel 4 would add 8 to the mask and the result would be 10.
  mixed[4] = 255;
  mixed[0] = -1;  // element 0 is not a channel
  EXPECT_EQ(ParametriOpzioni::FlagsToMask(mixed), 2);
}

class ChannelDefaults : public AppFixture {
 protected:
  // The folders are prepared before the program starts. A failed assertion here keeps the test
  // body from running on a half-started app.
  void SetUp() override {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }
  ChannelOverride& Ch(int n) { return app().channelOverrides().Channel(n); }
  // Every channel away from its defaults.
  void Disturb() {
    for (int n = 1; n <= 16; ++n) {
      ChannelOverride& o = Ch(n);
      // These differ from the values the reset must give. The banks 8 and 2 serve the other way
      // round: they have to be found unchanged.
      o.OutputPort = 3, o.Pan = 10, o.Reverb = 90, o.Chorus = 80, o.VolumeLevel = 20, o.Mdl = 90, o.Cutoff = 1;
      o.Program = 17, o.BankMsb = 8, o.BankLsb = 2, o.ProgramOverride = -1, o.PanOverride = -1, o.Mute = -1;
      o.PortOverride = -1, o.ReverbOverride = -1, o.ChorusOverride = -1;
      // The key offset is kept in the MIDI engine's runtime state and not in the override, so the
      // reset has to reach both places.
      app().midi().channelRuntime().Channel(n).KeyOffset = 5;
    }
  }
};

// port tells the two lock states apart: 3 is what Disturb left on the channel, 1 is the MidiDevice
// setting.
struct LockCase {
  const char* name;
  bool lock;
  bool crossfade;
  uint8_t mixCase;
  uint8_t port;
  double scale;
};

TEST_F(ChannelDefaults, ResetWithTheDeviceLockOnAndOff) {
  const LockCase cases[] = {
      {"lock off", false, false, 0, 1, 1.0},
      {"lock on", true, false, 0, 3, 1.0},
      // A MIDI song faded in from an audio song starts silent; one that follows a MIDI song is
      // loaded at the end of the fade and starts at full velocity.
      {"during a cross-fade from audio", false, true, 4, 1, 0.0},
      {"at the end of a cross-fade from MIDI", false, true, 1, 1, 1.0},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Repeated for each case, because the reset of the case before leaves the defaults behind, and
    // a reset that did nothing would then pass.
    Disturb();
    S().MidiDevice = 1;
    S().BaseMidiVol = 75;
    S().FadeOutTime = 2500;
    app().lockFlags().deviceLock = c.lock;
    app().crossfade().MixingActive.Set(c.crossfade);
    app().crossfade().MixCase = c.mixCase;
    app().options().ResetChannelState();
    for (int n = 1; n <= 16; ++n) {
      SCOPED_TRACE(n);
      const ChannelOverride& o = Ch(n);
      EXPECT_EQ(o.OutputPort, c.port);
      EXPECT_EQ(o.VolumeLevel, 75);
      EXPECT_EQ(o.Pan, 64);
      EXPECT_EQ(o.Reverb, 0);
      EXPECT_EQ(o.Chorus, 0);
      EXPECT_EQ(o.Mdl, 64);
      EXPECT_EQ(o.Cutoff, 64);
      EXPECT_EQ(o.Mute, 0);
      EXPECT_EQ(o.PanOverride, 0);
      EXPECT_EQ(o.PortOverride, 0) << "the port is the settings' again, not the song's";
      EXPECT_EQ(o.ReverbOverride, 0);
      EXPECT_EQ(o.ChorusOverride, 0);
      // No program is sent; the banks stay as they were.
      EXPECT_EQ(o.ProgramOverride, 0);
      // 254 lies outside MIDI's program numbers 0 to 127, so it can't be mistaken for a real
      // choice.
      EXPECT_EQ(o.Program, 254);
      EXPECT_EQ(o.BankMsb, 8);
      EXPECT_EQ(o.BankLsb, 2);
      EXPECT_EQ(app().midi().channelRuntime().Channel(n).KeyOffset, 0);
      // The fade scales count from 0 and the channels from 1.
      EXPECT_EQ(app().crossfade().ChannelFadeScale[size_t(n - 1)], c.scale);
    }
    // Taken from FadeOutTime in all four cases, also when no cross-fade is running.
    EXPECT_EQ(app().crossfade().MixRemainingMs, 2500);
  }
}

// The volume goes to 100 in three places that must agree: the fader, SongVolume and MidiVol. The
// factor returns to 1.0, so the resulting tempo equals the file's.
TEST_F(ChannelDefaults, ResetShowsTransposeTempoAndVolume) {
  Mainw& main = app().mainw();
  app().songSettings().MasterTranspose = -2;
  main.LblTempo->setText(QStringLiteral("120"));
  app().songSettings().TempoFactor = 1.3;
  app().songSettings().SongVolume = 40;
  main.SliderMidiVol->setValue(30);
  app().options().ResetChannelState();
  EXPECT_EQ(int32_t(app().songSettings().MidiTransposition), -2);
  EXPECT_EQ(main.labelTonalita->text(), QStringLiteral("-2"));
  EXPECT_EQ(app().songSettings().TempoFactor, 1.0);
  EXPECT_EQ(main.LbLtempo2->text(), QStringLiteral("120"));
  EXPECT_EQ(main.SliderMidiVol->value(), 100);
  EXPECT_EQ(uint8_t(app().songSettings().SongVolume), 100);
  EXPECT_EQ(S().MidiVol, 100);
  // The resulting tempo is read from the label's text and cut, not rounded: "99.9" gives "99".
  main.LblTempo->setText(QStringLiteral("99.9"));
  app().options().ResetChannelState();
  EXPECT_EQ(main.LbLtempo2->text(), QStringLiteral("99"));
}

TEST_F(ChannelDefaults, DrumNamesMapsAndParts) {
  DrumPartMap& drums = app().drumParts();
  // Wrong values in the map, the level table and a part, so the init steps have to overwrite them
  // and not just fill gaps.
  drums.map[40] = 3;
  drums.level[40] = 10;
  drums.parts[2] = {1, 2, 3};
  app().options().InitDrumKitTable();
  app().options().InitDrumPads();
  // Names begin with the note and octave, where the octave is note / 12 - 1: 60 gives C 4, and 113
  // gives 9 - 1 = 8 with remainder 5, which is F. Notes without a drum sound keep the bracketed
  // part alone. The space at the end of note 24's name is part of the text.
  const std::pair<int, const char*> names[] = {
      {0, "(C -1)"}, {11, "(B -1)"}, {12, "(C 0)* KickOpen"}, {23, "(B 0)"}, {24, "(C 1)* HHEnh.Close "},
      {35, "(B 1) Kick Drum 2"}, {47, "(B 2) Mid Tom 1 R"}, {60, "(C 4) High Bongo"}, {88, "(E 6)"},
      {113, "(F 8)* SnareBrush St."}, {114, "(F# 8)* SnareBrushRim St"}, {115, "(G 8)* SnareBrushLong St"},
      {116, "(G# 8)"}, {127, "(G 9)"}};
  for (const auto& [note, name] : names) EXPECT_EQ(drums.name[size_t(note)], name) << note;
  EXPECT_EQ(drums.map[40], 40);
  EXPECT_EQ(drums.level[40], 100);
  const uint8_t partNotes[] = {35, 36, 37, 38, 39, 40, 42, 46};
  for (size_t k = 1; k <= 8; ++k) {
    // Parts count from 1 and the array of expected notes from 0. A part starts as its own
    // replacement, so it sounds unchanged until another note is chosen.
    EXPECT_EQ(drums.parts[k].note, partNotes[k - 1]) << k;
    EXPECT_EQ(drums.parts[k].replacement, partNotes[k - 1]) << k;
    EXPECT_EQ(drums.parts[k].level, 100) << k;
  }
}

// The channel reset also restores the live drum tables: a note maps to itself again at volume 100.
TEST_F(ChannelDefaults, ResetRebuildsTheLiveDrumNoteTables) {
  UserSoundBank& bank = app().userSounds();
  bank.liveSoundMap[36] = 50;
  bank.liveVolume[36] = 9;
  app().options().ResetChannelState();
  EXPECT_EQ(bank.liveSoundMap[36], 36);
  EXPECT_EQ(bank.liveVolume[36], 100);
}

TEST_F(ChannelDefaults, BookedLocatorsClearButKeepTheirJumpMarks) {
  SongLocators& locators = app().songLocators();
  // Position, label, JumpOnce and JumpAlways, in that order. Clearing must empty the first two and
  // leave the marks '5' and '2' in place.
  locators.NextSlots[3] = {4000, "Chorus", '5', '2'};
  locators.NextStartSlot = 3;
  locators.NextEndSlot = 7;
  app().options().ClearBookedLocators();
  EXPECT_EQ(locators.NextSlots[3].Position, 0);
  EXPECT_EQ(locators.NextSlots[3].Label, "");
  EXPECT_EQ(locators.NextSlots[3].JumpOnce, '5');
  EXPECT_EQ(locators.NextSlots[3].JumpAlways, '2');
  EXPECT_EQ(locators.NextStartSlot, 0);
  EXPECT_EQ(locators.NextEndSlot, 0);
}

}  // namespace
