// Seek with controller chase, fast-forward and rewind, seen on the recording port and in the
// sequencer's counters.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <tuple>

#include "PlayingSong.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "karaoke/MelodyBarState.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"
#include "synth/BankSelectTable.h"

namespace {

using Strings = std::vector<std::string>;

// The length is given because the bytes contain zeros, at which a plain C string would end. The
// leading F0 is not part of the text: the messages expected on the port show it in front of these
// bytes.
constexpr std::string_view kGsReset("\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 10);
constexpr std::string_view kGsReverbMacro("\x41\x10\x42\x12\x40\x01\x30\x00\x0F\xF7", 10);
constexpr std::string_view kGsRhythmPart11("\x41\x10\x42\x12\x40\x1A\x15\x02\x0F\xF7", 10);

class Seek : public PlayingSong {
 protected:
  // Takes the position by value. The engine writes a corrected position back into the variable it
  // is given, and here that ends in the copy; the test of a negative position therefore calls the
  // engine itself.
  void SeekTo(int32_t position, bool quiet = true) { app().midi().SeekTo(position, quiet); }
  ChannelOverride& Channel(int channel) { return app().channelOverrides().Channel(channel); }
};

// One track at 1 ms per tick: the deltas below are milliseconds.
struct ChaseCase {
  const char* name;
  std::function<void(SmfBuilder&)> song;
  // Runs after the load and before the seek, on the settings that the seek reads.
  std::function<void(App&)> arrange;
  int32_t position;
  // A seek that is not quiet also sends, as it passes them, controllers outside the chased set,
  // such as CC71; a quiet one drops them.
  bool quiet;
  Strings port0;
  Strings synth;
  // May be null when the messages say all there is to check.
  std::function<void(App&)> check;
};

// A seek collects the state of the events before the position and sends the last value of each
// kind once, instead of replaying them. SysEx is the exception: each message goes out as it is
// passed. Every case has at least one event that the seek passes or must leave, and compares both
// outputs in full, so an extra message fails too.
TEST_F(Seek, ChaseSendsTheStateOfTheSkippedStretch) {
  const auto none = [](App&) {};
  const ChaseCase cases[] = {
      {"five pans before the position give one pan, the last",
       [](SmfBuilder& s) {
         // Pans of 10, 20, 30, 40 and 50 at ticks 10 to 50, all before the position; only the last
         // may go out, 50 or 0x32.
         for (int v = 10; v <= 50; v += 10) s.Controller(10, 3, 10, v);
         s.NoteOn(100, 3, 60, 100);
       },
       none, 80, true, {"B2 0A 32"}, {}, nullptr},
      {"an overridden pan gives none and keeps the stored pan",
       [](SmfBuilder& s) {
         for (int v = 10; v <= 50; v += 10) s.Controller(10, 3, 10, v);
         s.NoteOn(100, 3, 60, 100);
       },
       [](App& a) {
         // The override flag is on at -1. The seek must then neither send a pan nor put the song's
         // 50 in place of the stored 90.
         a.channelOverrides().Channel(3).PanOverride = -1;
         a.channelOverrides().Channel(3).Pan = 90;
       },
       80, true, {}, {}, [](App& a) { EXPECT_EQ(a.channelOverrides().Channel(3).Pan, 90); }},
      {"CC71 goes out as it is passed when the seek is not quiet",
       [](SmfBuilder& s) { s.Controller(10, 1, 71, 80).NoteOn(100, 1, 60, 100); }, none, 50, false, {"B0 47 50"}, {},
       nullptr},
      {"CC71 is lost when the seek is quiet",
       [](SmfBuilder& s) { s.Controller(10, 1, 71, 80).NoteOn(100, 1, 60, 100); }, none, 50, true, {}, {}, nullptr},
      {"SelMidiCTRL drops CC71 also when the seek is not quiet",
       [](SmfBuilder& s) { s.Controller(10, 1, 71, 80).NoteOn(100, 1, 60, 100); },
       [](App& a) { a.settings().SelMidiCTRL = true; }, 50, false, {}, {}, nullptr},
      {"the chased set goes once per channel, in its own order",
       [](SmfBuilder& s) {
         // The events stand in exactly the reverse of the expected order, one tick apart. The
         // order on the port can therefore only come from the chase, which must put the bank
         // select before the program and the volume after it.
         s.Controller(1, 2, 123, 0).Controller(1, 2, 121, 0).Controller(1, 2, 120, 0).Controller(1, 2, 94, 7);
         s.Controller(1, 2, 84, 60).Msg(1, {0xE1, 0x10, 0x50}).Controller(1, 2, 66, 2).Controller(1, 2, 65, 1);
         s.Controller(1, 2, 64, 127).Controller(1, 2, 8, 4).Controller(1, 2, 11, 90).Controller(1, 2, 1, 3);
         s.Controller(1, 2, 91, 40).Controller(1, 2, 93, 5).Controller(1, 2, 10, 30).Controller(1, 2, 7, 100);
         s.Program(1, 2, 5).Controller(1, 2, 32, 2).Controller(1, 2, 0, 1).NoteOn(100, 2, 60, 100);
       },
       none, 50, true,
       {"B1 00 01", "B1 20 02", "C1 05", "B1 07 64", "B1 0A 1E", "B1 5D 05", "B1 5B 28", "B1 01 03", "B1 0B 5A",
        "B1 08 04", "B1 40 7F", "B1 41 01", "B1 42 02", "E1 10 50", "B1 54 3C", "B1 5E 07", "B1 78 00", "B1 79 00",
        "B1 7B 00"},
       {}, nullptr},
      {"volume is scaled by the channel level, halves to the even neighbour",
       [](SmfBuilder& s) { s.Controller(10, 1, 7, 127).Controller(0, 2, 7, 125).NoteOn(100, 1, 60, 100); },
       [](App& a) {
         // Half of 127 is 63.5 and becomes 64 (0x40), half of 125 is 62.5 and becomes 62 (0x3E):
         // both go to the even neighbour, where plain rounding up would give 63 for the second.
         a.channelOverrides().Channel(1).VolumeLevel = 50;
         a.channelOverrides().Channel(2).VolumeLevel = 50;
       },
       50, true, {"B0 07 40", "B1 07 3E"}, {}, nullptr},
      {"volume is scaled by the song volume",
       [](SmfBuilder& s) { s.Controller(10, 1, 7, 100).NoteOn(100, 1, 60, 100); },
       [](App& a) { a.songSettings().SongVolume = 50; }, 50, true, {"B0 07 32"}, {}, nullptr},
      {"the pitch bend goes once with its last bytes",
       [](SmfBuilder& s) { s.Msg(10, {0xE0, 0, 0x20}).Msg(10, {0xE0, 5, 0x60}).NoteOn(100, 1, 60, 100); }, none, 50,
       true, {"E0 05 60"}, {}, nullptr},
      {"channel 10 keeps its effects with the synthesizer in drum-effects mode",
       [](SmfBuilder& s) {
         // Both channels get a reverb, and channel 10 also a chorus and a pan, to show that the
         // mode holds back only the effects of channel 10: its pan and the reverb of channel 1
         // still go.
         s.Controller(10, 10, 91, 40).Controller(0, 10, 93, 20).Controller(0, 10, 10, 64);
         s.Controller(0, 1, 91, 30).NoteOn(100, 1, 60, 100);
       },
       [](App& a) {
         // With SoundFonts on the messages go to the synthesizer, so port 0 must stay empty.
         a.settings().SoundFonts = true;
         a.settings().Drmeffmode = 1;
       },
       50, true, {}, {"B0 5B 1E", "B9 0A 40"},
       [](App& a) {
         EXPECT_EQ(a.channelOverrides().Channel(10).Reverb, 40) << "stored all the same";
         EXPECT_EQ(a.channelOverrides().Channel(10).Chorus, 20);
       }},
      {"with ignorereset a GS reset in the stretch stays back, other SysEx goes",
       [](SmfBuilder& s) { s.SysEx(10, kGsReset).SysEx(10, kGsReverbMacro).NoteOn(100, 1, 60, 100); },
       [](App& a) { a.settings().Ignorereset = true; }, 50, true, {"F0 41 10 42 12 40 01 30 00 0F F7"}, {}, nullptr},
      {"without ignorereset the reset goes too",
       [](SmfBuilder& s) { s.SysEx(10, kGsReset).SysEx(10, kGsReverbMacro).NoteOn(100, 1, 60, 100); }, none, 50,
       true, {"F0 41 10 42 12 40 00 7F 00 41 F7", "F0 41 10 42 12 40 01 30 00 0F F7"}, {}, nullptr},
      {"a GS rhythm-part message in the stretch makes channel 11 the second drum channel",
       [](SmfBuilder& s) { s.SysEx(10, kGsRhythmPart11).NoteOn(100, 1, 60, 100); }, none, 50, true,
       {"F0 41 10 42 12 40 1A 15 02 0F F7"}, {},
       [](App& a) { EXPECT_EQ(a.midi().SecondDrumChannel().load(), 11); }},
      {"a seek to 0 scans nothing and sends only the programs known",
       [](SmfBuilder& s) { s.Controller(0, 1, 10, 20).Controller(10, 1, 71, 9).Program(10, 1, 3); },
       [](App& a) {
         // The two programs known beforehand are all that goes out. The song's own program 3 lies
         // after the position, and even the pan at time 0 is not passed by a seek to 0.
         a.channelOverrides().Channel(1).Program = 5;
         a.channelOverrides().Channel(3).Program = 7;
       },
       0, false, {"C0 05", "C2 07"}, {}, nullptr},
      {"an overridden program wins over the song's, and its bank select is not chased",
       [](SmfBuilder& s) { s.Controller(10, 1, 0, 3).Program(10, 1, 5).NoteOn(100, 1, 60, 100); },
       [](App& a) {
         // The song asks for bank 3 and program 5. The override replaces the program with 20
         // (0x14) and drops the bank as well, which belonged to the song's choice.
         a.channelOverrides().Channel(1).ProgramOverride = -1;
         a.channelOverrides().Channel(1).Program = 20;
       },
       50, true, {"C0 14"}, {}, nullptr},
      {"a bank the bank window forces goes before the program in place of the song's",
       [](SmfBuilder& s) { s.Controller(10, 1, 0, 3).Program(10, 1, 5).NoteOn(100, 1, 60, 100); },
       [](App& a) {
         // The forced bank 8 takes the place of the song's 3, while the song's program 5 still
         // goes, after the bank.
         a.bankSelect().channel[1].useMsb = -1;
         a.bankSelect().channel[1].msb = 8;
       },
       50, true, {"B0 00 08", "C0 05"}, {}, nullptr},
      {"with DedavuDrm channel 10 gets the base kit of its program",
       [](SmfBuilder& s) { s.Program(10, 10, 10).NoteOn(100, 1, 60, 100); },
       [](App& a) { a.settings().DedavuDrm = true; }, 50, true, {"B9 00 00", "B9 20 00", "C9 08"}, {},
       [](App& a) { EXPECT_EQ(a.channelOverrides().Channel(10).Program, 8); }},
      {"sounding notes are released before anything is sent",
       [](SmfBuilder& s) { s.Controller(10, 1, 10, 5).NoteOn(100, 1, 60, 100); },
       [](App& a) { a.midi().noteOnTable().At(2, 62) = -1; }, 50, true, {"91 3E 00", "B0 0A 05"}, {},
       [](App& a) { EXPECT_FALSE(a.midi().noteOnTable().IsOn(2, 62)); }},
      {"an event at the position itself is left for the tick",
       [](SmfBuilder& s) { s.Controller(10, 1, 10, 5).Controller(40, 1, 10, 9).NoteOn(100, 1, 60, 100); }, none, 50,
       true, {"B0 0A 05"}, {}, nullptr},
  };
  for (const ChaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh fixture, so that an override or setting of one case does not
    // reach the next.
    Fresh();
    SmfBuilder smf(0, 480);
    c.song(smf);
    Load(smf.Bytes());
    c.arrange(app());
    // Forgets what the load sent; the comparison with the whole port is only meaningful from here.
    ClearSent();
    SeekTo(c.position, c.quiet);
    EXPECT_EQ(Port(0), c.port0);
    EXPECT_EQ(Synth(), c.synth);
    // The seek holds Busy while it works, and it must be released at the end, or no tick could
    // enter any more.
    EXPECT_FALSE(app().playState().Busy);
    EXPECT_EQ(app().songClock().Clock.load(), c.position);
    if (c.check) c.check(app());
  }
}

TEST_F(Seek, RhythmPartTellsTheSynthesizerWhichChannelPlaysDrums) {
  SmfBuilder smf(0, 480);
  smf.SysEx(10, kGsRhythmPart11).NoteOn(100, 1, 60, 100);
  Load(smf.Bytes());
  // The fixture turns the synthesizer off, so it is switched on here before the seek passes the
  // message. The one expected entry then shows that the channel is announced exactly once.
  S().SoundFonts = true;
  SeekTo(50);
  EXPECT_EQ(synth().DrumChannels(), (std::vector<std::pair<int, bool>>{{11, true}}));
}

TEST_F(Seek, NegativePositionBecomesZeroInTheCallersVariable) {
  SmfBuilder smf(0, 480);
  smf.Controller(10, 1, 10, 5).NoteOn(100, 1, 60, 100);
  Load(smf.Bytes());
  // A clock that is not 0 beforehand, so that the 0 expected below must have been written by the
  // seek.
  app().songClock().Clock = 300;
  int32_t position = -40;
  app().midi().SeekTo(position, true);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(app().songClock().Clock.load(), 0);
  EXPECT_EQ(app().songClock().EventIndex.load(), 0);
}

// What the tick goes on from after a seek.
using Counters = std::tuple<int32_t, int32_t, int32_t, double, double, int32_t, int32_t, double>;
// A snapshot that is compared as a whole. The doubles are compared exactly too: two ways to the
// same position must compute the same values, not just close ones.
Counters CountersOf(const SongClock& c) {
  return {c.EventIndex.load(), c.TempoIndex.load(), c.SongBpm.load(), c.MsPerBeat.load(), c.NextBeatTime.load(),
          c.BeatInBar.load(), c.Bar.load(), c.Clock.load()};
}

// 4/4 at 120 BPM, 60 BPM from 2,000 ms, 90 BPM from 6,000 ms; a note every 250 ms except for a
// rest from 7,000 to 9,000 ms; the song ends at 10,000 ms.
std::string TempoChangesWithARest() {
  SmfBuilder smf(1, 480);
  // The tempo changes are 1,920 ticks apart, four quarters each: 4 x 500 ms at 120 BPM reaches
  // 2,000 ms, and 4 x 1,000 ms at 60 BPM reaches 6,000. The meter's 2 is a power of two, so it
  // stands for quarters.
  smf.TimeSignature(0, 4, 2).Bpm(0, 120).Bpm(1920, 60).Bpm(1920, 90);
  smf.Track();
  int32_t last = 0;
  for (int ms = 0; ms <= 10000; ms += 250) {
    // Skipping leaves the last written tick as it is, so the note at 9,000 ms gets a delta that
    // spans the whole rest. The notes at 7,000 and 9,000 themselves stay.
    if (ms > 7000 && ms < 9000) continue;
    // Ticks: 480 per quarter; 500 ms per quarter to 2,000 ms, 1,000 to 6,000, 666.7 after.
    const double ticks = ms <= 2000 ? ms * 0.96 : ms <= 6000 ? 1920 + (ms - 2000) * 0.48 : 3840 + (ms - 6000) * 0.72;
    // Rounds the absolute tick, and the delta is taken between rounded ticks, so the rounding
    // errors do not add up along the song.
    const auto t = static_cast<int32_t>(ticks + 0.5);
    smf.NoteOn(static_cast<uint32_t>(t - last), 1, 60, 100);
    last = t;
  }
  return smf.Bytes();
}

TEST_F(Seek, ForwardSeekGivesTheCountersOfASeekFromAStop) {
  Load(TempoChangesWithARest());
  // The pairs cross one tempo change, both or none, and one of them ends inside the rest, where no
  // event is near.
  const std::pair<int32_t, int32_t> cases[] = {{1000, 5100}, {2500, 2600}, {5100, 9500}, {0, 9500}, {3000, 8000}};
  for (const auto& [from, to] : cases) {
    SCOPED_TRACE(std::to_string(from) + " then " + std::to_string(to));
    // An event index of 0 stands for a stopped song: the next seek works from the beginning of the
    // list. Without it the reference would itself be a forward seek.
    app().songClock().EventIndex = 0;
    SeekTo(to);
    const Counters fromStop = CountersOf(app().songClock());
    app().songClock().EventIndex = 0;
    SeekTo(from);
    // This second seek begins with the counters the first one left, and it must end with the same
    // values as the single seek above.
    SeekTo(to);
    EXPECT_EQ(CountersOf(app().songClock()), fromStop);
  }
}

TEST_F(Seek, BarAndBeatAreThoseOfThePosition) {
  Load(TempoChangesWithARest());
  struct Case {
    int32_t position;
    // Bars count from 0 and beats from 1; beat 0 occurs only before the first tick. At 1,100 ms
    // the beats at 0, 500 and 1,000 have been counted, which gives beat 3 of bar 0.
    int32_t bar, beatInBar, bpm;
    double nextBeat;
  };
  // Beats every 500 ms to 2,000, every 1,000 to 6,000, then every 666.7 ms.
  const Case cases[] = {
      {0, 0, 0, 120, 0},          // the first tick counts beat 1
      {1100, 0, 3, 120, 1500},    // beats 0, 500, 1000
      {2100, 1, 1, 60, 3000},     // the fifth beat opens bar 1
      {5100, 1, 4, 60, 6000},     // 2000, 3000, 4000, 5000
      {8500, 2, 4, 90, 8666.67},  // in the rest: 6000, 6666.7, 7333.3, 8000 are counted all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    app().songClock().EventIndex = 0;
    SeekTo(c.position);
    const SongClock& clock = app().songClock();
    EXPECT_EQ(clock.Bar.load(), c.bar);
    EXPECT_EQ(clock.BeatInBar.load(), c.beatInBar);
    EXPECT_EQ(clock.SongBpm.load(), c.bpm);
    // The 2 ms take in the rounding of ticks and of the 90 BPM tempo, whose beat is not a whole
    // number of milliseconds.
    EXPECT_NEAR(clock.NextBeatTime.load(), c.nextBeat, 2.0);
  }
}

// 4/4 at 500 ticks a quarter: 120 BPM, 60 BPM from 2,000 ms and 80 BPM from 6,000 ms in a
// conductor track, each change on a beat, and a note on every beat to 9,000 ms. Every beat
// falls on a whole millisecond.
std::string TempoChangesOnBeats() {
  SmfBuilder smf(1, 500);
  // The distances are 2,000 ticks, four quarters: 4 x 500 ms gives 2,000, then 4 x 1,000 gives
  // 6,000. The last tempo, 750,000 us per quarter, is 80 BPM.
  smf.TimeSignature(0, 4, 2).Tempo(0, 500000).Tempo(2000, 1000000).Tempo(2000, 750000);
  smf.Track();
  // Thirteen notes, numbered from 0: number 4 falls on 2,000 ms, number 8 on 6,000 and number 12
  // on 9,000, where the song ends.
  for (int beat = 0; beat <= 12; ++beat) smf.NoteOn(beat == 0 ? 0 : 500, 1, 60, 100);
  return smf.Bytes();
}

// The tick after a seek goes on as if the song had played to the position: each tempo change
// from its own time, also when it falls on a beat, every bar line and every click on the beat.
TEST_F(Seek, TheTickAfterAForwardSeekKeepsTempoBarsAndClicksRight) {
  enum class Way { FromAStop, ForwardAfterPlaying, PlayedThrough };
  struct Case {
    const char* name;
    Way way;
    // Milliseconds by which a click comes before its beat.
    int32_t metrShift;
    Strings clicks;  // "clock bar:beat note"
  };
  // At 5,100 ms the song is in beat 4 of bar 1; bar 2 opens at 6,000 ms, then a beat every
  // 750 ms. The song ends at 9,000 ms, before the beat there.
  const Strings onTheBeat = {"6000 2:1 22", "6750 2:2 21", "7500 2:3 21", "8250 2:4 21"};
  const Case cases[] = {
      {"a seek from a stop", Way::FromAStop, 0, onTheBeat},
      {"a forward seek after playing from 2,500", Way::ForwardAfterPlaying, 0, onTheBeat},
      {"played through from the start", Way::PlayedThrough, 0, onTheBeat},
      {"clicks shifted 100 ms early", Way::FromAStop, 100,
       {"5900 2:1 22", "6650 2:2 21", "7400 2:3 21", "8150 2:4 21", "8900 3:1 22"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Load(TempoChangesOnBeats());
    // The timer's period is 10 ms, on which the tick counts below rest: 50 ticks play 500 ms, 510
    // play 5,100.
    ASSERT_TRUE(Ticks().Start(10));
    app().songClock().EventIndex = 0;
    S().MetrShift = c.metrShift;
    switch (c.way) {
      case Way::FromAStop:
        SeekTo(5100);
        break;
      case Way::ForwardAfterPlaying:
        SeekTo(2500);
        // Plays from 2,500 to 3,000 ms, so that the forward seek starts from counters that the
        // tick has moved and not from those of a seek.
        Ticks().Tick(50);
        SeekTo(5100);
        break;
      case Way::PlayedThrough:
        SeekTo(0);
        Ticks().Tick(510);
        break;
    }
    const SongClock& clock = app().songClock();
    // All three ways must stand at the same place before the clicks are compared.
    ASSERT_EQ(clock.Clock.load(), 5100);
    EXPECT_EQ(std::make_pair(clock.Bar.load(), clock.BeatInBar.load()), std::make_pair(1, 4));
    EXPECT_EQ(clock.SongBpm.load(), 60);
    PlayState& play = app().playState();
    // Switched on only now, so that the part played to reach the position leaves no clicks in the
    // list.
    play.MetronomeOn.Set();
    play.MetronomeButtonDown.Set();
    ClearSent();
    Strings clicks;
    // The function looks at the port after the ticks and takes down each click with the clock, bar
    // and beat at that moment. It ends with the song, so a missing click and one too many both
    // show up in the comparison.
    Ticks().TickUntil([&] {
      const Strings sent = Port(0);
      // A click is a note and its release on channel 10, so its note number stands in the message
      // before the last: "99 22 6E" gives "22". The song's own notes are on channel 1 and do not
      // match.
      if (sent.size() >= 2 && sent.back().rfind("99 ", 0) == 0) {
        clicks.push_back(std::to_string(static_cast<int>(clock.Clock)) + " " + std::to_string(clock.Bar) + ":" +
                         std::to_string(clock.BeatInBar) + " " + sent[sent.size() - 2].substr(3, 2));
        // Without this the same click would be taken down again on the next tick.
        ClearSent();
      }
      return bool(play.SongEnded);
    });
    EXPECT_EQ(clicks, c.clicks);
    // The change to 80 BPM at 6,000 ms lies after the seek, so it is the tick that must have taken
    // it up.
    EXPECT_EQ(clock.SongBpm.load(), 80);
  }
}

TEST_F(Seek, LyricDisplayStartsAgainFromTheFirstLine) {
  SmfBuilder smf(0, 480);
  smf.NoteOn(100, 1, 60, 100);
  Load(smf.Bytes());
  LyricModel& lyrics = app().lyricModel();
  lyrics.Lines[0] = "first";
  lyrics.Lines[1] = "second";
  lyrics.Lines[2] = "third";
  // Every value is set to something that a reset cannot produce, so that each check below proves
  // that its field was written.
  lyrics.CurrentLine = 7;
  lyrics.LastColouredEvent = 9;
  lyrics.ChordPosition = 3;
  for (auto& row : lyrics.RowText) row = {"old", "old"};
  lyrics.SungPart = "old";
  app().melodyBar().PageCounter = 4;
  SeekTo(50);
  EXPECT_EQ(lyrics.CurrentLine, 0);
  EXPECT_EQ(lyrics.LastColouredEvent, 0);
  EXPECT_EQ(lyrics.ChordPosition, 0);
  EXPECT_EQ(lyrics.SungPart, "");
  EXPECT_EQ(app().melodyBar().PageCounter, 0);
  // -1 marks a row to be drawn again; all four rows need it, because the old text is still on the
  // screen.
  EXPECT_EQ(lyrics.RowRedraw, (std::array<int16_t, 4>{-1, -1, -1, -1}));
  const std::array<std::string, 4> first{lyrics.RowText[0][0], lyrics.RowText[1][0], lyrics.RowText[2][0],
                                         lyrics.RowText[3][0]};
  // The four rows take the first four lines of the song. The fourth was never set, so its row must
  // become empty instead of keeping "old".
  EXPECT_EQ(first, (std::array<std::string, 4>{"first", "second", "third", ""}));
  for (size_t row = 0; row < 4; ++row) EXPECT_EQ(lyrics.RowText[row][1], "") << row;
}

// ---- The tick and the seek ----

TEST_F(Seek, WaitsUntilATickInsideHasLeft) {
  SmfBuilder smf(0, 480);
  smf.Controller(10, 1, 10, 5).NoteOn(100, 1, 60, 100);
  Load(smf.Bytes());
  PlayState& play = app().playState();
  // Tells this thread that the tick is inside the gate. The seek must not begin before that, or
  // the tick would find Busy set and not get in.
  std::atomic<bool> inside{false};
  size_t sentWhileInside = 99;
  // Plays the tick by hand: it enters, waits until the seek has set Busy, and stays inside for a
  // while. The seek may send its pan only after Leave.
  std::thread tick([&] {
    EXPECT_TRUE(play.Gate.Enter(play.Busy));
    inside = true;
    while (!play.Busy) std::this_thread::yield();  // the seek has begun
    // Gives a seek that does not wait the time to send something, which the count on the next line
    // would then show.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    sentWhileInside = midiPorts().Sent().size();
    play.Gate.Leave();
  });
  while (!inside) std::this_thread::yield();
  SeekTo(50);
  // The count is a plain variable written by the other thread; it may be read only after the join.
  tick.join();
  EXPECT_EQ(sentWhileInside, 0u);
  EXPECT_EQ(Port(0), Strings{"B0 0A 05"});
}

TEST_F(Seek, TickDoesNotEnterWhileAWriterHoldsTheState) {
  PlayState& play = app().playState();
  {
    BusyScope busy(play);
    // Starts as true, so that the false expected below must come from Enter. Enter has to refuse
    // at once and not wait: the scope is still open during the join, so a waiting tick would never
    // return.
    bool entered = true;
    std::thread tick([&] { entered = play.Gate.Enter(play.Busy); });
    tick.join();
    EXPECT_FALSE(entered);
  }
  // Once the scope has ended the gate opens again. Leave belongs only to an Enter that returned
  // true, which is why the refused one above has none.
  EXPECT_TRUE(play.Gate.Enter(play.Busy));
  play.Gate.Leave();
}

TEST_F(Seek, InsideTheTickTheLyricsAndSecondTrackWaitForTheUserInterfaceThread) {
  SmfBuilder smf(0, 480);
  smf.NoteOn(100, 1, 60, 100);
  Load(smf.Bytes());
  LyricModel& lyrics = app().lyricModel();
  lyrics.CurrentLine = 7;
  PlayState& play = app().playState();
  std::thread tick([&] {
    EXPECT_TRUE(play.Gate.Enter(play.Busy));
    int32_t position = 50;
    // The seek is called by the thread that is itself inside the gate. It must not wait for that
    // tick to leave, or it would wait for itself forever.
    app().midi().SeekTo(position, true);
    play.Gate.Leave();
  });
  tick.join();
  // The counters are moved at once within the tick, while the reset of the lyrics is only handed
  // over.
  EXPECT_EQ(app().songClock().Clock.load(), 50);
  EXPECT_EQ(lyrics.CurrentLine, 7) << "the display state is the user-interface thread's";
  // Runs the event loop until the reset handed over has been carried out; nothing in this test
  // processes events earlier.
  EXPECT_TRUE(ProcessEventsUntil([&] { return lyrics.CurrentLine == 0; }));
}

// ---- Fast-forward ----

struct ForwardCase {
  const char* name;
  std::function<void(SmfBuilder&)> song;
  std::function<void(App&)> arrange;
  Strings port0;
  std::function<void(App&)> check;
};

// Unlike the chase, a fast-forward sends each change as it comes to it: two programs in a row both
// go out, where a seek would send only the second. Overrides, levels and the controller filters
// hold here as well, and the values passed are also kept for the channel.
TEST_F(Seek, FastForwardSendsWhatChangesTheChannelsAsItPasses) {
  const auto none = [](App&) {};
  const ForwardCase cases[] = {
      {"a program change goes and is kept", [](SmfBuilder& s) { s.Program(10, 1, 5).Program(10, 1, 6); }, none,
       {"C0 05", "C0 06"}, [](App& a) { EXPECT_EQ(a.channelOverrides().Channel(1).Program, 6); }},
      {"an overridden program is passed over", [](SmfBuilder& s) { s.Program(10, 1, 5); },
       [](App& a) { a.channelOverrides().Channel(1).ProgramOverride = -1; }, {}, nullptr},
      {"a volume goes out scaled by the level", [](SmfBuilder& s) { s.Controller(10, 1, 7, 127); },
       [](App& a) { a.channelOverrides().Channel(1).VolumeLevel = 50; }, {"B0 07 40"},
       [](App& a) { EXPECT_EQ(a.midi().channelRuntime().Channel(1).LastVolume, 127); }},
      {"an overridden pan is passed over, another channel's goes",
       [](SmfBuilder& s) { s.Controller(10, 1, 10, 5).Controller(0, 2, 10, 6); },
       [](App& a) { a.channelOverrides().Channel(1).PanOverride = -1; }, {"B1 0A 06"}, nullptr},
      {"sound controllers go and are kept in the channel's settings",
       [](SmfBuilder& s) { s.Controller(10, 1, 74, 10).Controller(0, 1, 76, 11).Controller(0, 1, 77, 12); }, none,
       {"B0 4A 0A", "B0 4C 0B", "B0 4D 0C"},
       [](App& a) {
         // The controllers 74, 76 and 77 must arrive in three different settings, so each has a
         // value of its own. int{} widens the small fields to match the numbers they are compared
         // with.
         const ChannelOverride& c = a.channelOverrides().Channel(1);
         EXPECT_EQ(std::make_tuple(int{c.Cutoff}, int{c.VibratoRate}, int{c.VibratoDepth}), std::make_tuple(10, 11, 12));
       }},
      {"pitch bend and channel pressure go",
       [](SmfBuilder& s) { s.Msg(10, {0xE0, 0, 0x40}).Msg(0, {0xD0, 0x20}); }, none, {"E0 00 40", "D0 20"}, nullptr},
      {"Light event keeps pitch bend and pressure back",
       [](SmfBuilder& s) { s.Msg(10, {0xE0, 0, 0x40}).Msg(0, {0xD0, 0x20}); },
       [](App& a) { a.settings().LightEvent = -1; }, {}, nullptr},
      {"SelMidiCTRL drops a controller outside the known ones",
       [](SmfBuilder& s) { s.Controller(10, 1, 70, 1).Controller(0, 1, 1, 2); },
       [](App& a) { a.settings().SelMidiCTRL = true; }, {"B0 01 02"}, nullptr},
      {"a drum program folds into its base kit with DedavuDrm", [](SmfBuilder& s) { s.Program(10, 10, 10); },
       [](App& a) { a.settings().DedavuDrm = true; }, {"B9 00 00", "B9 20 00", "C9 08"}, nullptr},
      {"sounding notes are switched off first", [](SmfBuilder& s) { s.Controller(10, 1, 10, 5); },
       [](App& a) { a.midi().noteOnTable().At(1, 60) = -1; }, {"90 3C 00", "B0 0A 05"}, nullptr},
  };
  for (const ForwardCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    S().ModalitaNoteOff = 0;
    SmfBuilder smf(0, 480);
    c.song(smf);
    // Keeps the end of the song beyond the 50 ms that are skipped to; going past the last event
    // would stop the song instead.
    smf.NoteOn(100, 1, 60, 100);
    Load(smf.Bytes());
    c.arrange(app());
    ClearSent();
    app().midi().FastForwardTo(50);
    EXPECT_EQ(Port(0), c.port0);
    EXPECT_EQ(app().songClock().Clock.load(), 50);
    EXPECT_FALSE(app().playState().Busy);
    if (c.check) c.check(app());
  }
}

TEST_F(Seek, FastForwardGoesOnFromTheCurrentEvent) {
  S().ModalitaNoteOff = 0;
  SmfBuilder smf(0, 480);
  smf.Controller(10, 1, 10, 5).Controller(100, 1, 10, 6).NoteOn(100, 1, 60, 100);
  Load(smf.Bytes());
  app().midi().FastForwardTo(50);
  ClearSent();
  // Goes on from the event index left by the first call, so the pan of 5 is not sent a second time
  // and only the 6 goes out.
  app().midi().FastForwardTo(150);
  EXPECT_EQ(Port(0), Strings{"B0 0A 06"});
  EXPECT_EQ(app().songClock().EventIndex.load(), 2);
}

TEST_F(Seek, FastForwardPastTheEndStopsTheSong) {
  S().ModalitaNoteOff = 0;
  S().MTTaskMidiEngine = 0;
  SmfBuilder smf(0, 480);
  smf.Controller(10, 1, 10, 5).NoteOn(100, 1, 60, 100);
  Load(smf.Bytes());
  app().timer().StartSequencerTimer();
  ASSERT_TRUE(app().timer().state().Running);
  // Moved off 0, so that the 0 expected afterwards shows that the stop has reset the clock.
  app().songClock().Clock = 40;
  Mark({{1, 60}});
  // One millisecond past the last event is enough. The pan on the way is not sent either: the song
  // is stopped instead of being run through to its end.
  app().midi().FastForwardTo(LastTime() + 1);
  EXPECT_FALSE(app().timer().state().Running);
  EXPECT_FALSE(app().playState().Busy);
  EXPECT_EQ(app().songClock().Clock.load(), 0);
  EXPECT_EQ(Port(0), Strings{"90 3C 00"}) << "nothing of the song, the sounding note off";
}

// ---- Rewind ----

TEST_F(Seek, RewindSendsNothingOfTheSongAndSetsTheCounters) {
  S().ModalitaNoteOff = 0;
  Load(TempoChangesWithARest());
  for (int32_t position : {5100, 9500, 0}) {
    SCOPED_TRACE(position);
    app().songClock().EventIndex = 0;
    SeekTo(position);
    const Counters sought = CountersOf(app().songClock());
    // Goes almost to the end at 10,000 ms, so that each of the three positions lies behind and is
    // really reached by a rewind.
    SeekTo(9900);
    Mark({{1, 60}});
    ClearSent();
    int32_t to = position;
    app().midi().RewindTo(to);
    // Only the release of the marked note goes out. A seek to the same position would also chase,
    // but a rewind sends no state of the channels.
    EXPECT_EQ(Port(0), Strings{"90 3C 00"});
    // The counters must be those that a seek from a stop gave for the same position above,
    // although the rewind comes from further on.
    EXPECT_EQ(CountersOf(app().songClock()), sought);
    EXPECT_FALSE(app().playState().Busy);
  }
}

TEST_F(Seek, RewindOpensTheCdgFileTheLoaderFound) {
  SmfBuilder smf(0, 480);
  smf.NoteOn(100, 1, 60, 100);
  WriteFileBytes(home() + "/song.kar", smf.Bytes());
  WriteFileBytes(home() + "/plain.kar", smf.Bytes());
  WriteFileBytes(home() + "/song.CDG", std::string(96, '\0'));
  struct Case {
    const char* song;
    const char* cdg;  // "" for none
  };
  for (const Case& c : {Case{"plain.kar", ""}, Case{"song.kar", "song.CDG"}}) {
    SCOPED_TRACE(c.song);
    // Closed before each song, so that a file found open at the end was opened by this round's
    // rewind.
    app().cdg().CloseCdg();
    app().midi().OpenSong(home() + "/" + c.song, false, false);
    const bool hasCdg = *c.cdg != '\0';
    // The load only notes that there is a companion; it is the rewind that must open it, and
    // without one nothing may be open and the path stays empty.
    EXPECT_EQ(app().cdg().SongHasCdg, hasCdg);
    int32_t position = 50;
    app().midi().RewindTo(position);
    EXPECT_EQ(app().cdg().IsOpen(), hasCdg);
    EXPECT_EQ(app().cdg().Path(), hasCdg ? home() + "/" + c.cdg : "");
  }
}

}  // namespace
