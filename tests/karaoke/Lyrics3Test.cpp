// Lyrics3 lines of MP3 songs, their take-over from a short synchronised lyrics read, and the
// whole-file searches with their size limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyricsFiles.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/AudioLyricSong.h"
#include "support/Id3Builder.h"
#include "support/TestPaths.h"

namespace {

using id3::Lyrics3Block;

class Lyrics3 : public AudioLyricSong {
 protected:
  M_liveTESTOMp3& Files() { return app().liveMp3(); }
};

// Equal stamps move the later line 300 ms on, an earlier one stays behind; short lines go
// before numbering; a line without its "[" gets one.
TEST_F(Lyrics3, StampsBecomeOneSyllablePerLine) {
  // The "[0:1]" line is too short to hold a stamp and a text, so it and the blank line take no
  // number, and "Third one" becomes syllable 3.
  const std::string lyr = "[00:05]Hello world\r\n[00:05]Second line\r\n\r\n[0:1]\r\n00:04]Third one";
  Files().LoadLyrics3Lyrics(Write("song.mp3", kMp3Audio + Lyrics3Block(lyr)));
  EXPECT_TRUE(M().AudioLyricsPresent);
  EXPECT_EQ(T().Count, 3);
  // The line stamped 00:04 gets the 300 ms as well, 4000 + 300 = 4300, and keeps its place after
  // 5300: the table follows the file's order and is not sorted by time.
  EXPECT_EQ(Syllables(0, 3), (Syls{{0, ""}, {5000, "\nHello world"}, {5300, "\nSecond line"}, {4300, "\nThird one"}}));
  EXPECT_EQ(M().Line(1), "Hello world");
  EXPECT_EQ(M().Line(3), "Third one");
  EXPECT_EQ(Kar().MelodyBarMarks[2], 5300);
}

TEST_F(Lyrics3, OffsetAndABadStampWhichEndsTheLines) {
  // Set before parsing, because the offset is added while the lines are read.
  S().OFFSETKAR = 250;
  Files().ParseLyrLines("[01:02]One line\r\n[0x:10]Broken\r\n[01:20]Never");
  EXPECT_EQ(T().Count, 1);
  // 01:02 is 62000 ms, and the offset makes it 62250. Slot 0 carries the offset too, while the
  // melody mark keeps the plain 62000. The bad stamp stops the reading, so the valid line at 01:20
  // is not taken either.
  EXPECT_EQ(Syllables(0, 2), (Syls{{250, ""}, {62250, "\nOne line"}, {0, ""}}));
  EXPECT_EQ(Kar().MelodyBarMarks[1], 62000);
  EXPECT_EQ(M().Line(2), "");
}

TEST_F(Lyrics3, BlocksWithoutRoomForALyrFieldGiveNoLyrics) {
  // "LYRICS200" 35 bytes after the start: an empty LYR field, as a real file has it.
  for (const std::string& tail : {std::string("LYRICSBEGININD0000210LYR00000000029LYRICS200"),
                                  std::string("LYRICSBEGINLYRICS200"), std::string("LYRICS200 only")}) {
    // Reset for each tail, so that the checks below speak about this file and not about the one
    // before.
    M().AudioLyricsPresent = false;
    T().Count = 0;
    Files().LoadLyrics3Lyrics(Write("short.mp3", kMp3Audio + tail));
    EXPECT_FALSE(M().AudioLyricsPresent) << tail;
    EXPECT_EQ(T().Count, 0) << tail;
  }
  const std::string real = std::string(SharedTestDataDir()) + "/tags/taglib/taglib_lyrics3v2.mp3";
  // The shared file is optional. This stands after the built tails, so they have been checked even
  // where the test ends as skipped.
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no shared test data at " << real;
  Files().LoadLyrics3Lyrics(real);
  EXPECT_FALSE(M().AudioLyricsPresent);
}

TEST_F(Lyrics3, ScrambledTextIsNotTaken) {
  // A text that opens with a bracket of this kind instead of a stamp is refused as a whole, before
  // a syllable is stored.
  EXPECT_FALSE(Files().ParseLyrLines("(x3Fa9..."));
  EXPECT_EQ(T().Count, 0);
}

// A few synchronised lines give way to the Lyrics3 lines whole: nothing of the first source
// stays in the table, the lines or the melody marks.
TEST_F(Lyrics3, TakesOverFromAShortSyncedLyricsReadWithoutMixing) {
  const std::string frames = id3::Frame(
      "SYLT", id3::SyltBody(id3::Latin1, {{100, "\nAaa"}, {200, "\nBbb"}, {300, "\nCcc"}, {400, "\nDdd"}}));
  const std::string lyr = "[00:01]Hello world\r\n[00:02]Second line";
  const std::string path = Write("both.mp3", id3::Tag(frames) + kMp3Audio + Lyrics3Block(lyr));
  // Runs both readers on the one file: the SYLT frame offers four lines, the Lyrics3 block two.
  app().audioEngine().LoadAudioCompanions(path);
  EXPECT_TRUE(M().AudioLyricsPresent);
  EXPECT_EQ(T().Count, 2);
  // Slots 3 and 4 were filled by the synchronised lines alone, so they show whether the take-over
  // empties the table beyond its own two lines.
  EXPECT_EQ(Syllables(0, 4), (Syls{{0, ""}, {1000, "\nHello world"}, {2000, "\nSecond line"}, {0, ""}, {0, ""}}));
  EXPECT_EQ(M().Line(1), "Hello world");
  EXPECT_EQ(M().Line(3), "");
  EXPECT_EQ(M().Line(4), "");
  EXPECT_EQ(Kar().MelodyBarMarks[3], 0);
}

// Without a Lyrics3 block the few synchronised lines still show.
TEST_F(Lyrics3, ShortSyncedLyricsStayWithoutALyrics3Block) {
  const std::string frames = id3::Frame("SYLT", id3::SyltBody(id3::Latin1, {{100, "\nAaa"}, {200, "\nBbb"}}));
  app().audioEngine().LoadAudioCompanions(Write("few.mp3", id3::Tag(frames) + kMp3Audio));
  EXPECT_TRUE(M().AudioLyricsPresent);
  EXPECT_EQ(T().Count, 2);
  EXPECT_EQ(M().Line(2), "Bbb");
}

// Tests the searches on files too large to keep as test data, made on the spot, and on tiny ones
// whose positions can be counted by hand.
class FileSearch : public Lyrics3 {
 protected:
  // A sparse file of `size` bytes with "NEEDLE" ten bytes before its end.
  std::string Sparse(int64_t size) {
    const std::string path = home() + "/sparse.bin";
    // Starting from a new file matters: a larger one left by the previous case would keep its own
    // "NEEDLE", and the search would meet a second copy.
    std::filesystem::remove(path);
    { std::ofstream(path, std::ios::binary); }
    // Growing the file fills it with zero bytes without writing them, so even 100 MB are ready
    // quickly.
    std::filesystem::resize_file(path, uintmax_t(size));
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(size - 10);
    f << "NEEDLE";
    return path;
  }
};

TEST_F(FileSearch, SizeLimitsOfBothSearches) {
  std::string status;
  Kar().Window.showStatus = [&](const std::string& text) { status = text; };
  struct Case {
    int64_t size;
    bool checked;
    bool found;
    const char* status;
  };
  // The plain search still takes 100000999 bytes and refuses 100001000 without a word. The checked
  // one takes 99999999, refuses 100000000 and says so: 100000000 / 1024^3 is 0.093.
  for (const Case c : {Case{100001000, false, false, ""}, Case{100000999, false, true, ""},
                       Case{100000000, true, false, "FILE TOO BIG!!: 0.093 GB."}, Case{99999999, true, true, ""}}) {
    status.clear();
    const std::string path = Sparse(c.size);
    const int64_t at = c.checked ? Files().FindInFileChecked(path, "NEEDLE", 0) : Files().FindInFile(path, "NEEDLE");
    // Positions count from 1 and 0 means not found, so text at offset size - 10 is reported as
    // size - 9.
    EXPECT_EQ(at, c.found ? c.size - 9 : 0) << c.size;
    EXPECT_EQ(status, c.status) << c.size;
  }
  std::filesystem::remove(home() + "/sparse.bin");
}

TEST_F(FileSearch, PositionsStartsAndEmptyOrMissingFiles) {
  // The length is given because the literal would otherwise end at its zero byte. The second "abc"
  // starts at position 5 and "caf\xE9" at 8.
  const std::string path = Write("text.bin", std::string("abc\0abc", 7) + "caf\xE9");
  EXPECT_EQ(Files().FindInFile(path, "abc"), 1);
  EXPECT_EQ(Files().FindInFileChecked(path, "abc", 1), 5);
  // The search begins after the start position, so passing the last hit gives the next one: 1
  // leads to 5, and 5 leads to nothing.
  EXPECT_EQ(Files().FindInFileChecked(path, "abc", 5), 0);
  EXPECT_EQ(Files().FindInFile(path, "café"), 8) << "texts are searched in the 8-bit code page";
  EXPECT_EQ(Files().FindInFile(path, "ABC"), 0);

  const std::string empty = Write("empty.bin", "");
  EXPECT_EQ(Files().FindInFile(empty, "a"), 0);
  EXPECT_EQ(Files().FindInFileChecked(empty, "a", 0), 0);
  EXPECT_TRUE(dialogs().shown().empty());

  // An empty file gives 0 quietly, while a missing one gives the same 0 but also shows a dialog.
  EXPECT_EQ(Files().FindInFileChecked(home() + "/gone.bin", "a", 0), 0);
  EXPECT_TRUE(ShowedDialog("", "Error #check "));
}

TEST_F(FileSearch, RangeReadsDecodeAndReportShortReads) {
  const std::string path = Write("range.bin", "0123caf\xE9 9");
  // Unlike the search results, these offsets count from 0, and the end is not included: bytes 4 to
  // 7 are the word, its last byte decoded to UTF-8.
  EXPECT_EQ(Files().ReadFileRange(path, 4, 8, -1), "café");
  EXPECT_TRUE(dialogs().shown().empty());
  // The file has 10 bytes, so a range up to 40 yields the two that are there, and the dialog
  // reports the shortfall.
  EXPECT_EQ(Files().ReadFileRange(path, 8, 40, -1), " 9");
  EXPECT_TRUE(ShowedDialog("", "Error reading file M-Live text #2"));
}

}  // namespace
