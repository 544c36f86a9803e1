/*
 * Loads small MIDI files built in memory and checks what loading makes of their lyrics, texts,
 * M-Live SysEx messages, controller 31 and markers. A test changes any settings it needs before it
 * calls Load, then reads the results from the event list or from the app's lyric model, chord
 * table and song locators. Loads that stop at Stage::Built show the events in file order, with the
 * times of a file of several tracks still in ticks; the others show the list sorted and in
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LoadedSong.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

using namespace std::string_literals;

using KaraokeEvents = LoadedSong;

namespace {

// An M-Live SysEx after its F0: maker 00 20 24, one byte, the type, the text, then `tail`.
std::string MLive(uint8_t type, const std::string& text, const std::string& tail = "\xF7") {
  // The s suffix keeps the zero bytes: read as a plain C string, the header would end at its first
  // byte.
  return "\x00\x20\x24\x00"s + static_cast<char>(type) + text + tail;
}
std::string MLiveLine(const std::string& text) { return MLive(4, text); }
// A chord message carries a zero byte between the name and the closing F7; a lyric line has none.
std::string MLiveChord(const std::string& name) { return MLive(1, name, "\x00\xF7"s); }
const std::string kPageMarkData = "\x00\x20\x24\x00\x08\xF7"s;

}  // namespace

// A timed event gets its own time plus OFFSETKAR, but at least 1 and at least one more than the
// timed event before it. With -300, lyrics at 200 and 250 would land at -100 and -50, so they get
// 1 and 2, while those at 1000 and 1010 get 700 and 710.
TEST_F(KaraokeEvents, LyricTimesWithTheKaraokeOffset) {
  // One track with no tempo: 1 ms per tick, or 0.5 ms per tick where the case says so.
  struct Case {
    const char* name;
    int16_t offset;
    bool halfMs;
    std::function<void(SmfBuilder&)> events;
    std::vector<int32_t> times;  // of every event but the end event, in file order
  };
  // The builder calls take ticks since the event before. In the last case the lyrics at ticks 5
  // and 7 stand at 2.5 and 3.5 ms and become 2 and 4, but the note at tick 7 is expected at 3: it
  // is not rounded to even as the lyrics are.
  const Case cases[] = {
      {"two lyrics at once", 0, false, [](SmfBuilder& s) { s.Lyric(500, "a").Lyric(0, "b"); }, {500, 501}},
      {"a lyric at time 0", 0, false, [](SmfBuilder& s) { s.Lyric(0, "a").NoteOn(0, 1, 60, 1); }, {1, 0}},
      {"a later offset moves lyrics only", 100, false,
       [](SmfBuilder& s) { s.NoteOn(500, 1, 60, 1).Lyric(0, "a").Marker(0, "m"); }, {500, 600, 500}},
      {"an earlier offset never goes back past the previous lyric", -300, false,
       [](SmfBuilder& s) { s.Lyric(200, "a").Lyric(50, "b").Lyric(750, "c").Lyric(10, "d"); }, {1, 2, 700, 710}},
      {"texts and controller 31 on channel 1 are timed too", 50, false,
       [](SmfBuilder& s) { s.Text(100, "t").Controller(0, 1, 31, 1).Controller(0, 2, 31, 1).Controller(0, 1, 30, 1); },
       {150, 151, 100, 100}},
      {"an M-Live page mark is timed too", 20, false,
       [](SmfBuilder& s) { s.SysEx(100, kPageMarkData).SysEx(0, ByteString({0x7E, 0x7F, 0xF7})); }, {120, 100}},
      {"halves go to the even neighbour", 0, true,
       [](SmfBuilder& s) { s.Lyric(5, "a").Lyric(2, "b").NoteOn(0, 1, 60, 1); }, {2, 4, 3}},
  };
  for (const Case& c : cases) {
    app().settings().OFFSETKAR = c.offset;
    SmfBuilder smf(0, 500);
    if (c.halfMs) smf.Tempo(0, 250000);
    c.events(smf);
    Load(smf.Bytes(), Stage::Built);
    std::vector<int32_t> times;
    const int first = c.halfMs ? 2 : 1;  // after the tempo
    // Slot 1 is the first event, and slot Count holds the end event, so the loop stops before it.
    for (int s = first; s < list().Count; ++s) times.push_back(At(s).time);
    EXPECT_EQ(times, c.times) << c.name;
  }
}

TEST_F(KaraokeEvents, EachTrackTimesItsOwnLyrics) {
  SmfBuilder smf(1, 480);
  smf.Lyric(0, "a").Lyric(10, "b");
  smf.Track().Lyric(0, "c").Lyric(10, "d");
  Load(smf.Bytes(), Stage::Built);
  // The lyric at 0 moves to 1 on both tracks. If the second track went on from the first one's 10,
  // its "c" would get 11.
  EXPECT_EQ(TimesOf(0xFF, 5), (std::vector<int32_t>{1, 10, 1, 10})) << "ticks, before the conversion";
}

// Texts and lyrics of several tracks at one time: none of a later track comes before those of
// an earlier one.
TEST_F(KaraokeEvents, SimultaneousTextsOfSeveralTracksKeepTheTracksOrder) {
  SmfBuilder smf(1, 480);
  smf.Text(0, "@KMIDI KARAOKE FILE").Text(0, "@TTitle").NoteOn(0, 1, 60, 100);
  smf.Track().Text(0, "Words").Text(0, "by me").Lyric(0, "Hel");
  smf.Track().Lyric(0, "lo").Lyric(0, " you").Lyric(480, "/Next").Text(0, "later");
  Load(smf.Bytes());
  std::vector<std::string> texts;
  for (const Row& r : Rows())
    if (r.status == 0xFF && (r.data1 == 1 || r.data1 == 5)) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"@KMIDI KARAOKE FILE", "@TTitle", "Words", "by me", "Hel", "lo", " you",
                                             "/Next", "later"}));
  // 480 ticks at 480 to the quarter and the default 120 beats a minute make 500 ms; the lyrics
  // crowded together at time 0 do not push it later.
  EXPECT_EQ(TimesOf(0xFF, 5).back(), 500) << "a later lyric keeps its time";
  EXPECT_EQ(RowsOf(0x90).at(0).time, 0) << "other events keep their time";
}

// The same through a long song, thousands of syllables at as many times: two on the first
// track at each time (the second a tick later), one on the second track, which stays after
// both. Past fifty texts the second track keeps its syllables' events without their words.
TEST_F(KaraokeEvents, SimultaneousTextsKeepTheTracksOrderThroughALongSong) {
  constexpr int kTimes = 3000;
  SmfBuilder smf(1, 480);
  // "b" shares the tick of "a" and so is moved one tick on: for i = 1 they get 10 and 11. The
  // second track's "c" gets 10 as well, so sorting by time alone would put it before "b".
  for (int i = 0; i < kTimes; ++i) smf.Lyric(i == 0 ? 0 : 10, "a").Lyric(0, "b");
  smf.Track();
  for (int i = 0; i < kTimes; ++i) smf.Lyric(i == 0 ? 0 : 10, "c");
  Load(smf.Bytes());
  std::vector<std::string> texts;
  for (const Row& r : Rows())
    if (r.status == 0xFF && r.data1 == 5) texts.push_back(r.text);
  // This must stop the test on failure, because the slices below would run past the end of a
  // shorter list.
  ASSERT_EQ(texts.size(), size_t{3 * kTimes});
  for (int i = 0; i < kTimes; ++i) {
    const std::vector<std::string> atTime(texts.begin() + 3 * i, texts.begin() + 3 * i + 3);
    // The third text is empty from the first time on, since the first track alone has 6,000 lyrics
    // before the second track begins.
    ASSERT_EQ(atTime, (std::vector<std::string>{"a", "b", ""})) << "the syllables of time " << i;
  }
}

TEST_F(KaraokeEvents, Controller31At127IsNoted) {
  // Channel 2 goes first, so that its false result does not depend on a load clearing the flag
  // that channel 1 sets.
  for (int channel : {2, 1}) {
    Load(SmfBuilder(0).Controller(10, channel, 31, 127).Bytes());
    EXPECT_EQ(app().lyricModel().Cc31Seen127, channel == 1) << "channel " << channel;
  }
}

TEST_F(KaraokeEvents, MLiveLinesBecomeLyricLinesAndEvents) {
  SmfBuilder smf(0, 500);
  // Each message fills one slot, so slots 1 to 11 below follow the order of these calls.
  smf.SysEx(100, MLiveLine("Hello")).SysEx(100, MLiveLine("two\rparts")).SysEx(100, MLiveLine("line\nfeed"))
      .SysEx(100, MLiveLine("Caf\xE9"));
  // The type byte itself runs from 4 to 7 here, and all four types count as lyric lines. With the
  // four above they make eight lines with text.
  for (int i = 4; i < 8; ++i) smf.SysEx(100, MLive(static_cast<uint8_t>(i), "type " + std::to_string(i)));
  smf.SysEx(100, MLive(4, "")).SysEx(100, MLive(3, "not a line")).SysEx(100, ByteString({0x00, 0x20, 0x24, 0x00, 0x05}));
  Load(smf.Bytes());
  const LyricModel& lyrics = app().lyricModel();
  EXPECT_TRUE(lyrics.Cc31TimingMode);
  const std::vector<std::string> lines(lyrics.Lines.begin(), lyrics.Lines.begin() + 9);
  // Lines counts from 0 where the slots count from 1. Line breaks are dropped and the text becomes
  // UTF-8, so the byte E9 turns into C3 A9.
  EXPECT_EQ(lines, (std::vector<std::string>{"Hello", "twoparts", "linefeed", "Caf\xC3\xA9", "type 4", "type 5", "type 6",
                                             "type 7", ""}));
  EXPECT_EQ(At(1), (EventRow{100, 0xFF, 5, 0, "\rHello"}));
  // The text still reaches Lines as "twoparts"; only the event is left unchanged. A line feed does
  // not have this effect, as the next slot shows.
  EXPECT_EQ(At(2), (EventRow{200, 0xF0, 0, 0, "\xF0"s + MLiveLine("two\rparts")})) << "a line with a CR stays SysEx";
  EXPECT_EQ(At(3), (EventRow{300, 0xFF, 5, 0, "\rlinefeed"}));
  EXPECT_EQ(At(4).text, "\rCaf\xE9") << "the event keeps the file's bytes";
  EXPECT_EQ(At(9).status, 0xF0) << "an empty line";
  EXPECT_EQ(At(10).status, 0xF0) << "another type";
  EXPECT_EQ(At(11).status, 0xF0) << "too short for a line";
}

TEST_F(KaraokeEvents, MLiveDecidesTheCc31TimingMode) {
  struct Case {
    bool priority;  // "MLIVEPRY"
    int lines, chords;
    bool cc31At127;
    bool timingMode;
  };
  // The mode needs eight lines or eight chords; seven lines alone are too few. Without the
  // priority setting it also needs controller 31 at 127, which is not enough by itself in either
  // case.
  const Case cases[] = {
      {true, 8, 0, false, true},  {true, 7, 0, false, false}, {true, 7, 8, false, true}, {true, 0, 0, true, false},
      {false, 8, 0, false, false}, {false, 8, 0, true, true},  {false, 7, 8, true, false}, {false, 7, 0, true, false},
  };
  for (const Case& c : cases) {
    app().settings().MLIVEPRY = c.priority;
    SmfBuilder smf(0);
    for (int i = 0; i < c.lines; ++i) smf.SysEx(10, MLiveLine("line " + std::to_string(i)));
    for (int i = 0; i < c.chords; ++i) smf.SysEx(10, MLiveChord("C"));
    if (c.cc31At127) smf.Controller(10, 1, 31, 127);
    Load(smf.Bytes());
    const LyricModel& lyrics = app().lyricModel();
    const std::string name = "priority " + std::to_string(c.priority) + ", " + std::to_string(c.lines) + " lines, " +
                             std::to_string(c.chords) + " chords, cc31 " + std::to_string(c.cc31At127);
    EXPECT_EQ(lyrics.Cc31TimingMode, c.timingMode) << name;
    EXPECT_EQ(lyrics.Lines[0].empty(), !c.timingMode || c.lines == 0) << name << ": lines erased with the mode";
  }
}

TEST_F(KaraokeEvents, MLiveChords) {
  // One track at 0.5 ms per tick, with an offset of 10 ms.
  app().settings().OFFSETKAR = 10;
  SmfBuilder smf(0, 480);
  // The chords stand at ticks 5, 9 and 13, which are 2.5, 4.5 and 6.5 ms. With the offset they
  // come to 12.5, 14.5 and 16.5, and so to 12, 14 and 16.
  smf.Tempo(0, 240000).SysEx(5, MLiveChord("Am")).SysEx(2, kPageMarkData).SysEx(2, MLiveChord("G7"))
      .SysEx(2, kPageMarkData).SysEx(2, MLiveChord("C")).SysEx(2, MLive(1, ""));
  Load(smf.Bytes());
  const ChordTable& chords = app().chordTable();
  ASSERT_EQ(chords.Count, 3) << "a chord message too short for a name is none";
  // Names runs one index ahead of Times and Lines: the first chord has its name at 2 but its time
  // and line at 1.
  EXPECT_EQ((std::vector<std::string>(chords.Names.begin() + 2, chords.Names.begin() + 5)),
            (std::vector<std::string>{"Am", "G7", "C"}));
  EXPECT_EQ((std::vector<int32_t>(chords.Times.begin() + 1, chords.Times.begin() + 5)),
            (std::vector<int32_t>{12, 14, 16, kChordEndSentinel}))
      << "2.5 + 10 and 4.5 + 10 go to the even neighbour";
  EXPECT_EQ((std::vector<int32_t>(chords.Lines.begin() + 1, chords.Lines.begin() + 4)), (std::vector<int32_t>{0, 0, 1}));
  EXPECT_TRUE(app().lyricModel().HasChords);
}

TEST_F(KaraokeEvents, ChordTimesOfSeveralTracksBecomeMilliseconds) {
  SmfBuilder smf(1, 480);
  smf.Bpm(0, 120).Bpm(960, 60);
  smf.Track().SysEx(480, MLiveChord("D")).SysEx(960, MLiveChord("E"));
  Load(smf.Bytes());
  const ChordTable& chords = app().chordTable();
  ASSERT_EQ(chords.Count, 2);
  EXPECT_EQ(chords.Times[1], 500);
  // "E" is at tick 1440: 960 ticks at 120 beats a minute take 1000 ms, and the other 480 at 60
  // take 1000 more.
  EXPECT_EQ(chords.Times[2], 2000);
  EXPECT_EQ(chords.Times[3], kChordEndSentinel);
}

TEST_F(KaraokeEvents, MarkersBecomeLocators) {
  SmfBuilder smf(0, 500);
  smf.Marker(0, "Intro").Marker(100, "A rather long verse name").Marker(100, "Caf\xE9");
  for (int i = 4; i <= 11; ++i) smf.Marker(100, std::to_string(i).insert(0, 1, 'M'));
  Load(smf.Bytes());
  const SongLocators& loc = app().songLocators();
  EXPECT_EQ(loc.Slots[1].Position, 1) << "a marker at 0 gets 1: 0 is an empty slot";
  EXPECT_EQ(loc.Slots[1].Label, "Intro");
  EXPECT_EQ(loc.Slots[2].Position, 100);
  // The label is cut to 16 characters.
  EXPECT_EQ(loc.Slots[2].Label, "A rather long ve");
  EXPECT_EQ(loc.Slots[3].Label, "Caf\xC3\xA9");
  // Markers follow 100 ms apart from 0, so the tenth is at 900.
  EXPECT_EQ(loc.Slots[10].Position, 900);
  EXPECT_EQ(loc.Slots[10].Label, "M10");
  EXPECT_EQ(loc.Slots[11].Position, 0) << "the 11th marker makes no locator";
  EXPECT_EQ(loc.Slots[11].Label, "");
}

TEST_F(KaraokeEvents, MarkersMakeNoLocatorsForStoredLocatorsOrACompanionFile) {
  for (int which = 0; which < 2; ++which) {
    app().songLocators() = SongLocators();
    app().songLocators().StoredLocators = which == 0;
    app().playState().CompanionMidi.Set(which == 1);
    // The stored locator goes in after the reset above, which would wipe it. It must outlive the
    // load, and slot 2 must stay empty.
    app().songLocators().Slots[1] = {4321, "stored"};
    Load(SmfBuilder(0).Marker(100, "Verse").Marker(100, "Chorus").Bytes());
    EXPECT_EQ(app().songLocators().Slots[1].Position, 4321) << which;
    EXPECT_EQ(app().songLocators().Slots[2].Position, 0) << which;
  }
}

TEST_F(KaraokeEvents, MarkersOfSeveralTracksBecomeMilliseconds) {
  SmfBuilder smf(1, 480);
  smf.Bpm(0, 120).Bpm(960, 60).Marker(480, "late");
  smf.Track().Marker(0, "start").Marker(480, "half").Track().NoteOn(2000, 1, 60, 1);
  Load(smf.Bytes());
  const SongLocators& loc = app().songLocators();
  // Slots are filled in track order, not by time: "late" at 2000 ms comes from the first track and
  // so stands before "start" and "half".
  EXPECT_EQ(loc.Slots[1].Label, "late");
  EXPECT_EQ(loc.Slots[1].Position, 2000);
  EXPECT_EQ(loc.Slots[2].Position, 1);
  EXPECT_EQ(loc.Slots[3].Position, 500);
}
