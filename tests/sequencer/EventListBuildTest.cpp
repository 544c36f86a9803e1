/*
 * Builds small MIDI files in memory, loads them into an App and checks the event list that
 * results, together with the tempo map, the meter, the melody notes and the notice about songs
 * that were cut. Times are given to the builder as deltas in ticks and read back from the list as
 * milliseconds. Cases that load with Stage::Built look at an earlier state, in which a song of
 * several tracks still has its times in ticks. Slots count from 1, so At(2) is the second event
 * read. The later cases go past the limits on events, tracks and tempo changes, and check that the
 * remaining events keep correct times.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "LoadedSong.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

using EventListBuild = LoadedSong;

// The status of a note-on on channel 1; the songs read back through it here keep their notes on
// that channel.
constexpr int kNoteOn = 0x90;

TEST_F(EventListBuild, TempoChangeInAConductorTrack) {
  // 480 ticks per quarter, 120 BPM, 60 BPM from tick 960.
  SmfBuilder smf(1, 480);
  smf.Bpm(0, 120).Bpm(960, 60);
  // The notes fall on ticks 0, 480, 960 and 1440. At 120 BPM 480 ticks last 500 ms, so tick 960 is
  // at 1000 ms; the last 480 ticks run at 60 BPM and last 1000 ms, which gives 2000.
  smf.Track().NoteOn(0, 1, 60, 100).NoteOn(480, 1, 61, 100).NoteOn(480, 1, 62, 100).NoteOn(480, 1, 63, 100);
  Load(smf.Bytes());
  EXPECT_EQ(TimesOf(kNoteOn), (std::vector<int32_t>{0, 500, 1000, 2000}));
  const TempoMap& tempo = app().midi().tempoMap();
  EXPECT_EQ(tempo.Bpm[0], 120);
  EXPECT_EQ(tempo.Bpm[1], 60);
  EXPECT_DOUBLE_EQ(tempo.MsPerQuarter[0], 500);
  EXPECT_DOUBLE_EQ(tempo.MsPerQuarter[1], 1000);
  EXPECT_DOUBLE_EQ(tempo.MsPerTick[1], 1000.0 / 480);
  EXPECT_EQ(app().songClock().SongBpm.load(), 60) << "the last tempo read";
}

TEST_F(EventListBuild, TempoChangesInSeveralTracksKeepTheirOwnValues) {
  // Track 1 holds 120 BPM at 0 and 90 BPM at 1920; track 2 holds 60 BPM at 960. Read track by
  // track, the 90 comes before the 60; in time the 60 comes first.
  SmfBuilder smf(1, 480);
  smf.Bpm(0, 120).Tempo(1920, 666667);
  // The notes fall on ticks 960, 1440, 1920 and 2400: 1000 ms at 120 BPM, twice 1000 ms more at 60
  // BPM, then 666.667 ms at 90 BPM, which rounds to 3667.
  smf.Track().Tempo(960, 1000000).NoteOn(0, 1, 60, 100).NoteOn(480, 1, 61, 100).NoteOn(480, 1, 62, 100).NoteOn(480, 1, 63, 100);
  Load(smf.Bytes());
  EXPECT_EQ(TimesOf(kNoteOn), (std::vector<int32_t>{1000, 2000, 3000, 3667}));
  const TempoMap& tempo = app().midi().tempoMap();
  // The map must be in time order, because playback takes its entries one after another as tempo
  // events come due.
  EXPECT_EQ((std::vector<int32_t>{tempo.Bpm[0], tempo.Bpm[1], tempo.Bpm[2]}), (std::vector<int32_t>{120, 60, 90}));
  EXPECT_DOUBLE_EQ(tempo.MsPerTick[2], 666.667 / 480);
}

TEST_F(EventListBuild, OneTrackSongIsTimedWhileReading) {
  // 480 ticks per quarter at 480000 us: 1 ms per tick, then 2 ms per tick from tick 1000.
  SmfBuilder smf(0, 480);
  // The second tempo falls on tick 1000. The note on the same tick is at 1000 ms, and the one 250
  // ticks later, at 2 ms per tick, at 1500.
  smf.Tempo(0, 480000).NoteOn(500, 1, 60, 1).Tempo(500, 960000).NoteOn(0, 1, 61, 1).NoteOn(250, 1, 62, 1);
  Load(smf.Bytes());
  EXPECT_FALSE(list().MultiTrack);
  EXPECT_EQ(TimesOf(kNoteOn), (std::vector<int32_t>{500, 1000, 1500}));
  // Only the tempo event itself moves; the first note stays at 500, so the extra millisecond is
  // not carried into later times.
  EXPECT_EQ(TimesOf(0xFF, 0x51), (std::vector<int32_t>{1, 1000})) << "a tempo at the start goes 1 ms later";
  EXPECT_EQ(app().midi().tempoMap().Bpm[1], 62) << "62.5 BPM rounds to the even neighbour";
}

TEST_F(EventListBuild, SongWithoutTempoPlaysAt120BeatsPerMinute) {
  // 500,000 us per quarter at 480 ticks per quarter: a tick is 500/480 ms, in one track or
  // several.
  for (int format : {0, 1}) {
    SmfBuilder smf(format, 480);
    smf.NoteOn(960, 1, 60, 1);
    if (format == 1) smf.Track().NoteOn(4800, 1, 61, 1);
    Load(smf.Bytes());
    EXPECT_EQ(TimesOf(kNoteOn), (format == 0 ? std::vector<int32_t>{1000} : std::vector<int32_t>{1000, 5000}));
    const TempoMap& tempo = app().midi().tempoMap();
    EXPECT_EQ(tempo.Bpm[0], 120);
    EXPECT_DOUBLE_EQ(tempo.MsPerQuarter[0], 500);
    // MsPerTick[0] stays 0 although the notes were timed at 500/480 ms per tick: without a tempo
    // event only the BPM and the quarter length are filled in.
    EXPECT_EQ(tempo.MsPerTick[0], 0);
    EXPECT_EQ(app().songClock().SongBpm.load(), 120);
  }
}

// The file gives the denominator as a power of two, so exponent 3 means 8. No signature, 0 beats
// or exponent 0 all end up as 4/4.
TEST_F(EventListBuild, MeterOfTheSong) {
  struct Case {
    const char* name;
    int beats, exponent;  // -1: no time signature
    // The code is not simply the denominator: in the rows below 2 gives 1, 4 gives 4, 8 gives 9
    // and 16 gives 16.
    int beatsPerBar, code;
    double factor;
  };
  const Case cases[] = {
      {"6/8", 6, 3, 6, 9, 0.5},  {"3/4", 3, 2, 3, 4, 1.0},   {"none", -1, -1, 4, 4, 1.0},
      {"2/2", 2, 1, 2, 1, 1.0},  {"7/16", 7, 4, 7, 16, 1.0}, {"5/1: exponent 0", 5, 0, 4, 4, 1.0},
      {"0/8", 0, 3, 4, 4, 1.0},
  };
  for (const Case& c : cases) {
    SmfBuilder smf(0);
    // A later time signature changes nothing.
    if (c.beats >= 0) smf.TimeSignature(0, c.beats, c.exponent).NoteOn(10, 1, 60, 1).TimeSignature(10, 2, 1);
    else smf.NoteOn(10, 1, 60, 1);
    Load(smf.Bytes());
    const SongClock& clock = app().songClock();
    EXPECT_EQ(clock.BeatsPerBar.load(), c.beatsPerBar) << c.name;
    EXPECT_EQ(clock.MeterDenominatorCode.load(), c.code) << c.name;
    EXPECT_EQ(clock.MeterFactor.load(), c.factor) << c.name;
  }
}

TEST_F(EventListBuild, MeterThatDoesNotFitEndsTheBuild) {
  // Exponent 16 asks for a denominator of 65,536.
  Load(SmfBuilder(0).TimeSignature(0, 3, 16).NoteOn(10, 1, 60, 1).Bytes());
  EXPECT_EQ(list().Count, 0);
  // The slots are emptied as well as the count, so no event of the abandoned build stays behind.
  EXPECT_EQ(list().Status[1], 0);
  EXPECT_EQ(app().midi().midiFile().TrackCount(), 0) << "the component is cleared";
  EXPECT_TRUE(app().lyricModel().Cc31TimingMode) << "the end of the build does not run";
}

// A release or a repeat must stay behind the note-on before it, so it is put 1 ms later and time
// alone keeps the order. This takes the same channel and the same note; a tempo is moved whatever
// comes before it. Pairs whose order does no harm keep their equal times.
TEST_F(EventListBuild, SimultaneousEventsThatMustNotSwap) {
  // One track at 1 ms per tick (the tempo in slot 1); the first event at 100, the second with
  // delta 0.
  struct Case {
    const char* name;
    std::initializer_list<uint8_t> first, second;
    int32_t secondTime;
  };
  const Case cases[] = {
      {"note-off after its note-on", {0x90, 60, 100}, {0x80, 60, 0}, 101},
      {"note-on with velocity 0 after its note-on", {0x90, 60, 100}, {0x90, 60, 0}, 101},
      {"the same note twice", {0x95, 60, 100}, {0x95, 60, 90}, 101},
      {"another note", {0x90, 60, 100}, {0x80, 61, 0}, 100},
      {"a note-off of another channel", {0x90, 60, 100}, {0x81, 60, 0}, 100},
      {"a note-on after a note-off", {0x80, 60, 0}, {0x90, 60, 100}, 100},
      {"a controller after a controller", {0xB0, 7, 100}, {0xB0, 7, 90}, 100},
      {"a tempo", {0x90, 60, 100}, {0xFF, 0x51, 3, 0x07, 0x53, 0x00}, 101},
  };
  for (const Case& c : cases) {
    SmfBuilder smf(0);
    smf.Tempo(0, 480000).Msg(100, c.first);
    // The builder writes the tempo from its value; the row's bytes 07 53 00 are the same 480,000,
    // and here only their leading FF is used.
    if (*c.second.begin() == 0xFF) smf.Tempo(0, 480000);
    else smf.Msg(0, c.second);
    Load(smf.Bytes(), Stage::Built);
    // Slot 1 holds the opening tempo, so the pair under test is in slots 2 and 3.
    EXPECT_EQ(At(2).time, 100) << c.name;
    EXPECT_EQ(At(3).time, c.secondTime) << c.name;
  }
}

// The second track is what keeps the times in ticks at this stage. The tempo and the note-off each
// move by one tick, the note-off from 480 to 481.
TEST_F(EventListBuild, SeparationInTicksBeforeTheConversion) {
  SmfBuilder smf(1, 480);
  smf.NoteOn(0, 1, 60, 100).Tempo(0, 500000).NoteOn(480, 1, 62, 100).NoteOff(0, 1, 62);
  smf.Track().NoteOn(480, 2, 60, 100);
  Load(smf.Bytes(), Stage::Built);
  EXPECT_EQ(At(2).time, 1) << "a tempo at tick 0 goes 1 tick later";
  EXPECT_EQ(At(4).time, 481);
  EXPECT_EQ(At(4).status, 0x80);
  // The delta stays 480 although the tempo before it moved to tick 1: the shift changes an event's
  // time, not the distances read from the file.
  EXPECT_EQ(list().Delta[3], 480) << "deltas in ticks";
}

TEST_F(EventListBuild, ChannelFilterLeavesEmptySlots) {
  // For the channel named here only note-ons and note-offs survive. The other events leave a slot
  // with status 0 that keeps its time, and channels 9 and 11 are untouched.
  app().settings().Noloadtrk = 10;
  SmfBuilder smf(0, 500);
  smf.Program(10, 10, 5).Controller(10, 10, 7, 100).NoteOn(10, 10, 36, 100).Msg(10, {0xE9, 0, 64})
      .Msg(10, {0xA9, 36, 5}).Msg(10, {0xD9, 5}).NoteOff(10, 10, 36).Controller(10, 9, 7, 90).Program(10, 11, 3);
  Load(smf.Bytes(), Stage::Built);
  const std::vector<Row> expected = {
      {10, 0, 0, 0, ""},     {20, 0, 0, 0, ""},   {30, 0x99, 36, 100, ""}, {40, 0, 0, 0, ""}, {50, 0, 0, 0, ""},
      {60, 0, 0, 0, ""},     {70, 0x89, 36, 0, ""}, {80, 0xB8, 7, 90, ""},  {90, 0xCA, 3, 0, ""},
      {90, 0xFF, 0x2F, 0, ""},
  };
  EXPECT_EQ(Rows(), expected);
}

TEST_F(EventListBuild, EventsKeepTheirTextsAndSysEx) {
  SmfBuilder smf(0, 500);
  // At 500 ticks per quarter and no tempo, a tick is 1 ms. The track name loses its text while the
  // lyric and the chord marker keep theirs, and the SysEx gets its leading F0 back in the list.
  smf.Text(0, "intro").Lyric(10, "la").Meta(10, 0x03, "Track name").Meta(10, 0x06, "%chord marker")
      .SysEx(10, ByteString({0x7E, 0x7F, 0x09, 0x01, 0xF7})).Controller(10, 1, 1, 72).Meta(10, 0xA0, "\x01\x02");
  Load(smf.Bytes(), Stage::Built);
  const std::vector<Row> expected = {
      {1, 0xFF, 1, 0, "intro"},  // the first text of a track goes 1 ms after the start
      {10, 0xFF, 5, 0, "la"},
      {20, 0xFF, 3, 0, ""},
      {30, 0xFF, 6, 0, "%chord marker"},
      {40, 0xF0, 0, 0, ByteString({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7})},
      {50, 0xB0, 1, 72, ""},
      {60, 0xFF, 127, 0, ""},  // a meta type above 127 is stored as 127
      {60, 0xFF, 0x2F, 0, ""},
  };
  EXPECT_EQ(Rows(), expected);
}

// The limit counts the texts of the tracks before. With 50 of them the second track keeps its
// three, though they run past 50; the third then has 53 before it and its lyric goes blank. With
// 51 the second track is blanked too, except for the text starting with %. Blanked events stay in
// the list with an empty text.
TEST_F(EventListBuild, LaterTracksKeepNoTextsAfterFiftyButChords) {
  for (int texts : {50, 51}) {
    SmfBuilder smf(1);
    for (int i = 0; i < texts; ++i) smf.Lyric(10, "w");
    smf.Track().Text(10, "hello").Lyric(10, "%Am").Lyric(10, "la");
    smf.Track().Lyric(100, "more");
    Load(smf.Bytes());
    std::vector<std::string> later;
    for (const Row& r : Rows())
      if (r.status == 0xFF && (r.data1 == 1 || r.data1 == 5) && r.text != "w") later.push_back(r.text);
    const std::vector<std::string> expected =
        texts == 50 ? std::vector<std::string>{"hello", "%Am", "la", ""} : std::vector<std::string>{"", "%Am", "", ""};
    EXPECT_EQ(later, expected) << texts << " texts in the first track";
  }
}

TEST_F(EventListBuild, MelodyNotesOfChannelFour) {
  // One track at 1 ms per tick, and the same notes in a second track of a two-track song with
  // 2 ms per tick.
  for (int format : {0, 1}) {
    SmfBuilder smf(format, 500);
    if (format == 1) smf.Tempo(0, 1000000).Track();
    // Only channel 4 counts, so the note on channel 5 is passed over, and the note-on with
    // velocity 0 ends note 62 like a real note-off.
    smf.NoteOn(100, 4, 60, 90).NoteOff(100, 4, 60).NoteOn(100, 4, 62, 90).NoteOn(100, 4, 62, 0).NoteOn(0, 5, 64, 90)
        .NoteOn(100, 4, 64, 90);
    Load(smf.Bytes());
    const MelodyNoteTable& m = app().midi().melodyNotes();
    const int f = format == 0 ? 1 : 2;
    EXPECT_EQ(m.NoteIndex, 3) << format;
    EXPECT_EQ((std::vector<int32_t>{m.NoteOnTime[0], m.NoteOnTime[1], m.NoteOnTime[2]}),
              (std::vector<int32_t>{100 * f, 300 * f, 500 * f}));
    EXPECT_EQ((std::vector<int>{m.NoteNumber[0], m.NoteNumber[1], m.NoteNumber[2]}), (std::vector<int>{60, 62, 64}));
    // The index has already moved on when the release arrives: note 60 starts at entry 0 and its
    // end is in entry 1. Code that pairs the two must read one entry further for the end.
    EXPECT_EQ(m.NoteOffTime[1], 200 * f) << "a note-off is stored at the index after its note-on";
    EXPECT_EQ(m.NoteOffTime[2], 400 * f);
  }
}

TEST_F(EventListBuild, MelodyTableStopsAtItsLimit) {
  SmfBuilder smf(0, 500);
  for (int i = 0; i < kMaxMelodyNotes + 5; ++i) smf.NoteOn(10, 4, 60 + i % 10, 90).NoteOff(5, 4, 60 + i % 10);
  Load(smf.Bytes());
  const MelodyNoteTable& m = app().midi().melodyNotes();
  EXPECT_EQ(m.NoteIndex, kMaxMelodyNotes);
  // A note and its release take 15 ms, so note i starts at 15 * i + 10.
  EXPECT_EQ(m.NoteOnTime[kMaxMelodyNotes - 1], 15 * (kMaxMelodyNotes - 1) + 10);
  // The table has an entry past the limit, and the five surplus notes must not write their start
  // there.
  EXPECT_EQ(m.NoteOnTime[kMaxMelodyNotes], 0);
}

TEST_F(EventListBuild, ClockStepFollowsTheTimerAndTempoFactor) {
  app().settings().RisTimer = 8;
  app().songSettings().TempoFactor = 1.25;
  Load(SmfBuilder(0).Bpm(0, 100).Bytes());
  // 8 * 1.25 = 10: a tempo factor above 1 makes the clock advance further per timer tick.
  EXPECT_DOUBLE_EQ(app().songClock().ClockStep.load(), 10.0);
  EXPECT_EQ(app().songClock().SongBpm.load(), 100);
}

// ---- Songs larger than the list ----

TEST_F(EventListBuild, SongBeyondTheListKeepsItsEarliestEventsAndTells) {
  // 16 tracks of 7,500 notes, each track at its own pace (a note every 1 to 4 ticks, a tick a
  // millisecond), 120,016 events with the end events: the slower tracks run past the cut.
  constexpr int kTracks = 16;
  constexpr int kNotes = 7500;
  SmfBuilder smf(1, 500);
  std::vector<std::pair<int32_t, Row>> all;  // in list order: track after track
  for (int t = 0; t < kTracks; ++t) {
    if (t > 0) smf.Track();
    // Steps of 1 to 4 ticks end the tracks at 7,500 to 30,000 ms, so keeping whole tracks in file
    // order would give a different list from keeping the earliest events.
    const int step = t % 4 + 1;
    for (int i = 0; i < kNotes; ++i) {
      const int note = (i * 7 + t) % 128;
      // Velocities run from 1 to 127 and never reach 0, which would turn the note into a release.
      smf.NoteOn(static_cast<uint32_t>(step), t + 1, note, 1 + i % 127);
      const int32_t time = step * (i + 1);
      all.push_back({time, Row{time, 0x90 + t, note, 1 + i % 127, ""}});
    }
    all.push_back({step * kNotes, Row{step * kNotes, 0xFF, 0x2F, 0, ""}});
  }
  Load(smf.Bytes());
  // The sort has to be stable: at equal times the events keep the order of their tracks, and that
  // also decides which of them fall inside the cut.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Row> earliest;
  for (int32_t k = 0; k < kMaxEvents; ++k) earliest.push_back(all[static_cast<size_t>(k)].second);
  ASSERT_EQ(list().Count, kMaxEvents);
  EXPECT_TRUE(Rows() == earliest) << "the kept events are not the earliest 99,999 in list order";
  EXPECT_EQ(list().Time.size(), static_cast<size_t>(kEventSlots)) << "the list goes back to its size";
  EXPECT_NE(app().midi().BuildNotice().find("99999 events"), std::string::npos) << app().midi().BuildNotice();
}

TEST_F(EventListBuild, TracksBeyondSixtyFourAreLeftOutAndTold) {
  SmfBuilder smf(1);
  // Track t plays note t once, so the notes that remain tell which tracks were kept: the first 64,
  // with notes 0 to 63.
  for (int t = 0; t < 70; ++t) smf.Track().NoteOn(10, 1, t, 100);
  Load(smf.Bytes());
  std::vector<int> notes;
  for (const Row& r : RowsOf(kNoteOn)) notes.push_back(r.data1);
  ASSERT_EQ(notes.size(), 64u);
  EXPECT_EQ(notes.back(), 63);
  EXPECT_NE(app().midi().BuildNotice().find("64 tracks"), std::string::npos) << app().midi().BuildNotice();
}

TEST_F(EventListBuild, TempoChangesBeyondTheMapStillTimeTheSong) {
  // 1 ms per tick at the start, then tempo changes every 10 ticks between 2 and 1 ms per tick,
  // then a note 10 ticks after the last one: 10 ticks at 1 ms and 10 at 2 ms, over and over,
  // in one track or with the note in a track of its own.
  const int changes = kTempoEntries + 100;
  for (int format : {0, 1}) {
    SmfBuilder smf(format, 480);
    smf.Tempo(0, 480000);
    for (int i = 1; i < changes; ++i) smf.Tempo(10, i % 2 ? 960000 : 480000);
    // In its own track the note counts from tick 0, in the single track from the last tempo
    // change; both land on tick 10 * changes.
    if (format == 1) smf.Track().NoteOn(10 * changes, 1, 60, 100);
    else smf.NoteOn(10, 1, 60, 100);
    Load(smf.Bytes());
    // The surplus tempo events are left out of the list, but the note's time below still takes
    // them into account.
    EXPECT_EQ(TimesOf(0xFF, 0x51).size(), static_cast<size_t>(kTempoEntries)) << "format " << format;
    const std::vector<int32_t> note = TimesOf(kNoteOn);
    ASSERT_EQ(note.size(), 1u);
    EXPECT_EQ(note[0], 15 * changes) << "format " << format;
    EXPECT_NE(app().midi().BuildNotice().find("2048 tempo changes"), std::string::npos);
  }
}

TEST_F(EventListBuild, ThousandsOfTempoChangesInAConductorTrack) {
  // 3,000 tempo changes at uneven distances in their own track, notes in another; each note's
  // time is worked out here from the changes directly.
  constexpr int kTicksPerQuarter = 384;
  SmfBuilder smf(1, kTicksPerQuarter);
  std::vector<std::pair<int64_t, uint32_t>> changes;  // tick, us per quarter
  int64_t tick = 0;
  for (int i = 0; i < 3000; ++i) {
    // Distances run from 5 to 27 ticks and tempos from 300,000 to 999,999 us, so errors in single
    // stretches are unlikely to cancel out.
    const auto delta = static_cast<uint32_t>(i == 0 ? 0 : 5 + (i * 37) % 23);
    const auto tempo = static_cast<uint32_t>(300000 + (i * 7919) % 700000);
    tick += delta;
    smf.Tempo(delta, tempo);
    changes.push_back({tick, tempo});
  }
  smf.Track();
  std::vector<int64_t> noteTicks;
  for (int64_t t = 41; t < tick + 200; t += 41) {
    smf.NoteOn(41, 1, 60 + static_cast<int>(noteTicks.size() % 12), 100);
    noteTicks.push_back(t);
  }
  Load(smf.Bytes());
  // Adds up the stretches between changes, each at the tempo in force, then the rest up to the
  // note. A change on the note's own tick would add nothing, so the loop stops there.
  const auto direct = [&](int64_t at) {
    double ms = 0;
    int64_t from = 0;
    double msPerTick = 500.0 / kTicksPerQuarter;
    for (const auto& [changeTick, tempo] : changes) {
      if (changeTick >= at) break;
      ms += static_cast<double>(changeTick - from) * msPerTick;
      from = changeTick;
      msPerTick = tempo / 1000.0 / kTicksPerQuarter;
    }
    return ms + static_cast<double>(at - from) * msPerTick;
  };
  const std::vector<Row> notes = RowsOf(kNoteOn);
  ASSERT_EQ(notes.size(), noteTicks.size());
  // The list holds whole milliseconds, so a difference of up to 1 ms is allowed. The bound is the
  // same for the last note as for the first, so rounding must not pile up over the 3,000 changes.
  for (size_t n = 0; n < notes.size(); ++n)
    ASSERT_NEAR(notes[n].time, direct(noteTicks[n]), 1.0) << "note " << n << " at tick " << noteTicks[n];
}

TEST_F(EventListBuild, SongThatFitsLeavesNoNotice) {
  SmfBuilder big(1);
  for (int t = 0; t < 70; ++t) big.Track().NoteOn(10, 1, t, 100);
  Load(big.Bytes());
  // Without a notice from the first song, the last check would pass even if loading never cleared
  // an old one.
  ASSERT_FALSE(app().midi().BuildNotice().empty());
  Load(SmfBuilder(1).NoteOn(0, 1, 60, 1).Track().NoteOn(0, 2, 60, 1).Bytes());
  EXPECT_EQ(app().midi().BuildNotice(), "");
}
