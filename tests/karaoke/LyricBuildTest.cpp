// Lines and chords built from a loaded song's lyric and text events, and the display state
// that replaying its events gives.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "LyricSong.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "sequencer/EventList.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

using LyricBuild = LyricSong;
using Strings = std::vector<std::string>;

namespace {

// One track at 500 ticks per quarter without a tempo: a tick is a millisecond.
SmfBuilder MsSong() { return SmfBuilder(0, 500); }

// A karaoke file as they come: headers and syllables in text events ("\" a paragraph, "/" a
// line), chords as "%" lyric events, one line long enough to wrap. Event k falls at k * 100 ms.
std::string LittleStar() {
  // Each delta is 100 ticks, so the position in this chain gives an event's number and time: "%C"
  // is event 3 at 300 ms, "%G7" event 9 at 900 ms, "all" event 18 at 1800 ms. Inserting an event
  // shifts the indices and chord times that the tests below spell out.
  SmfBuilder s = MsSong();
  s.Text(100, "@KMIDI KARAOKE FILE").Text(100, "@TLittle star").Lyric(100, "%C");
  s.Text(100, "\\Twin").Text(100, "kle").Text(100, " star").Text(100, "/How").Text(100, " I").Lyric(100, "%G7");
  // "der/" carries its mark at the end, so the break comes after the syllable. The long chunk is
  // 38 characters; "mond" has no space at either end and still joins it, and " in" is the first
  // syllable where the line can wrap.
  s.Text(100, " won").Text(100, "der/").Text(100, "Up above the world so high, like a dia").Text(100, "mond");
  s.Text(100, " in").Text(100, " the sky").Text(100, "/Twin").Text(100, "kle\n").Text(100, "all");
  return s.Bytes();
}

const Strings kLittleStarLines{"",         "Twinkle star", "How I wonder", "Up above the world so high, like a diamond",
                               " in the sky", "Twinkle",   "all",          ""};

}  // namespace

TEST_F(LyricBuild, AKaraokeFileGivesLinesChordsAndRewrittenTexts) {
  Open(LittleStar());
  EXPECT_EQ(Lines(8), kLittleStarLines);
  EXPECT_TRUE(Lyrics().LyricsFromTextEvents);
  EXPECT_TRUE(Lyrics().HasChords);
  EXPECT_EQ(ChordList(), (std::vector<std::pair<std::string, int>>{{"C", 300}, {"G7", 900}}));
  // Chords count from 1, so with two of them index 3 is the first past the end and must read as
  // the sentinel.
  EXPECT_EQ(Chords().Time(3), kChordEndSentinel);
  EXPECT_EQ(Chords().Lines[1], 0);
  EXPECT_EQ(Chords().Lines[2], 2) << "the line the text events had reached";
  // Type 1 is the text meta event, type 5 the lyric one. The marks are rewritten to CR in the
  // events themselves, and the wrap before " in" is written there too, so a replay can break at
  // the same places without measuring again.
  EXPECT_EQ(TextsOf(1), (Strings{"@KMIDI KARAOKE FILE", "@TLittle star", "\rTwin", "kle", " star", "\rHow", " I", " won",
                                 "der\r", "Up above the world so high, like a dia", "mond", "\r in\r", " the sky",
                                 "\rTwin", "kle\r", "all"}));
  EXPECT_EQ(TextsOf(5), (Strings{"%C", "%G7"}));
}

// Line n is shown in row n % 4, so four rows hold the current line, the one coming up and older
// ones. The table below stops at the events where a row changes hands or a break behaves
// differently.
TEST_F(LyricBuild, ReplayingTheEventsColoursLineAfterLine) {
  Open(LittleStar());
  LyricModel& m = Lyrics();
  // Cleared so that a -1 further down can only come from the replay. Nothing resets the marks
  // between states, so they pile up.
  m.RowRedraw.fill(0);
  const std::string up = kLittleStarLines[3];
  struct State {
    int index;  // the event just replayed
    int line;
    std::string sung;
    std::array<std::string, 4> whole, rowSung;
    std::array<int16_t, 4> redraw;
    int chord;
  };
  const State states[] = {
      {2, 0, "", {"", "Twinkle star", "", ""}, {"", "", "", ""}, {0, 0, 0, 0}, 0},
      {4, 1, "Twin", {"", "Twinkle star", "How I wonder", ""}, {"", "Twin", "", ""}, {0, -1, 0, 0}, 1},
      {9, 2, "How I", {"", "Twinkle star", "How I wonder", up}, {"", "Twinkle star", "How I", ""}, {0, -1, -1, 0}, 1},
      {11, 3, "", {"", "Twinkle star", "How I wonder", up}, {"", "Twinkle star", "How I wonder", ""}, {0, -1, -1, -1}, 2},
      {13, 3, up, {" in the sky", "Twinkle star", "How I wonder", up}, {"", "Twinkle star", "How I wonder", up},
       {0, -1, -1, -1}, 2},
      {14, 4, " in", {" in the sky", "Twinkle", "How I wonder", up}, {" in", "", "How I wonder", up}, {-1, -1, -1, -1}, 2},
      {17, 6, "", {" in the sky", "Twinkle", "all", up}, {" in the sky", "Twinkle", "", up}, {-1, -1, -1, -1}, 2},
      {18, 6, "all", {" in the sky", "Twinkle", "all", ""}, {" in the sky", "Twinkle", "all", ""}, {-1, -1, -1, -1}, 2},
  };
  // Events count from 1, and each state carries on from the one before instead of starting over,
  // so the states must stay in rising order of index.
  int next = 1;
  for (const State& s : states) {
    for (; next <= s.index; ++next) Kar().AdvanceLyricEvent(next, 0);
    // Ties the index to the event meant by the table; if the numbering were off, the checks that
    // follow would compare the wrong moments.
    ASSERT_EQ(Events().Time[s.index], s.index * 100) << "event " << s.index;
    EXPECT_EQ(m.CurrentLine, s.line) << "event " << s.index;
    EXPECT_EQ(m.SungPart, s.sung) << "event " << s.index;
    for (size_t row = 0; row < 4; ++row) {
      EXPECT_EQ(m.RowText[row][kRowWhole], s.whole[row]) << "event " << s.index << ", row " << row;
      EXPECT_EQ(m.RowText[row][kRowSung], s.rowSung[row]) << "event " << s.index << ", row " << row;
    }
    EXPECT_EQ(m.RowRedraw, s.redraw) << "event " << s.index;
    EXPECT_EQ(m.ChordPosition, s.chord) << "event " << s.index;
  }
}

// The length that matters is that of the line before the syllable is added: 35 characters take "
// next" and grow to 40 without a break, while 36 force one.
TEST_F(LyricBuild, ALongLineBreaksAtASyllableWithASpaceAtOneEnd) {
  // A first line of `first`, then the syllable, then "end", all lyric events; six short lines
  // more keep the build on the lyric events.
  const std::string e = "\xC3\xA9";  // é
  // Each é is two bytes in UTF-8, so 35 of them are 70 bytes. Counting bytes instead of characters
  // would wrap this line.
  std::string accented35, accented36;
  for (int i = 0; i < 35; ++i) accented35 += e;
  accented36 = accented35 + e;
  const std::string ascii36 = "abcdefghijklmnopqrstuvwxyz0123456789";
  struct Case {
    const char* name;
    std::string first, syllable;
    std::string text;    // the syllable's event text after the build
    Strings lines;       // lines 0 and 1 (the first short line, when nothing wrapped)
  };
  // A wrap before the syllable still leaves a CR at both ends of its text, yet "end" joins the
  // same line: only the first CR breaks. In the Windows-1252 case the single bytes come out as
  // UTF-8, hence the expected line is the same as for the two-byte letters.
  const Case cases[] = {
      {"a leading space starts a line", ascii36, " next", "\r next\r", {ascii36, " nextend"}},
      {"a trailing space ends the line", ascii36, "last ", "last \r", {ascii36 + "last ", "end"}},
      {"no space at either end", ascii36, "mid", "mid", {ascii36 + "midend", "short"}},
      {"35 characters are not too long", ascii36.substr(0, 35), " next", " next", {ascii36.substr(0, 35) + " nextend", "short"}},
      {"35 accented letters are 35 characters", accented35, " next", " next", {accented35 + " nextend", "short"}},
      {"36 accented letters are too long", accented36, " next", "\r next\r", {accented36, " nextend"}},
      {"Windows-1252 letters count once", std::string(36, '\xE9'), " next", "\r next\r", {accented36, " nextend"}},
  };
  for (const Case& c : cases) {
    SmfBuilder s = MsSong();
    s.Lyric(10, c.first).Lyric(10, c.syllable).Lyric(10, "end");
    // Six lines are enough for the lyric events to be kept; with too few, the build would turn to
    // the text events and the flag checked below would no longer be false.
    for (int i = 0; i < 6; ++i) s.Lyric(10, "\rshort");
    Open(s.Bytes());
    EXPECT_EQ(TextsOf(5)[1], c.text) << c.name;
    EXPECT_EQ(Lines(2), c.lines) << c.name;
    EXPECT_FALSE(Lyrics().LyricsFromTextEvents) << c.name;
  }
}

TEST_F(LyricBuild, LineBreakMarksOfLyricEvents) {
  // The explicit length 5 keeps the NUL inside "ni\0ne"; built from the bare literal, the string
  // would end after "ni" and the removal of the NUL would go untested.
  SmfBuilder s = MsSong();
  s.Lyric(10, "zero").Lyric(10, "\n").Lyric(10, "One\ttwo").Lyric(10, "/three").Lyric(10, "\\four")
      .Lyric(10, "five|six").Lyric(10, "<seven").Lyric(10, "eight>").Lyric(10, std::string("ni\0ne", 5))
      .Lyric(10, "\nten").Lyric(10, "%Am\r\n").Lyric(10, "@eleven");
  Open(s.Bytes());
  EXPECT_EQ(TextsOf(5), (Strings{"zero", "\r", "One two", "\rthree", "\rfour", "five\rsix", "\rseven", "eight\r",
                                 "nine", "\rten", "%Am\r\n", "@eleven"}));
  EXPECT_EQ(Lines(9), (Strings{"zero", "One two", "three", "fourfivesix", "", "seveneight", "nine", "ten@eleven", ""}))
      << "the first CR of a syllable counts, later ones do not";
  EXPECT_FALSE(Lyrics().LyricsFromTextEvents);
  EXPECT_EQ(ChordList(), (std::vector<std::pair<std::string, int>>{{"Am", 110}})) << "CR and LF leave the name";
  EXPECT_TRUE(Lyrics().HasChords);
}

// Many files end each line with a lyric event of its own that holds only the line end.
TEST_F(LyricBuild, ALineEndInItsOwnEventEndsTheLineThere) {
  const std::vector<Strings> verses{
      {"Twin", "kle", " twin", "kle", " lit", "tle", " star"}, {"How", " I", " won", "der", " what", " you", " are"},
      {"Up", " a", "bove", " the", " world", " so", " high"},   {"Like", " a", " dia", "mond", " in", " the", " sky"},
      {"Twin", "kle", " twin", "kle", " lit", "tle", " star"}, {"How", " I", " won", "der", " what", " you", " are"}};
  Strings lines;
  for (const Strings& verse : verses) {
    lines.emplace_back();
    for (const std::string& syllable : verse) lines.back() += syllable;
  }
  // The sixth line end moves on once more, to a line that gets no text.
  lines.emplace_back();
  struct Case {
    const char* name;
    std::string end;
    std::string rewritten;  // the line end's event text after the build
  };
  // CR LF turns into two CRs, one for each character, but counts as one break, so no empty line
  // appears between the verses.
  const Case cases[] = {{"a line feed", "\n", "\r"}, {"a carriage return", "\r", "\r"}, {"CR LF", "\r\n", "\r\r"}};
  for (const Case& c : cases) {
    SmfBuilder s = MsSong();
    for (const Strings& verse : verses) {
      for (const std::string& syllable : verse) s.Lyric(100, syllable);
      s.Lyric(100, c.end);
    }
    Open(s.Bytes());
    EXPECT_EQ(Lines(7), lines) << c.name;
    EXPECT_FALSE(Lyrics().LyricsFromTextEvents) << c.name;
    // Seven syllables come first, so the line end is event 8 at 800 ms.
    const int firstEnd = static_cast<int>(verses[0].size()) + 1;
    ASSERT_EQ(Events().Time[firstEnd], firstEnd * 100) << c.name;
    EXPECT_EQ(Events().Text[firstEnd], c.rewritten) << c.name;

    LyricModel& m = Lyrics();
    m.RowRedraw.fill(0);
    for (int i = 1; i < firstEnd; ++i) Kar().AdvanceLyricEvent(i, 0);
    EXPECT_EQ(m.CurrentLine, 0) << c.name;
    EXPECT_EQ(m.SungPart, lines[0]) << c.name;
    Kar().AdvanceLyricEvent(firstEnd, 0);
    EXPECT_EQ(m.CurrentLine, 1) << c.name << ": the line end moves on";
    EXPECT_EQ(m.SungPart, "") << c.name;
    EXPECT_EQ(m.RowRedraw[1], -1) << c.name;
    EXPECT_EQ(m.RowText[0][kRowSung], lines[0]) << c.name;
    EXPECT_EQ(m.RowText[2][kRowWhole], lines[2]) << c.name;
    Kar().AdvanceLyricEvent(firstEnd + 1, 0);
    EXPECT_EQ(m.SungPart, "How") << c.name;
    // The replay has to end on the same line as the build, 6, or colouring would drift away from
    // the text shown.
    for (int i = firstEnd + 2; i <= Events().Count; ++i) Kar().AdvanceLyricEvent(i, 0);
    EXPECT_EQ(m.CurrentLine, 6) << c.name << ": one line on for each line the build made";
  }
}

// The text events are tried for lines when the lyric events give too few; when they give too
// few as well, whichever events were sung go on colouring.
TEST_F(LyricBuild, TooFewLinesFromTextEventsAsWellLeaveTheSungEventsColouring) {
  struct Case {
    const char* name;
    std::function<void(SmfBuilder&)> events;  // each falls 10 ms after the one before
    bool fromTextEvents;
  };
  const Case cases[] = {
      {"lyric events with a header",
       [](SmfBuilder& s) {
         s.Text(10, "@TShort song").Lyric(10, "Hel").Lyric(10, "lo").Lyric(10, "/world").Lyric(10, "/bye");
       },
       false},
      {"lyric events alone",
       [](SmfBuilder& s) { s.Lyric(10, "Hel").Lyric(10, "lo").Lyric(10, "/world").Lyric(10, "/bye"); }, false},
      {"text events only",
       [](SmfBuilder& s) {
         s.Text(10, "@TShort song").Text(10, "Hel").Text(10, "lo").Text(10, "/world").Text(10, "/bye");
       },
       true},
  };
  for (const Case& c : cases) {
    // The song before leaves the flag true, so a false afterwards shows that the new build decided
    // it and did not inherit it.
    Open(LittleStar());
    ASSERT_TRUE(Lyrics().LyricsFromTextEvents) << "the song before";
    SmfBuilder s = MsSong();
    c.events(s);
    Open(s.Bytes());
    ASSERT_EQ(Lines(4), (Strings{"Hello", "world", "bye", ""})) << c.name;
    LyricModel& m = Lyrics();
    EXPECT_EQ(m.LyricsFromTextEvents, c.fromTextEvents) << c.name;
    // Headers and events of the kind not sung are replayed too; they must not move the line or add
    // to the sung part.
    for (int i = 1; i <= Events().Count; ++i) Kar().AdvanceLyricEvent(i, 0);
    EXPECT_EQ(m.CurrentLine, 2) << c.name;
    EXPECT_EQ(m.SungPart, "bye") << c.name;
    EXPECT_EQ(m.RowText[0][kRowSung], "Hello") << c.name;
    EXPECT_EQ(m.RowText[1][kRowSung], "world") << c.name;
  }
}

// A title on one track and the lyrics on another, both from the song's very start.
TEST_F(LyricBuild, TextsOfSeveralTracksAtOneTimeStayInTrackOrder) {
  SmfBuilder s(1, 480);
  // These three and the first four syllables of the second track share time 0. Only a stable order
  // by track keeps them apart; any mixing would join syllables to the title lines.
  s.Text(0, "@KMIDI KARAOKE FILE").Text(0, "Little star").Text(0, "/Jane Taylor");
  s.Track().Text(0, "\\Twin").Text(0, "kle").Text(0, " twin").Text(0, "kle").Text(240, " lit").Text(240, "tle")
      .Text(240, " star");
  for (const char* line : {"/How I wonder", "/what you are", "/Up above the world", "/so high"}) s.Text(240, line);
  Open(s.Bytes(), "two tracks.kar");
  EXPECT_EQ(TextsOf(1), (Strings{"@KMIDI KARAOKE FILE", "Little star", "\rJane Taylor", "\rTwin", "kle", " twin", "kle",
                                 " lit", "tle", " star", "\rHow I wonder", "\rwhat you are", "\rUp above the world",
                                 "\rso high"}));
  EXPECT_EQ(Lines(8), (Strings{"Little star", "Jane Taylor", "Twinkle twinkle little star", "How I wonder",
                               "what you are", "Up above the world", "so high", ""}));
  EXPECT_TRUE(Lyrics().LyricsFromTextEvents);
}

TEST_F(LyricBuild, TextEventsAreAppendedToTooFewLyricLines) {
  SmfBuilder s = MsSong();
  s.Lyric(10, "l0").Lyric(10, "/l1").Lyric(10, "/l2").Lyric(10, "/l3");
  s.Text(10, "@Theader").Text(10, "t0");
  for (int i = 1; i < 50; ++i) s.Text(10, "/t" + std::to_string(i));
  Open(s.Bytes());
  EXPECT_EQ(Lines(6), (Strings{"l0t0", "l1t1", "l2t2", "l3t3", "t4", "t5"}));
  EXPECT_EQ(Lyrics().Lines[49], "t49");
  EXPECT_EQ(Lyrics().Lines[50], "");
  EXPECT_TRUE(Lyrics().LyricsFromTextEvents);
  EXPECT_FALSE(Lyrics().HasChords);
  EXPECT_EQ(Chords().Count, 0);
  EXPECT_EQ(Chords().Time(1), kChordEndSentinel);
}

TEST_F(LyricBuild, ChordsFromTextEventsWithTheSettingOn) {
  struct Case {
    const char* name;
    Strings texts;
    bool hasChords;
  };
  // HasChords skips the leading "@" entries and then looks for a name among the next five. In the
  // last case the five empty texts use up that window and "D" is the sixth. Headers and empty
  // texts still count as chords, so Count equals the number of texts.
  const Case cases[] = {
      {"a header alone", {"@Title"}, false},
      {"a header and a chord", {"@Title", "Am"}, true},
      {"headers before the chords do not hide them", {"@1", "@2", "@3", "@4", "@5", "@6", "D"}, true},
      {"only the first five chords after the headers count", {"@1", "", "", "", "", "", "D"}, false},
  };
  for (const Case& c : cases) {
    S().ChrdGemFrmt = true;
    SmfBuilder s = MsSong();
    // Six lyric lines, so the build has no need to take lines from the text events, which serve as
    // chords here.
    s.Lyric(10, "a");
    for (const char* l : {"/b", "/c", "/d", "/e", "/f"}) s.Lyric(10, l);
    for (const std::string& t : c.texts) s.Text(10, t);
    Open(s.Bytes());
    EXPECT_EQ(Chords().Count, static_cast<int>(c.texts.size())) << c.name;
    EXPECT_EQ(Chords().Name(1), c.texts[0]) << c.name;
    EXPECT_EQ(Lyrics().HasChords, c.hasChords) << c.name;
    EXPECT_EQ(Lines(6), (Strings{"a", "b", "c", "d", "e", "f"})) << c.name << ": texts are chords, not lines";
  }
}

// The demo song as shipped: six "@" headers in text events, then its chords as "%" lyric
// events. With the setting on the headers are chords 1 to 6 and the song's own follow them.
TEST_F(LyricBuild, TheDemoStarsChordsCountBehindItsHeaders) {
  S().ChrdGemFrmt = true;
  Open(ReadFileBytes(home() + "/demosongs/Twinkle Twinkle Little Star.kar"), "Twinkle Twinkle Little Star.kar");
  EXPECT_TRUE(Lyrics().HasChords);
  // This has to stop the test on failure, because the iterators below reach twelve entries into
  // the list.
  ASSERT_EQ(Chords().Count, 6 + 22);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(Chords().Name(j).substr(0, 1), "@") << "chord " << j;
  const std::vector<std::pair<std::string, int>> chords = ChordList();
  // The list counts from 0 and chords from 1, so begin() + 6 is chord 7, the first behind the
  // headers.
  EXPECT_EQ(std::vector(chords.begin() + 6, chords.begin() + 12),
            (std::vector<std::pair<std::string, int>>{{"C", 1200}, {"F", 3600}, {"C", 4800}, {"F", 6000}, {"C", 7200},
                                                      {"G7", 8400}}));
}

TEST_F(LyricBuild, OnlyTheFirst4000ChordsStay) {
  SmfBuilder s = MsSong();
  for (const char* l : {"a", "/b", "/c", "/d", "/e", "/f"}) s.Lyric(1, l);
  // The six syllables take 1 to 6 ms, so chord i falls at 6 + i ms: the last one kept, 4000, is at
  // 4006, and number 4001 is dropped.
  for (int i = 1; i <= 4001; ++i) s.Lyric(1, "%C" + std::to_string(i));
  Open(s.Bytes());
  EXPECT_EQ(Chords().Count, 4000);
  EXPECT_EQ(Chords().Name(4000), "C4000");
  EXPECT_EQ(Chords().Time(4000), 4006);
  EXPECT_EQ(Chords().Time(4001), kChordEndSentinel);
}

TEST_F(LyricBuild, ASongLongerThanTheLineTableKeepsItsFirstLines) {
  SmfBuilder s = MsSong();
  for (int i = 0; i < 5000; ++i) s.Lyric(1, "\r" + std::to_string(i));
  Open(s.Bytes());
  EXPECT_EQ(Lyrics().Lines[1], "0");
  EXPECT_EQ(Lyrics().Lines[4096], "4095");
  for (int i = 1; i <= Events().Count; ++i) Kar().AdvanceLyricEvent(i, 0);
  // The current line goes on counting beyond the table, one for each of the 5000 breaks, so it may
  // not be used as a plain index into Lines; Line() copes with it.
  EXPECT_EQ(Lyrics().CurrentLine, 5000);
  EXPECT_EQ(Lyrics().Line(5000), "") << "a line past the end reads as empty";
}

TEST_F(LyricBuild, ReplayingLyricEventsBreaksWhereTheBuildBroke) {
  SmfBuilder s = MsSong();
  s.Lyric(10, "Hel").Lyric(10, "lo ").Text(10, "text").Lyric(10, "%Am").Lyric(10, "world").Lyric(10, "\\Next")
      .Lyric(10, "@at/").Lyric(10, "c").Lyric(10, "/d").Lyric(10, "/e").Lyric(10, "/f");
  Open(s.Bytes());
  LyricModel& m = Lyrics();
  ASSERT_EQ(Lines(3), (Strings{"Hello world", "Next@at", "c"}));
  ASSERT_FALSE(m.LyricsFromTextEvents);
  m.RowRedraw.fill(0);
  struct State {
    int index;  // event `index` falls at index * 10 ms
    int line;
    std::string sung, nextRowWhole;
    std::array<int16_t, 4> redraw;
    int chord;
  };
  const State states[] = {
      {1, 0, "Hel", "Next@at", {0, 0, 0, 0}, 0},
      {3, 0, "Hello ", "Next@at", {0, 0, 0, 0}, 0},  // a text event: nothing
      {4, 0, "Hello ", "Next@at", {0, 0, 0, 0}, 0},  // a chord: the rows only
      {5, 0, "Hello world", "Next@at", {0, 0, 0, 0}, 1},
      {6, 1, "Next", "c", {0, -1, 0, 0}, 1},         // a leading CR: the line first
      {7, 2, "", "", {0, -1, -1, 0}, 1},             // a trailing CR: the line after
      {8, 2, "c", "d", {0, -1, -1, 0}, 1},
  };
  int next = 1;
  for (const State& st : states) {
    for (; next <= st.index; ++next) Kar().AdvanceLyricEvent(next, 0);
    ASSERT_EQ(Events().Time[st.index], st.index * 10);
    EXPECT_EQ(m.CurrentLine, st.line) << "event " << st.index;
    EXPECT_EQ(m.SungPart, st.sung) << "event " << st.index;
    // The sung part is kept twice, in SungPart and in the current line's row, and the two must
    // agree after every event.
    EXPECT_EQ(m.RowText[static_cast<size_t>(st.line % 4)][kRowSung], st.sung) << "event " << st.index;
    EXPECT_EQ(m.RowText[static_cast<size_t>((st.line + 1) % 4)][kRowWhole], st.nextRowWhole) << "event " << st.index;
    EXPECT_EQ(m.RowRedraw, st.redraw) << "event " << st.index;
    EXPECT_EQ(m.ChordPosition, st.chord) << "event " << st.index;
  }
  EXPECT_EQ(m.RowText[1][kRowSung], "Next@at") << "the line sung whole before the break";

  // Lines built from text events: lyric events are not sung.
  m.LyricsFromTextEvents = true;
  Kar().AdvanceLyricEvent(9, 0);
  EXPECT_EQ(m.CurrentLine, 2);
  EXPECT_EQ(m.SungPart, "c");
}
