// The stored syllable and chord files and the lyric kind told from a song file's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "karaoke/AudioLyrics.h"
#include "karaoke/LyricKind.h"
#include "karaoke/LyricModel.h"
#include "karaoke/StoreLyrics.h"
#include "support/TempFolder.h"

namespace {

// Goes through unsigned so that a negative time, such as the -5 used below, shifts with defined
// results. The low byte comes first: 900 is 0x384 and gives the bytes 84 03 00 00.
std::string Le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
}

// One record: the time, then the text padded with zero bytes (or cut) to `size`.
std::string Record(int32_t time, const std::string& text, size_t size) {
  // substr cuts a longer text and resize pads a shorter one, so the field has exactly `size`
  // bytes. A text of just that length leaves no zero byte behind it.
  std::string field = text.substr(0, size);
  field.resize(size, '\0');
  return Le32(time) + field;
}
// With the four time bytes a syllable record is 36 bytes long and a chord record 20; the tail
// lengths in the partial-record test rest on these sizes.
std::string Syllable(int32_t time, const std::string& text) { return Record(time, text, 32); }
std::string Chord(int32_t time, const std::string& name) { return Record(time, name, 16); }

class StoreFiles : public testing::Test {
 protected:
  TempFolder folder;
  AudioSyllableTable syllables;
  LyricModel lyrics;
  ChordTable chords;
  // Filled with -7, a value no test expects a load to write, so an entry the loader skipped can be
  // told from one it set to 0.
  std::vector<int32_t> marks = std::vector<int32_t>(kMelodyBarMarks, -7);

  bool LoadLyrics(const std::string& bytes, int16_t offsetKar = 0) {
    WriteFileBytes(folder.file("song.mp3.ltl"), bytes);
    return LoadStoreLyrics(folder.file("song.mp3.ltl"), offsetKar, syllables, lyrics, marks);
  }
  bool LoadChords(const std::string& bytes) {
    WriteFileBytes(folder.file("song.mp3.lcl"), bytes);
    return LoadStoreChords(folder.file("song.mp3.lcl"), chords, lyrics);
  }
};

TEST_F(StoreFiles, SyllablesBuildLinesAndACarriageReturnBreaksThem) {
  ASSERT_TRUE(LoadLyrics(Syllable(0, "la") + Syllable(500, "\r") + Syllable(900, "do")));
  EXPECT_EQ(lyrics.Lines[0], "la");
  EXPECT_EQ(lyrics.Lines[1], "do");
  EXPECT_EQ(lyrics.Lines[2], "");
  EXPECT_EQ(syllables.Count, 3);
  EXPECT_EQ(syllables.Texts[1], "\n") << "kept as the line break the advance acts on";
  EXPECT_EQ(syllables.Times[2], 900);
  EXPECT_EQ(syllables.Texts[3], "");
  EXPECT_TRUE(lyrics.AudioLyricsPresent);
  EXPECT_EQ(marks[0], 0);
  EXPECT_EQ(marks[1], -7) << "a bare line break gets no melody-bar mark";
  EXPECT_EQ(marks[2], 900);
}

TEST_F(StoreFiles, SyllableTextsAsTheyStandInTheRecords) {
  ASSERT_TRUE(LoadLyrics(Syllable(100, "Ciao ") + Syllable(200, "\rnew") + Syllable(300, "a\nb") +
                             Syllable(400, std::string(32, 'x')) + Syllable(-5, "caf\xE9"),
                         250));
  EXPECT_EQ(syllables.Texts[1], "\nnew") << "sung, though not shown on a line";
  EXPECT_EQ(lyrics.Lines[0], "Ciao ");
  EXPECT_EQ(lyrics.Lines[1], "a\nb" + std::string(32, 'x') + "caf\xC3\xA9") << "a line feed stays inside its line";
  EXPECT_EQ(syllables.Texts[3], std::string(32, 'x')) << "a field without a zero byte is taken whole";
  EXPECT_EQ(syllables.Times[4], -5);
  // The offset of 250 is taken off each time for the marks: 100 - 250 = -150 and -5 - 250 = -255,
  // while syllables.Times keeps the -5 as stored.
  EXPECT_EQ(marks[0], -150) << "the marks carry the time without the karaoke offset";
  EXPECT_EQ(marks[4], -255);
}

TEST_F(StoreFiles, APartialLastRecordIsNotRead) {
  // A length just short of three records would round up to a third, partly missing record.
  for (size_t tail : {1u, 18u, 35u}) {
    SCOPED_TRACE(tail);
    // Both start afresh in each round, so text left from the round before cannot pass for a result
    // of this one.
    syllables = {};
    lyrics = {};
    ASSERT_TRUE(LoadLyrics(Syllable(10, "one") + Syllable(20, "two") + std::string(tail, 'z')));
    EXPECT_EQ(syllables.Count, 2);
    EXPECT_EQ(lyrics.Lines[0], "onetwo");
    EXPECT_EQ(syllables.Texts[2], "");
  }
  // 39 bytes: one whole chord record and a second one a byte short. The count of 2 is the empty
  // first chord plus "Am".
  ASSERT_TRUE(LoadChords(Chord(10, "Am") + std::string(19, 'z')));
  EXPECT_EQ(chords.Count, 2);
  EXPECT_EQ(chords.Name(3), "");
}

TEST_F(StoreFiles, ChordsFollowAnEmptyFirstChord) {
  chords.Names[5] = "old";
  // Two records give three chords, since slot 1 is an empty chord at time 0 and the file's own
  // chords follow from slot 2.
  ASSERT_TRUE(LoadChords(Chord(1000, "Am") + Chord(2500, "G7sus4")));
  EXPECT_EQ(chords.Count, 3);
  EXPECT_TRUE(lyrics.HasChords);
  EXPECT_EQ(chords.Time(1), 0);
  EXPECT_EQ(chords.Name(1), "");
  EXPECT_EQ(chords.Time(2), 1000);
  EXPECT_EQ(chords.Name(2), "Am");
  EXPECT_EQ(chords.Time(3), 2500);
  EXPECT_EQ(chords.Name(3), "G7sus4");
  EXPECT_EQ(chords.Name(4), "") << "the table was emptied first";
}

TEST_F(StoreFiles, AMissingFileChangesNothing) {
  lyrics.Lines[0] = "kept";
  EXPECT_FALSE(LoadStoreLyrics(folder.file("none.ltl"), 0, syllables, lyrics, marks));
  EXPECT_FALSE(LoadStoreChords(folder.file("none.lcl"), chords, lyrics));
  EXPECT_EQ(lyrics.Lines[0], "kept");
  EXPECT_FALSE(lyrics.AudioLyricsPresent);
  EXPECT_FALSE(lyrics.HasChords);
}

// ---- Lyric kind ----

std::string Meta(uint8_t type, const std::string& text) {
  return std::string("\xFF", 1) + char(type) + char(text.size()) + text;
}
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// A SysEx lyric text of the controller-31 format.
const std::string kCc31Text = std::string("\xF0\x00\x20\x24\x00\x04", 6) + "hi\xF7";

TEST(LyricKind, MidiFilesByTheirLyricEvents) {
  struct Case {
    const char* what;
    std::string body;
    uint8_t kind;
  };
  // Nine events are what it takes: eight lyric events lose to twenty texts, and eight texts alone
  // count as nothing. With nine of both, the lyric events win even when the texts come first. Two
  // controller-31 texts outrank nine lyric events, but a single one does not stand up to nine
  // texts.
  const Case cases[] = {
      {"nothing", Meta(3, "Track"), 0},
      {"8 lyric, 20 text", Repeat(Meta(5, "la"), 8) + Repeat(Meta(1, "t"), 20), 2},
      {"9 lyric", Repeat(Meta(5, "la"), 9), 1},
      {"9 lyric, 9 text", Repeat(Meta(1, "t"), 9) + Repeat(Meta(5, "la"), 9), 1},
      {"8 text", Repeat(Meta(1, "t"), 8), 0},
      {"2 CC31 texts and lyrics", Repeat(Meta(5, "la"), 9) + kCc31Text + kCc31Text, 3},
      {"1 CC31 text", kCc31Text + Repeat(Meta(1, "t"), 9), 2},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.file("song.mid");
    // The 18 is given because the literal holds zero bytes, at the first of which a plain C string
    // would end.
    WriteFileBytes(path, std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk", 18) + Le32(int32_t(c.body.size())) + c.body);
    EXPECT_EQ(DetectMidiLyricKind(path), c.kind);
  }
  EXPECT_EQ(DetectMidiLyricKind(folder.file("missing.mid")), 0);
}

TEST(LyricKind, AudioFilesByTheirLyricSources) {
  const std::string frame = "ID3\x03" + std::string(6, '\0') + "SYLT" + std::string(20, 'x');
  // The span runs from the first byte of the begin mark to the first byte of the end mark, so a
  // span of 50 is 11 mark bytes and 39 filler bytes. It must be at least 11, or the unsigned
  // subtraction wraps.
  const auto lyrics3 = [](size_t spanFromBeginToEnd) {
    const std::string begin = "LYRICSBEGIN";
    return begin + std::string(spanFromBeginToEnd - begin.size(), 'l') + "LYRICS200";
  };
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    uint8_t kind;
  };
  const std::string audio(300, '\x55');
  // Where sources meet, the order is stored file (3), tag block (4), SYLT (1), Lyrics3 (2). A
  // Lyrics3 block needs its end mark and a span above 50.
  const Case cases[] = {
      {"plain", "a.mp3", audio, 0},
      {"SYLT", "a.mp3", frame + audio, 1},
      {"SYLT and Lyrics3", "a.mp3", frame + audio + lyrics3(80), 1},
      {"Lyrics3 span 50", "a.mp3", audio + lyrics3(50), 0},
      {"Lyrics3 span 51", "a.mp3", audio + lyrics3(51), 2},
      {"Lyrics3 without its end", "a.mp3", audio + "LYRICSBEGIN" + std::string(80, 'l'), 0},
      {"tag block over SYLT", "a.mp3", frame + audio + "<LX5SYNCT>", 4},
      {"stored file over everything", "a.b.mp3", frame + audio + "<LX5SYNCT>", 3},
  };
  TempFolder folder;
  TempFolder store;
  WriteFileBytes(store.file("a.b.mp3.ltl"), Syllable(0, "la"));
  WriteFileBytes(store.file("a.b.ltl"), Syllable(0, "la"));  // not the song's whole name
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(folder.file(c.name), c.bytes);
    EXPECT_EQ(DetectAudioLyricKind(folder.file(c.name), store.path()), c.kind);
  }
  EXPECT_EQ(DetectAudioLyricKind(folder.file("missing.mp3"), store.path()), 0);
}

}  // namespace
