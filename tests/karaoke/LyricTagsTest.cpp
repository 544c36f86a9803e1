// The timing tag blocks inside audio song files: the bytes the writer puts in, the readers,
// the removers, what a failing write leaves, and lyric or chord events dropped from a MIDI
// song's event list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "support/AppFixture.h"
#include "support/Failures.h"

namespace {

// An MP3-like song: a tag header, frame bytes and a last byte that must stay last.
const std::string kSong = std::string("ID3\x03\0\0\0\0\0\x10", 10) + std::string("\xFF\xFB\x90\x00", 4) +
                          std::string(30, '\x55') + "Z";

// Gives each test a fresh song on disk that is also the app's current audio song. The tests fill
// the writer's table with Table(), write a block, and compare the file's bytes with what With()
// builds.
class LyricTags : public AppFixture {
 protected:
  LyricTags() {
    std::filesystem::create_directories(Folder());
    song_ = Write("song.mp3", kSong);
    // RemoveSyncTags takes no path and works on this song, and WriteSyncTag copies from it when
    // its target is another file.
    app().audioState().Path = song_;
  }
  std::string Folder() { return home() + "/songs"; }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The song with `block` in front of its last byte.
  static std::string With(const std::string& block) { return kSong.substr(0, kSong.size() - 1) + block + "Z"; }
  SyncroKaraoke& Sync() { return app().syncro(); }
  // Fills the writer's table from slot 0, after emptying it so that nothing of an earlier call
  // remains. Count is the highest used index and not the number of entries: two entries give 1. A
  // chordMode of 0 makes WriteSyncTag write a syllable block, -1 a chord block.
  void Table(int16_t chordMode, const std::vector<std::pair<int32_t, std::string>>& entries) {
    SyncTable& t = Sync().Table;
    t = SyncTable{};
    t.ChordMode = chordMode;
    for (size_t i = 0; i < entries.size(); ++i) {
      t.Times[i] = entries[i].first;
      t.Texts[i] = entries[i].second;
    }
    t.Count = int32_t(entries.size()) - 1;
  }
  AudioSyllableTable& Syl() { return app().karEngine().AudioSyllables; }
  std::string song_;
};

TEST_F(LyricTags, SyllableBlockBytesAndReadBack) {
  Table(0, {{100, "abc"}, {250, "de"}});
  ASSERT_TRUE(Sync().WriteSyncTag(song_, 0));
  EXPECT_EQ(Bytes(song_), With("<LX5SYNCT>100|abc|250|de|/<LX5SYNCT>"));
  EXPECT_FALSE(std::filesystem::exists(home() + "/temp.mp3"));

  ASSERT_TRUE(Sync().ReadSyncTag(song_));
  // The reader counts from 1 where the writer's table counts from 0: entry 0 comes back in slot 1,
  // slot 0 stays empty, and Count is now the number of syllables.
  EXPECT_EQ(Syl().Count, 2);
  EXPECT_EQ(Syl().Texts[0], "");
  EXPECT_EQ(std::vector<std::string>(Syl().Texts.begin() + 1, Syl().Texts.begin() + 3),
            (std::vector<std::string>{"abc", "de"}));
  EXPECT_EQ(Syl().Times[1], 100);
  EXPECT_EQ(Syl().Times[2], 250);
  EXPECT_TRUE(app().lyricModel().AudioLyricsPresent);
}

TEST_F(LyricTags, ChordBlockKeepsTheSyllableBlockAndReadsBackFromChordThree) {
  Table(0, {{100, "abc"}});
  ASSERT_TRUE(Sync().WriteSyncTag(song_, 0));
  // The empty entry at 3000 does not reach the file, while the empty one at 0 does. Reading puts
  // the block's first entry in chord 2, so "Am" at 1500 lands in chord 3.
  Table(-1, {{0, ""}, {1500, "Am"}, {3000, ""}});
  ASSERT_TRUE(Sync().WriteSyncTag(song_, 0));
  EXPECT_EQ(Bytes(song_), With("<LX5SYNCT>100|abc|/<LX5SYNCT><LX5CHORD>0||1500|Am|/<LX5CHORD>"));

  ASSERT_TRUE(Sync().ReadChordTag(song_));
  const ChordTable& c = app().chordTable();
  EXPECT_EQ(c.Count, 3);
  EXPECT_EQ((std::vector<std::string>{c.Name(1), c.Name(2), c.Name(3)}), (std::vector<std::string>{"", "", "Am"}));
  EXPECT_EQ((std::vector<int32_t>{c.Time(1), c.Time(2), c.Time(3)}), (std::vector<int32_t>{0, 0, 1500}));
}

TEST_F(LyricTags, RewritingLeavesOneBlockAndRemovalRestoresTheSong) {
  Table(0, {{100, "a|b"}});
  ASSERT_TRUE(Sync().WriteSyncTag(song_, 0));
  Table(0, {{5, "x"}, {7, "y"}, {9, "z"}});
  // The 1 is a highest index, like the table's Count: entries 0 and 1 are written and "z" is not.
  // The 0 passed elsewhere leaves the choice to the table's own Count.
  ASSERT_TRUE(Sync().WriteSyncTag(song_, 1));
  EXPECT_EQ(Bytes(song_), With("<LX5SYNCT>5|x|7|y|/<LX5SYNCT>")) << "the count given wins over the table's";
  Table(-1, {{0, ""}, {10, "C"}});
  ASSERT_TRUE(Sync().WriteSyncTag(song_, 0));
  // Both a syllable and a chord block are in the file by now, and one call takes out the two of
  // them.
  ASSERT_TRUE(Sync().RemoveSyncTags());
  EXPECT_EQ(Bytes(song_), kSong);

  // The bar separates times from texts in the block, so one kept inside a text would shift every
  // field after it when read back.
  Table(0, {{100, "a|b"}});
  ASSERT_TRUE(Sync().WriteSyncTag(song_, 0));
  EXPECT_EQ(Bytes(song_), With("<LX5SYNCT>100|ab|/<LX5SYNCT>")) << "a bar inside a text is left out";
}

// Blocks another program put at the very end of the file, after the audio's last byte.
TEST_F(LyricTags, BlocksThatEndTheFileStayWholeWhenTheOtherKindIsWritten) {
  struct Case {
    const char* what;
    std::string blocks;
    int16_t chordMode;
    std::vector<std::pair<int32_t, std::string>> entries;
    std::string after;
  };
  // Here the blocks follow the song's "Z", so the file's last byte is the closing ">" of a marker.
  // Putting a new block in front of that byte would split the marker, so it goes to the very end
  // instead. An older block of the same kind is replaced: "a" at 100 gives way to "b" at 200, and
  // the chord block moves up.
  const Case cases[] = {
      {"syllables written before a chord block",
       "<LX5SYNCT>100|a|/<LX5SYNCT><LX5CHORD>0||100|C|/<LX5CHORD>",
       0,
       {{200, "b"}},
       "<LX5CHORD>0||100|C|/<LX5CHORD><LX5SYNCT>200|b|/<LX5SYNCT>"},
      {"chords written after a syllable block",
       "<LX5SYNCT>100|a|/<LX5SYNCT>",
       -1,
       {{0, ""}, {300, "G"}},
       "<LX5SYNCT>100|a|/<LX5SYNCT><LX5CHORD>0||300|G|/<LX5CHORD>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("song.mp3", kSong + c.blocks);
    Table(c.chordMode, c.entries);
    ASSERT_TRUE(Sync().WriteSyncTag(song_, 0));
    EXPECT_EQ(Bytes(song_), kSong + c.after);
    EXPECT_TRUE(Sync().ReadSyncTag(song_));
    EXPECT_TRUE(Sync().ReadChordTag(song_));
    ASSERT_TRUE(Sync().RemoveSyncTags());
    EXPECT_EQ(Bytes(song_), kSong) << "both blocks taken out";
  }
}

// The target's former content does not matter: "old" is replaced by a copy of the current song
// with the block in it, and the current song itself gets no block.
TEST_F(LyricTags, AnotherTargetGetsTheCurrentSongWithTheBlock) {
  const std::string other = Write("copy.mp3", "old");
  Table(0, {{1, "s"}});
  ASSERT_TRUE(Sync().WriteSyncTag(other, 0));
  EXPECT_EQ(Bytes(other), With("<LX5SYNCT>1|s|/<LX5SYNCT>"));
  EXPECT_EQ(Bytes(song_), kSong);
}

// A write that cannot be finished leaves the song byte for byte as it was, and says so.
TEST_F(LyricTags, FailedOrOversizedWritesLeaveTheSongUnchanged) {
  Table(0, {{100, "abc"}});
  // The check passes when the write reports failure and a dialog has told the user as well.
  EXPECT_TRUE(RunWithReadOnlyFolder(Folder(), [&] {
    return !Sync().WriteSyncTag(song_, 0) && !dialogs().shown().empty();
  }));
  EXPECT_EQ(Bytes(song_), kSong);

  // A block the removers could not take out again is refused.
  std::vector<std::pair<int32_t, std::string>> many;
  // Each entry takes at least 11 bytes: one digit, two bars and the eight letters. 3000 of them
  // come to more than 33000, past the 32001 that the reader accepts.
  for (int i = 0; i < 3000; ++i) many.emplace_back(i * 100, "syllable");
  Table(0, many);
  EXPECT_FALSE(Sync().WriteSyncTag(song_, 0));
  EXPECT_EQ(Bytes(song_), kSong);
  EXPECT_FALSE(dialogs().shown().empty());
}

TEST_F(LyricTags, ReaderBoundsOfTheContent) {
  struct Case {
    size_t content;
    bool read;
  };
  for (const Case c : {Case{32001, true}, Case{32002, false}, Case{2, true}, Case{1, false}}) {
    // "7|", the filling and the closing bar add up to the wanted size: 32001 takes 31998 x's.
    // Below three bytes there is no room for that, so the content is just sevens. "77" is still
    // read, as the time 7 and not 77.
    const std::string content = c.content >= 3 ? "7|" + std::string(c.content - 3, 'x') + "|" : std::string(c.content, '7');
    const std::string path = Write("bounds.mp3", kSong + "<LX5SYNCT>" + content + "/<LX5SYNCT>");
    // A count that no successful read leaves, so finding it again shows that the refusal came
    // before the table was changed.
    Syl().Count = -1;
    EXPECT_EQ(Sync().ReadSyncTag(path), c.read) << c.content;
    if (c.read) EXPECT_EQ(Syl().Times[1], 7) << c.content;
    else EXPECT_EQ(Syl().Count, -1) << "the table is not touched";
  }
}

// Markers out of order or without their closing one: neither read nor removed.
TEST_F(LyricTags, BrokenBlocksAreNeitherReadNorRemoved) {
  // In turn: syllable markers in reverse order, a syllable block that is not closed, and chord
  // markers in reverse order.
  for (const std::string& bytes : {kSong + "/<LX5SYNCT>1|a|<LX5SYNCT>", kSong + "<LX5SYNCT>1|a|2|b|",
                                   kSong + "/<LX5CHORD>0||1|C|<LX5CHORD>"}) {
    const std::string path = Write("broken.mp3", bytes);
    EXPECT_FALSE(Sync().ReadSyncTag(path)) << bytes;
    EXPECT_FALSE(Sync().ReadChordTag(path)) << bytes;
    // Finding no complete block to remove counts as success, so the removers return true although
    // the file stays as it is.
    EXPECT_TRUE(Sync().RemoveSyncBlock(path));
    EXPECT_TRUE(Sync().RemoveChordBlock(path));
    EXPECT_EQ(Bytes(path), bytes);
  }
}

TEST_F(LyricTags, ChordsTakeTheLineOfTheSyllablesBeforeThem) {
  AudioSyllableTable& s = Syl();
  // The chord reader takes its line numbers from this table, so the syllables must be in place
  // before ReadChordTag runs. A leading line break in a text starts a new line.
  s.Erase();
  s.Texts[1] = "\nOne";
  s.Times[1] = 1000;
  s.Texts[2] = "two";
  s.Times[2] = 1500;
  s.Texts[3] = "\nThree";
  s.Times[3] = 2000;
  const std::string path =
      Write("chords.mp3", kSong + "<LX5CHORD>0||500|C%|1000|D|2500|E\n7|99999|F|/<LX5CHORD>");
  ASSERT_TRUE(Sync().ReadChordTag(path));
  const ChordTable& c = app().chordTable();
  EXPECT_EQ(c.Count, 6);
  std::vector<std::tuple<std::string, int32_t, int32_t>> got;
  for (int n = 2; n <= 6; ++n) got.emplace_back(c.Name(n), c.Time(n), c.Lines[size_t(n)]);
  // The line is the number of line starts strictly before the chord. D at 1000 falls together with
  // "One" and still gets 0; E at 2500 comes after "One" and "Three" and gets 2. Percent signs and
  // line breaks are dropped from the names: "C%" becomes "C", and "E\n7" becomes "E7".
  EXPECT_EQ(got, (std::vector<std::tuple<std::string, int32_t, int32_t>>{
                     {"", 0, 0}, {"C", 500, 0}, {"D", 1000, 0}, {"E7", 2500, 2}, {"F", 99999, 2}}));
}

// Lyric events go, chord events ("%") stay, and text events go only when they held the lyrics.
TEST_F(LyricTags, DroppingLyricOrChordEvents) {
  struct Ev {
    uint8_t status, type;
    std::string text;
  };
  const std::vector<Ev> list = {{0x90, 60, ""},     {0xFF, 5, "Hel"}, {0xFF, 5, "%Am "},
                                {0xFF, 1, "title"}, {0xFF, 5, "lo"},  {0x80, 60, ""}};
  struct Case {
    const char* name;
    bool chords;
    bool textLyrics;
    std::vector<std::string> kept;  // status/type:text
  };
  const std::vector<Case> cases = {
      {"lyrics", false, false, {"144/60:", "255/5:%Am ", "255/1:title", "128/60:"}},
      {"lyrics from text events", false, true, {"144/60:", "255/5:%Am ", "128/60:"}},
      {"chords", true, false, {"144/60:", "255/5:Hel", "255/1:title", "255/5:lo", "128/60:"}},
  };
  for (const Case& c : cases) {
    MidiEventList& l = app().midi().eventList();
    l.Clear();
    // The last two events stand for ones a bake appended after the count.
    for (size_t i = 0; i < list.size(); ++i) {
      // Event slots are counted from 1, so entry i goes to slot i + 1.
      l.Status[i + 1] = list[i].status;
      l.Data1[i + 1] = list[i].type;
      l.Text[i + 1] = list[i].text;
      l.Time[i + 1] = int32_t(i) * 10;
    }
    l.Count = 4;
    LyricModel& m = app().lyricModel();
    // Count 4 and these 2 cover the six events. Dropping filters both parts and joins what is left
    // under Count: in the first case "Hel" goes from the first part and "lo" from the baked one,
    // leaving a Count of 4 and no baked events.
    m.BakedEventCount = 2;
    m.LyricsFromTextEvents = c.textLyrics;
    if (c.chords) Sync().DropChordEvents();
    else Sync().DropLyricEvents();
    std::vector<std::string> kept;
    for (int32_t i = 1; i <= l.Count; ++i)
      kept.push_back(std::to_string(l.Status[size_t(i)]) + "/" + std::to_string(l.Data1[size_t(i)]) + ":" + l.Text[size_t(i)]);
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_EQ(m.BakedEventCount, 0) << c.name;
    // The slot after the new end must be empty, or an event from before the move would remain
    // behind the list.
    EXPECT_EQ(l.Status[size_t(l.Count) + 1], 0) << c.name;
    // The last event was sixth in the list and had time 5 * 10 = 50, which it must keep in its new
    // slot.
    EXPECT_EQ(l.Time[size_t(l.Count)], 50) << c.name << ": times move with their events";
  }
}

}  // namespace
