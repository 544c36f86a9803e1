// Channel muting, the fixed covers, the cover list and the cover presets, with what they leave
// for the window to show. The window's labels, buttons and list are tested in
// the main window's SongPresenterTest.cpp.
#include <gtest/gtest.h>

#include <set>

#include "PlayingSong.h"
#include "support/CoverNames.h"
#include "support/RecordedDisplay.h"
#include "app/ConstLang.h"
#include "app/Utility.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

using Strings = std::vector<std::string>;
using Channels = std::set<int>;

// Mutes are checked on two sides: the channel overrides, which hold the state, and the recorded
// display, which holds what the window was told.
class MuteCover : public PlayingSong {
 protected:
  Channels Muted() {
    Channels muted;
    for (int ch = 1; ch <= 16; ++ch)
      if (app().channelOverrides().Channel(ch).Mute) muted.insert(ch);
    return muted;
  }
  void MuteAll() {
    for (int ch = 1; ch <= 16; ++ch) engine().MuteChannel(ch);
  }
  // Every channel is shown with its mute state; one never shown is shown playing.
  void ExpectShown() {
    // The display has no value for a channel it was never told about, and that counts as playing.
    // Mute is a number in which anything but zero means muted, hence the comparison with 0.
    for (int ch = 1; ch <= 16; ++ch)
      EXPECT_EQ(shown.muted[static_cast<size_t>(ch)].value_or(false), app().channelOverrides().Channel(ch).Mute != 0)
          << ch;
  }
  // The base class is constructed before this member, so app() can be used in its initializer.
  RecordedDisplay shown{app().midi()};
};

// The list replaces the mutes instead of adding to them. For "4,10" the notes on channels 4 and 10
// are released as "93 3C 00" and "99 3C 00", and the melody shows as muted because 4 is listed. An
// entry that is no number is passed over.
TEST_F(MuteCover, ListMutesExactlyItsChannelsAndReleasesTheirNotes) {
  struct Case {
    const char* list;
    Channels muted;
    Strings sent;
    bool mic;
  };
  const Case cases[] = {
      {"", {}, {}, false},
      {"4,10", {4, 10}, {"93 3C 00", "99 3C 00"}, true},
      {" 04,10", {4, 10}, {"93 3C 00", "99 3C 00"}, true},
      {"1,14", {1, 14}, {}, false},
      {"x,16", {16}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // Starting from all muted makes each row prove that channels missing from the list are
    // unmuted.
    MuteAll();
    // The display starts at the opposite of what is expected, so the check fails if the routine
    // does not update it.
    shown.melodyMuted = !c.mic;
    for (int ch : {3, 4, 10}) Mark({{ch, 60}});
    ClearSent();
    engine().MuteChannelList(c.list);
    EXPECT_EQ(Muted(), c.muted);
    EXPECT_EQ(Port(0), c.sent);
    EXPECT_EQ(shown.melodyMuted, c.mic);
    EXPECT_TRUE(engine().noteOnTable().IsOn(3, 60)) << "an unlisted channel keeps its notes";
    ExpectShown();
    // Unlisted channels keep their marks, so these are removed by hand before the next row.
    for (int ch : {3, 4, 10}) engine().noteOnTable().At(ch, 60) = 0;
  }
}

// Mutes carry over from one step to the next, so each cover must also unmute what the one before
// silenced. Channel 4 is already muted when the drums-only step begins, and its marked note still
// gets a note-off.
TEST_F(MuteCover, FixedCoversKeepTheirChannelsPlaying) {
  struct Step {
    void (MidiEngine::*cover)();
    Channels playing;
  };
  const Step steps[] = {{&MidiEngine::CoverMelodyOnly, {4}},
                        {&MidiEngine::CoverBassAndDrums, {2, 10}},
                        {&MidiEngine::CoverDrumsOnly, {10}},
                        {&MidiEngine::UnmuteAllChannels, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}};
  shown.melodyMuted = false;
  for (const Step& s : steps) {
    Mark({{4, 62}});
    Mark({{2, 40}});
    ClearSent();
    (engine().*s.cover)();
    Channels playing;
    for (int ch = 1; ch <= 16; ++ch)
      if (!app().channelOverrides().Channel(ch).Mute) playing.insert(ch);
    EXPECT_EQ(playing, s.playing);
    Strings sent;
    // Note 40 on channel 2 is "91 28 00" and note 62 on channel 4 is "93 3E 00". Each is expected
    // only if its channel is muted by this step, the lower channel first.
    if (!s.playing.count(2)) sent.push_back("91 28 00");
    if (!s.playing.count(4)) sent.push_back("93 3E 00");
    EXPECT_EQ(Port(0), sent) << "the notes of the channels muted, in channel order";
    EXPECT_EQ(shown.melodyMuted, false) << "the covers leave the melody button alone";
    ExpectShown();
    engine().noteOnTable().At(4, 62) = 0;
    engine().noteOnTable().At(2, 40) = 0;
  }
}

// Only channel 4 in the list sets the flag, stored as -1 for on and 0 for off. It concerns the
// next song, so the current mutes must not move.
TEST_F(MuteCover, BookedSongsListSetsTheMelodyFlag) {
  const std::pair<const char*, bool> cases[] = {{"4", true}, {"1,14", false}, {"10, 4", true}, {"", false}};
  for (const auto& [list, melodyOff] : cases) {
    engine().SetMelodyFlagFromList(list);
    EXPECT_EQ(app().songSettings().NextSongMelodyOff, melodyOff ? -1 : 0) << list;
    EXPECT_EQ(shown.nextSongMelodyOff, melodyOff) << list;
    EXPECT_EQ(Muted(), Channels{}) << "no channel changes";
  }
}

TEST_F(MuteCover, CoverListHoldsElevenTextsInTheLanguage) {
  for (const auto& [language, texts] : CoverNamesByLanguage()) {
    app().lang().SetLanguage(language);
    engine().FillCoverCombo();
    EXPECT_EQ(shown.coverNames, texts) << language;
  }
}

TEST_F(MuteCover, PresetGivesEveryChannelItsInstrument) {
  SmfBuilder smf(0, 480);
  // The first argument is the distance from the event before: program and bank select at 10, the
  // note from 110 to 210.
  smf.Program(10, 1, 5).Controller(0, 1, 0, 3).NoteOn(100, 1, 60, 100).NoteOff(100, 1, 60);
  Load(smf.Bytes());
  PlayFrom(0);
  app().utility().ApplyCoverPreset(4);
  EXPECT_EQ(Port(0), (Strings{"C0 07", "C1 26", "C2 02", "C3 51", "C4 52", "C5 58", "C6 5A", "C7 33", "C8 36", "C9 19",
                              "CA 04", "CB 1C", "CC 02", "CD 53", "CE 50", "CF 02"}));
  for (int ch = 1; ch <= 16; ++ch) EXPECT_TRUE(app().channelOverrides().Channel(ch).ProgramOverride) << ch;
  // The same value as the "C9 19" above, since 19 is 25 in decimal.
  EXPECT_EQ(app().channelOverrides().Channel(10).Program, 25);
  // The tick passes the song's later program change and its bank select; the note plays.
  ClearSent();
  // Twelve ticks of 10 ms bring the clock to 120, past the song's program and the note's start but
  // short of its end at 210.
  Ticks().Tick(12);
  EXPECT_EQ(Port(0), Strings{"90 3C 64"});
  EXPECT_EQ(app().channelOverrides().Channel(1).Program, 7);
  // Nor is the song's program what the channel gets back after a jump.
  ClearSent();
  // Position 50 lies behind the song's program change at 10, so a jump that restored the song's
  // own program would send "C0 05".
  int32_t position = 50;
  engine().SeekTo(position, true);
  Strings channel1;
  for (const std::string& m : Port(0))
    if (m.rfind("C0", 0) == 0) channel1.push_back(m);
  EXPECT_EQ(channel1, Strings{"C0 07"});
}

TEST_F(MuteCover, NormalStyleGivesTheSongsOwnProgramsBackUpToTheClock) {
  struct Case {
    const char* name;
    int ticks;  // of 10 ms, played with the Blues preset in force
    Strings sent;
  };
  // Programs at 0 (channels 1 and 2), a controller at 10, programs at 20 and 40, a note from
  // 140 to 240.
  const Case cases[] = {
      {"at 0 the walk ends with the controller after 0", 0, {"C0 03", "C1 04"}},
      {"at 10 the program at 20 is the first event past the clock and goes too", 1, {"C0 03", "C1 04", "C0 06"}},
      {"at 20 the walk ends with the program at 40", 2, {"C0 03", "C1 04", "C0 06", "C1 08"}},
  };
  SmfBuilder smf(0, 480);
  // The times are distances too: 0, 0, 10, 10 more to 20, then 20 more to 40.
  smf.Program(0, 1, 3).Program(0, 2, 4).Controller(10, 1, 10, 64).Program(10, 1, 6).Program(20, 2, 8);
  smf.NoteOn(100, 1, 60, 1).NoteOff(100, 1, 60);
  Load(smf.Bytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The preset is in force before playback starts, so the programs sent after
    // ApplyCoverPreset(0) come from its walk through the song and not from the ticks.
    app().utility().ApplyCoverPreset(9);
    PlayFrom(0);
    Ticks().Tick(c.ticks);
    ClearSent();
    app().utility().ApplyCoverPreset(0);
    EXPECT_EQ(Port(0), c.sent);
    for (int ch = 1; ch <= 16; ++ch) EXPECT_FALSE(app().channelOverrides().Channel(ch).ProgramOverride) << ch;
  }
  // The last case passed the program at 20, which set channel 1 to 6.
  EXPECT_EQ(app().channelOverrides().Channel(1).Program, 6);
  // From there on the tick sends the song's programs as it reaches them, the one at the clock
  // too.
  ClearSent();
  // From 20 the clock goes on to 220: the program at 20 is sent once more, then the one at 40 and
  // the note at 140. Its end at 240 is not reached.
  Ticks().Tick(20);
  EXPECT_EQ(Port(0), (Strings{"C0 06", "C1 08", "90 3C 01"}));
}

// Numbers on both sides of the presets have to be ignored, with nothing sent and no override set.
TEST_F(MuteCover, OtherPresetNumbersChangeNothing) {
  for (int preset : {11, -1}) {
    app().utility().ApplyCoverPreset(preset);
    EXPECT_EQ(Port(0), Strings{}) << preset;
    EXPECT_FALSE(app().channelOverrides().Channel(1).ProgramOverride) << preset;
  }
}

}  // namespace
