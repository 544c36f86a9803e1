// The chord recogniser on songs made here (120 BPM and 4/4 unless a case says otherwise), and
// the extraction's reading of a recogniser's reply: entries, names, numbers and the failures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "karaoke/LyricModel.h"
#include "songtools/ChordRecogniser.h"
#include "songtools/Chords.h"
#include "support/AppFixture.h"
#include "support/SmfBuilder.h"

namespace {

// Checks chord finding in two layers that meet at a text reply of entries written as
// ms|measure|part|name and closed by a semicolon. The first fixture writes small MIDI files and
// runs the real recogniser over them, comparing the reply text and the count. The second puts a
// stub in the recogniser's place, so that a test sets the stub's answer, calls the extraction and
// then looks at the chord records, the message boxes and the requests the stub noted. The song
// builders at the top serve both layers.
constexpr int kQuarter = 480;
constexpr int kWhole = 4 * kQuarter;

using Chord = std::vector<int>;
const Chord kC = {48, 60, 64, 67}, kAm = {45, 57, 60, 64}, kF = {41, 57, 60, 65}, kG7 = {43, 59, 62, 65};

// Each chord held for `ticks` on channel 1, one after the other.
void Play(SmfBuilder& song, const std::vector<Chord>& chords, int ticks, int channel = 1) {
  // Delta times carry the timing: the note-ons of a chord fall together at delta 0, and the first
  // note-off alone waits out the length. The next chord therefore starts on the tick where the
  // last one ends.
  for (const Chord& chord : chords) {
    for (int note : chord) song.NoteOn(0, channel, note, 90);
    for (size_t i = 0; i < chord.size(); ++i) song.NoteOff(i == 0 ? ticks : 0, channel, chord[i]);
  }
}

struct SongShape {
  double bpm = 120;
  int beats = 4, exponent = 2;
  int keySharps = 0;
};

std::string Song(const std::vector<Chord>& chords, int ticks, const SongShape& shape = {}) {
  SmfBuilder song(1, kQuarter);
  song.Track().Bpm(0, shape.bpm).TimeSignature(0, shape.beats, shape.exponent);
  // Key signature event: a signed count of sharps, negative for flats, then 0 for major. The
  // braces build the string from two characters, so the zero byte stays in it; a C string would
  // end before it.
  song.Meta(0, 0x59, std::string{char(int8_t(shape.keySharps)), '\0'});
  song.Track();
  Play(song, chords, ticks);
  return song.Bytes();
}

class ChordRecogniser : public ::testing::Test {
 protected:
  // Writes the bytes under a new numbered name and runs the recogniser on them. A perMeasure of 1
  // asks for one chord a measure and 0 for two. The stream is a temporary, so the file is closed
  // before it is read.
  chords::RecogniserAnswer Recognise(const std::string& bytes, int perMeasure, const std::string& trackList = "") {
    const std::string path = folder.file("song" + std::to_string(++made) + ".mid");
    std::ofstream(path, std::ios::binary) << bytes;
    return chords::RecogniseChords({path, "midichord", perMeasure, 0, trackList, Chords::kReplyLength});
  }
  TempFolder folder;
  int made = 0;
};

TEST_F(ChordRecogniser, FindsTheChordOfEveryWindow) {
  SmfBuilder busy(1, kQuarter);
  busy.Track().Bpm(0, 120).TimeSignature(0, 4, 2);
  busy.Track();
  Play(busy, {kC, kAm, kF, kG7}, kWhole);
  // Drums all along, and a melody clashing with every chord on channel 4.
  busy.Track();
  // Sixteen quarters last as long as the four whole-note chords, 16 * 480 = 4 * 1920 ticks, so the
  // drums sound in each window.
  for (int beat = 0; beat < 16; ++beat) busy.NoteOn(0, 10, 36 + beat % 3, 127).NoteOff(kQuarter, 10, 36 + beat % 3);
  busy.Track();
  const Chord clash = {54, 66, 78, 70, 82, 73};  // F# A# C#, loud enough to win where it is heard
  Play(busy, {clash, clash, clash, clash}, kWhole, 4);
  SmfBuilder tempoChange(1, kQuarter);
  // The tempo halves after one measure: the first lasts 2000 ms and the second 4000 ms, which puts
  // the third chord at 6000 ms.
  tempoChange.Track().Bpm(0, 120).TimeSignature(0, 4, 2).Bpm(kWhole, 60);
  tempoChange.Track();
  Play(tempoChange, {kC, kAm, kF}, kWhole);

  // At 120 BPM a 4/4 measure lasts 2000 ms, so the chords start 2000 ms apart. Measure and part
  // both count from 1.
  const std::string wholeNotes = "0|1|1|C;2000|2|1|Am;4000|3|1|F;6000|4|1|G7;";
  struct Case {
    const char* name;
    std::string song;
    int perMeasure;
    // Numbers in this list are the channel plus one: "5" leaves out channel 4, where the clashing
    // melody plays.
    std::string trackList;
    int32_t count;
    std::string reply;
  } const cases[] = {
      {"one chord a measure", Song({kC, kAm, kF, kG7}, kWhole), 1, "", 4, wholeNotes},
      {"two a measure", Song({kC, {43, 55, 59, 62}}, kWhole / 2), 0, "", 2, "0|1|1|C;1000|1|2|G;"},
      {"two a measure over whole notes", Song({kC}, kWhole), 0, "", 2, "0|1|1|C;1000|1|2|C;"},
      {"first inversion", Song({{64, 67, 72}}, kWhole), 1, "", 1, "0|1|1|C;"},
      {"drums and a left-out melody", busy.Bytes(), 1, "5", 4, wholeNotes},
      {"6/8", Song({kC, kAm, kF}, 3 * kQuarter, {120, 6, 3}), 1, "", 3, "0|1|1|C;1500|2|1|Am;3000|3|1|F;"},
      {"a tempo change", tempoChange.Bytes(), 1, "", 3, "0|1|1|C;2000|2|1|Am;6000|3|1|F;"},
      {"flats by the key", Song({{46, 58, 62, 65}, {51, 63, 67, 70, 73}}, kWhole, {120, 4, 2, -2}), 1, "", 2,
       "0|1|1|Bb;2000|2|1|Eb7;"},
      {"sharps otherwise", Song({{46, 58, 62, 65}}, kWhole, {120, 4, 2, 2}), 1, "", 1, "0|1|1|A#;"},
      {"minor, dim, sus4 and m7", Song({{50, 62, 65, 69}, {59, 62, 65}, {55, 60, 62, 67}, {57, 60, 64, 67}}, kWhole), 1,
       "", 4, "0|1|1|Dm;2000|2|1|Bdim;4000|3|1|Gsus4;6000|4|1|Am7;"},
      {"no notes", Song({}, kWhole), 1, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const chords::RecogniserAnswer answer = Recognise(c.song, c.perMeasure, c.trackList);
    EXPECT_EQ(answer.count, c.count);
    EXPECT_EQ(answer.reply, c.reply);
  }
  // The melody left in changes what is heard.
  EXPECT_NE(Recognise(busy.Bytes(), 1).reply, wholeNotes);
}

TEST_F(ChordRecogniser, AReplyNeverOutgrowsItsBuffer) {
  const std::string song = Song({kC, kAm, kF, kG7}, kWhole);
  const std::string path = folder.file("short.mid");
  std::ofstream(path, std::ios::binary) << song;
  // The first two entries take 8 and 12 characters and fill the limit of 20 exactly. The third is
  // dropped whole, not cut, and the count covers just the entries that were written.
  const chords::RecogniserAnswer answer = chords::RecogniseChords({path, "midichord", 1, 0, "", 20});
  EXPECT_EQ(answer.reply, "0|1|1|C;2000|2|1|Am;");
  EXPECT_EQ(answer.count, 2);
}

// The extraction over a recogniser that answers as it is told and notes what it was asked.
class ChordReply : public AppFixture {
 protected:
  ChordReply() {
    // The file has to exist, since the extraction returns 0 for a missing one without asking the
    // recogniser.
    std::ofstream(song, std::ios::binary) << Song({kC}, kWhole);
  }
  // The path is taken by value because the extraction may rewrite the text it is given; here the
  // change stays in the copy.
  int32_t Extract(std::string path, int32_t perMeasure = 1, std::string trackList = "5") {
    int32_t second = 0;
    return chords.ExtractChords(path, perMeasure, second, trackList);
  }
  std::string song = home() + "/song.mid";
  std::vector<chords::RecogniserRequest> asked;
  chords::RecogniserAnswer answer;
  // The stub reads the answer when it is called, so a test must set it before extracting.
  Chords chords{app(), [this](const chords::RecogniserRequest& r) {
                  asked.push_back(r);
                  return answer;
                }};
};

TEST_F(ChordReply, EntriesBecomeChordHits) {
  struct Hit {
    std::string name;
    int32_t measure, part, ms;
  };
  struct Case {
    const char* name;
    int32_t count;
    std::string reply;
    // A blank record at the end of a list marks where reading must have stopped.
    std::vector<Hit> hits;  // the first records after the reply
  } const cases[] = {
      {"no ';'", 3, "0|1|1|C", {{"", 0, 0, 0}}},
      {"an empty name", 1, "10|1|2|;", {{"?", 1, 2, 10}}},
      {"more counted than given", 3, "0|1|1|C;2000|2|1|G;", {{"C", 1, 1, 0}, {"G", 2, 1, 2000}, {"", 0, 0, 0}}},
      {"leading numbers", 1, " 12.5|3|1|Am;", {{"Am", 3, 1, 12}}},
      {"halves to even and what follows a number", 2, "13.5|2x|1.5|D;-2.5|0|0|E;", {{"D", 2, 2, 14}, {"E", 0, 0, -2}}},
      {"no number at all", 1, "abc| |x|F;", {{"F", 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer = {c.count, c.reply};
    // The return value is the recogniser's own count, even where fewer entries could be read: 3
    // comes back for a reply with two entries, and for one with no closing semicolon.
    EXPECT_EQ(Extract(song), c.count) << "the count as the recogniser answered it";
    for (size_t i = 0; i < c.hits.size(); ++i) {
      const ChordHit& h = chords.ChordHits[i];
      EXPECT_EQ(h.Name, c.hits[i].name) << i;
      // Numbers are read from the front of their field and rounded with halves to even: 12.5 gives
      // 12, 13.5 gives 14, -2.5 gives -2, and "2x" gives 2. A field without a number gives 0.
      EXPECT_EQ(h.Measure, c.hits[i].measure) << i;
      EXPECT_EQ(h.MeasurePart, c.hits[i].part) << i;
      EXPECT_EQ(h.PositionMs, c.hits[i].ms) << i;
    }
  }
  // Odd numbers or an empty name are accepted quietly, as long as the entry has its four fields.
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ChordReply, TheRecogniserIsAskedWithTheWindowsArguments) {
  answer = {0, ""};
  Extract(song, 0, "2,5,17");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].path, song);
  EXPECT_EQ(asked[0].mode, "midichord");
  EXPECT_EQ(asked[0].perMeasure, 0);
  EXPECT_EQ(asked[0].trackList, "2,5,17");
  EXPECT_EQ(asked[0].replyLength, 18000);
  // Doubled backslashes reach it single (the file name here begins with one).
  const std::string odd = home() + "/\\odd.mid";
  std::ofstream(odd, std::ios::binary) << Song({kC}, kWhole);
  // Called directly rather than through the helper, so that the rewritten path can be seen in this
  // variable.
  std::string given = home() + "/\\\\odd.mid";
  int32_t perMeasure = 1, second = 0;
  std::string list;
  chords.ExtractChords(given, perMeasure, second, list);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].path, odd);
  EXPECT_EQ(given, odd) << "the caller's text changes too";
}

TEST_F(ChordReply, AMissingFileAsksNothingAndSaysNothing) {
  // The stub would answer 5, so a result of 0 shows that the file check came first.
  answer = {5, "0|1|1|C;"};
  chords.ChordHits[0].Name = "old";
  EXPECT_EQ(Extract(home() + "/missing.mid"), 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(chords.ChordHits[0].Name, "") << "emptied before anything else";
}

TEST_F(ChordReply, AShortEntryEndsTheExtractionWithItsBox) {
  // Set beforehand so that the check below proves the failure cleared it.
  app().lyricModel().HasChords = true;
  // The second entry has three fields instead of four. The third is well formed but is not
  // reached.
  answer = {3, "0|1|1|C;100|1|D;200|2|1|E;"};
  dialogs().AnswerMessage(platform::MsgAnswer::Ok);
  EXPECT_EQ(Extract(song), 0);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].buttons, platform::MsgButtons::Ok);
  EXPECT_FALSE(app().lyricModel().HasChords);
  EXPECT_EQ(chords.ChordHits[0].Name, "C") << "what was read stays";
  EXPECT_EQ(chords.ChordHits[1].Name, "");
}

TEST_F(ChordReply, MoreEntriesThanRecordsEndTheExtractionToo) {
  // The shortest entries, so that one more than the records fits the 18,000 characters.
  std::string reply;
  // The loop runs one past the last index to make kHits + 1 entries. Four empty fields still form
  // an entry, read as zeros with the name "?", so the failure comes from the number of records and
  // not from the form.
  for (size_t i = 0; i <= Chords::kHits; ++i) reply += "|||;";
  ASSERT_LE(reply.size(), size_t(Chords::kReplyLength));
  answer = {int32_t(Chords::kHits) + 1, reply};
  dialogs().AnswerMessage(platform::MsgAnswer::Ok);
  EXPECT_EQ(Extract(song), 0);
  EXPECT_EQ(dialogs().shown().size(), 1u);
  // The last record being filled shows that the extraction stopped at the surplus entry and not
  // earlier.
  EXPECT_EQ(chords.ChordHits[Chords::kHits - 1].Name, "?") << "every record read stays";
}

}  // namespace
