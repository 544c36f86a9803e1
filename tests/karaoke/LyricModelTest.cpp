// The lyric model's resets, its line advance and the text helpers the engine shares.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "LyricSong.h"
#include "app/App.h"
#include "app/Utility.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "sequencer/BeatGrid.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"

using LyricModelOps = LyricSong;

// The character counts as a character and not as bytes: the two-byte ö is found once as Ö and once
// as ö, giving 2. A search text of two letters or of none is refused with an exception instead of
// a count.
TEST_F(LyricModelOps, CountCharCountsOneCharacterInAnyCase) {
  struct Case {
    const char* find;
    const char* text;
    int count;
  };
  const Case cases[] = {
      {" ", "three little words", 2}, {"a", "Banana AND", 4}, {"A", "banana", 3},
      {"\xC3\xB6", "\xC3\x96l und \xC3\xB6l", 2},  // ö in "Öl und öl"
      {"x", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KarEngine::CountChar(c.find, c.text), c.count) << c.find << " in " << c.text;
  for (const char* bad : {"ab", ""}) EXPECT_THROW(KarEngine::CountChar(bad, "abc"), std::invalid_argument) << bad;
}

// The flag chooses the unit as well as the format. With 0 the value is in seconds, so 125 gives
// 2:05; with -1 it is in milliseconds, so 125042 gives 2:05:042. Whole hours drop out: 3725
// seconds are 1 h 2 min 5 s and show as 2:05. The other flags tried, 1 and -2, give an empty text.
TEST_F(LyricModelOps, FormatTime) {
  struct Case {
    int64_t value;
    int16_t withMillis;
    const char* text;
  };
  const Case cases[] = {
      {125, 0, "2:05"}, {125042, -1, "2:05:042"}, {3725, 0, "2:05"}, {3725007, -1, "2:05:007"},
      {0, 0, "0:00"},   {59999, -1, "0:59:999"},  {125, 1, ""},      {125, -2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KarEngine::FormatTime(c.value, c.withMillis), c.text) << c.value;
}

TEST_F(LyricModelOps, StripAltColourMark) {
  struct Case {
    const char* text;
    const char* stripped;
    int altColour;
  };
  const Case cases[] = {{"&&line", "&line", 1}, {"line&", "line&", 0}, {"&", "", 1}, {"", "", 0}};
  for (const Case& c : cases) {
    // Starts from the opposite of the expected value, so the call has to write the flag both ways:
    // a text without a leading mark must clear it, not just leave it alone.
    Lyrics().AltColour = static_cast<uint8_t>(1 - c.altColour);
    EXPECT_EQ(Kar().StripAltColourMark(c.text), c.stripped) << c.text;
    EXPECT_EQ(Lyrics().AltColour, c.altColour) << c.text;
  }
}

TEST_F(LyricModelOps, NormalizeSyllableOutsideTheListChangesNothing) {
  Events().Text[1] = "a/b";
  // These are the nearest indexes on either side of the list. The valid call after them turns the
  // slash into a carriage return.
  for (int index : {-1, kEventSlots}) Kar().NormalizeSyllable(index);
  Kar().NormalizeSyllable(1);
  EXPECT_EQ(Events().Text[1], "a\rb");
}

TEST_F(LyricModelOps, LineMarksMoveOnFromTheSecondAndFlagTheRowToRedraw) {
  LyricModel& m = Lyrics();
  m.SungPart = "sung";
  Kar().NextLyricLine();
  EXPECT_EQ(m.CurrentLine, 0) << "the first mark";
  EXPECT_EQ(m.SungPart, "sung");
  EXPECT_TRUE(m.FirstLineMark);
  struct Step {
    int line;
    std::array<int16_t, 4> redraw;
  };
  const Step steps[] = {{1, {0, -1, 0, 0}}, {2, {0, 0, -1, 0}}, {3, {0, 0, 0, -1}}, {4, {-1, 0, 0, 0}}, {5, {0, -1, 0, 0}}};
  for (const Step& s : steps) {
    // Cleared before each advance, so a flag left by the previous line cannot pass for one set by
    // this call.
    m.RowRedraw.fill(0);
    Kar().NextLyricLine();
    EXPECT_EQ(m.CurrentLine, s.line);
    EXPECT_EQ(m.SungPart, "");
    EXPECT_EQ(m.RowRedraw, s.redraw) << "line " << s.line;
  }
}

TEST_F(LyricModelOps, ResetsEmptyRowsLinesChordsAndBeats) {
  LyricModel& m = Lyrics();
  m.CurrentLine = 9;
  for (auto& row : m.RowText) row = {"whole", "sung"};
  m.SungPart = "sung";
  m.Lines[0] = "line";
  m.Lines[4096] = "last";
  Kar().ClearLyricRows();
  EXPECT_EQ(m.CurrentLine, 0);
  EXPECT_EQ(m.SungPart, "");
  for (size_t row = 0; row < 4; ++row) EXPECT_EQ(m.RowText[row], (std::array<std::string, 2>{"", ""})) << row;
  EXPECT_EQ(m.Lines[0], "line") << "the rows only";

  Chords().Count = 1;
  Chords().Names[2] = "Am";
  Chords().Times[1] = 500;
  Chords().Lines[1] = 3;
  app().midi().beatGrid().Beat[7] = 3501;
  // Goes further than ClearLyricRows, which left Lines alone: the line texts go too, up to slot
  // 4096, together with the chord table and the beat grid.
  Kar().ResetLyrics();
  EXPECT_EQ(m.Lines[0], "");
  EXPECT_EQ(m.Lines[4096], "");
  EXPECT_EQ(Chords().Name(1), "");
  EXPECT_EQ(Chords().Time(1), 0);
  EXPECT_EQ(Chords().Lines[1], 0);
  EXPECT_EQ(Chords().Count, 0);
  EXPECT_EQ(app().midi().beatGrid().Beat[7], 0);
}

TEST_F(LyricModelOps, AverageCharWidthIsTheAlphabetsWidthOverItsLength) {
  const float width = Kar().AverageCharWidth();
  EXPECT_GT(width, 1.0f);
  // 53 is the length of the measured text: 26 capitals, 26 small letters and one space.
  // Multiplying the average back must give the width of the whole text.
  EXPECT_FLOAT_EQ(width * 53.0f,
                  static_cast<float>(Kar().LyricTextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ")))
      << "measured in the lyric font";
}
