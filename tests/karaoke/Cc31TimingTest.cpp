// Songs timed by controller 31: the colour marks and line marks while the song plays, and the
// bake that turns them into lyric events.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LyricSong.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "sequencer/EventList.h"
#include "support/Cc31Song.h"

using namespace std::string_literals;
using Cc31Timing = LyricSong;
using Baked = std::vector<std::pair<std::string, int>>;

namespace {

// Builds short songs with Cc31Song and checks what reaches the lyric model and the event list. A
// test either opens a built song's bytes through the fixture or fills the model, chord table and
// event list by hand. It then calls AdvanceLyricEvent or BakeLyricsIntoEvents and reads the same
// shared state back. The event list counts from 1, and the bake puts its results in the slots
// after Count. The wording of these lines fixes the mark values and texts expected below.
const std::vector<std::string> kLines{"LA DONNA E MOBILE", "QUAL PIUMA AL VENTO", "MUTA D'ACCENTO", "E DI PENSIERO",
                                      "SEMPRE UN AMABILE", "LEGGIADRO VISO", "IN PIANTO O IN RISO", "E MENZOGNERO"};
const std::string kLineMark = "\x00\x20\x24\x00\x08\xF7"s;

// The marks of the first line, sung in three parts with a chord among them; a colour mark on
// channel 2 in between.
Cc31Song FirstLineSung() {
  Cc31Song s(kLines);
  // Mark values count letters without spaces: 7 covers L, A, D, O, N, N, A and so reaches 8
  // characters of the line, "LA DONNA". 127 takes the whole line.
  s.Mark(1000, 2).Chord(1050, "Am").Mark(1100, 7).Mark(1150, 5, 2).Mark(1200, 127).LineMark(1300);
  return s;
}

}  // namespace

TEST_F(Cc31Timing, MarksColourTheLineAndLineMarksMoveOn) {
  Cc31Song song = FirstLineSung();
  song.LineMark(1500).Mark(1600, 4);
  Open(song.smf.Bytes());
  LyricModel& m = Lyrics();
  ASSERT_TRUE(m.Cc31TimingMode);
  ASSERT_TRUE(m.Cc31Seen127);
  ASSERT_EQ(Lines(2), (std::vector<std::string>{kLines[0], kLines[1]}));
  // With the flags at 0, a -1 found later in row 1 must come from the replay.
  m.RowRedraw.fill(0);
  struct State {
    int time;  // of the event just replayed
    int line;
    std::string sung;
    int coloured;
    std::string row0Sung, row1Whole, row1Sung;
    bool firstMark, row1Redraw;
  };
  const State states[] = {
      {1000, 0, "LA", 2, "LA", "", "", false, false},
      {1100, 0, "LA DONNA", 8, "LA DONNA", "", "", false, false},
      {1150, 0, "LA DONNA", 8, "LA DONNA", "", "", false, false},  // channel 2: nothing
      {1200, 0, kLines[0], 127, kLines[0], "", "", false, false},
      {1300, 0, kLines[0], 0, kLines[0], kLines[1], "", true, false},  // the first line mark
      {1500, 1, "", 0, kLines[0], kLines[1], "", true, true},
      {1600, 1, "QUAL", 4, kLines[0], kLines[1], "QUAL", true, true},
  };
  int next = 1;
  for (const State& s : states) {
    const int index = IndexAt(s.time);
    // `next` carries over from state to state, so an event is replayed once, in list order.
    for (; next <= index; ++next) Kar().AdvanceLyricEvent(next, 0);
    EXPECT_EQ(m.CurrentLine, s.line) << s.time;
    EXPECT_EQ(m.SungPart, s.sung) << s.time;
    EXPECT_EQ(m.ColouredCount, s.coloured) << s.time;
    EXPECT_EQ(m.RowText[0][kRowSung], s.row0Sung) << s.time;
    EXPECT_EQ(m.RowText[1][kRowWhole], s.row1Whole) << s.time;
    EXPECT_EQ(m.RowText[1][kRowSung], s.row1Sung) << s.time;
    EXPECT_EQ(m.FirstLineMark, s.firstMark) << s.time;
    EXPECT_EQ(m.RowRedraw[1] == -1, s.row1Redraw) << s.time;
  }
}

// A baked text holds just what its mark adds: "LA", " DONNA" and " E MOBILE" join up to the first
// line, and the mark on channel 2 adds nothing. Line marks alone bake a whole line each, after
// "\r".
TEST_F(Cc31Timing, TheBakeTurnsMarksAndChordsIntoLyricEvents) {
  struct Case {
    const char* name;
    bool wholeLineMarks;
    Cc31Song song;
    Baked baked;
  };
  Cc31Song lineMarksOnly(kLines);
  lineMarksOnly.LineMark(1000).LineMark(1100);
  const Case cases[] = {
      {"marks with value 127", true, FirstLineSung(),
       {{"LA", 1000}, {"%Am ", 1050}, {" DONNA", 1100}, {" E MOBILE", 1200}, {"\r", 1300}}},
      {"line marks alone", false, lineMarksOnly, {{"\r" + kLines[0], 1000}, {"\r" + kLines[1], 1100}}},
  };
  for (const Case& c : cases) {
    S().MLIVEPRY = !c.wholeLineMarks;  // without value 127 the lines count alone
    Open(c.song.smf.Bytes());
    ASSERT_TRUE(Lyrics().Cc31TimingMode) << c.name;
    EXPECT_TRUE(Kar().BakeLyricsIntoEvents()) << c.name;
    const MidiEventList& l = Events();
    Baked baked;
    for (int i = l.Count + 1; i <= l.Count + Lyrics().BakedEventCount; ++i) {
      EXPECT_EQ(l.Status[i], 0xFF) << c.name;
      EXPECT_EQ(l.Data1[i], 5) << c.name;
      baked.emplace_back(l.Text[i], l.Time[i]);
    }
    EXPECT_EQ(baked, c.baked) << c.name;
    for (const std::string& text : TextsOf(5)) EXPECT_EQ(text, "") << c.name << ": the loader's lines give way";
    // Baked events lie beyond Count, so this checks the order of the song's own events alone.
    for (int i = 2; i <= l.Count; ++i) ASSERT_LE(l.Time[i - 1], l.Time[i]) << c.name << " slot " << i;
  }
}

TEST_F(Cc31Timing, TheBakePutsEachChordAtTheFirstEventAtOrAfterIt) {
  LyricModel& m = Lyrics();
  m.Cc31TimingMode = true;
  MidiEventList& l = Events();
  l.Count = 3;
  const int times[] = {990, 1500, 1600};
  for (int i = 1; i <= 3; ++i) {
    l.Status[i] = 0x90;
    l.Time[i] = times[i - 1];
  }
  ChordTable& c = Chords();
  c.Count = 2;
  // A chord's name sits one slot after its time: Names[2] belongs to Times[1].
  c.Names[2] = "A";
  c.Times[1] = 1000;
  c.Names[3] = "B";
  c.Times[2] = 1020;
  c.Times[3] = kChordEndSentinel;
  EXPECT_TRUE(Kar().BakeLyricsIntoEvents());
  ASSERT_EQ(m.BakedEventCount, 2);
  // The event at 1500 is also the first after B's 1020, but it already carries A, so B moves on to
  // 1600.
  EXPECT_EQ((Baked{{l.Text[4], l.Time[4]}, {l.Text[5], l.Time[5]}}), (Baked{{"%A ", 1500}, {"%B ", 1600}}));
}

TEST_F(Cc31Timing, ABakeWithoutRoomForItsEventsSaysSo) {
  LyricModel& m = Lyrics();
  m.Cc31TimingMode = true;
  m.Cc31Seen127 = true;
  m.Lines[0] = kLines[0];
  // The end mark in the first slot means no chords, so the three marks are all there is to bake.
  Chords().Times[1] = kChordEndSentinel;
  MidiEventList& l = Events();
  l.Count = kMaxEvents - 1;  // one slot left
  for (int i = 1; i <= l.Count; ++i) l.Time[i] = i;
  const int values[] = {2, 7, 127};
  for (int k = 0; k < 3; ++k) {
    // The marks take the last three used slots, from kMaxEvents - 3, and times equal indexes. "LA"
    // therefore gets that time and the one free slot, and the other two texts are dropped.
    const int i = l.Count - 2 + k;
    l.Status[i] = 0xB0;
    l.Data1[i] = 31;
    l.Data2[i] = static_cast<uint8_t>(values[k]);
  }
  EXPECT_FALSE(Kar().BakeLyricsIntoEvents());
  EXPECT_EQ(m.BakedEventCount, 1);
  EXPECT_EQ(m.BakeDroppedCount, 2);
  EXPECT_EQ(l.Text[kMaxEvents], "LA");
  EXPECT_EQ(l.Time[kMaxEvents], kMaxEvents - 3);
}

TEST_F(Cc31Timing, EventIndexesOutsideTheListChangeNothing) {
  Open(FirstLineSung().smf.Bytes());
  // With chords on, the ChordPosition check below covers the chord side as well.
  Lyrics().HasChords = true;
  for (int index : {-1, kEventSlots, 1 << 30}) {
    Kar().AdvanceLyricEvent(index, 0);
    Kar().AdvanceLyricEvent(index, -1);
  }
  EXPECT_EQ(Lyrics().SungPart, "");
  EXPECT_EQ(Lyrics().CurrentLine, 0);
  EXPECT_EQ(Lyrics().ChordPosition, 0);
}
