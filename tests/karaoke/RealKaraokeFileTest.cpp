// A real karaoke file whose lyrics are UTF-8 text events with headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LyricSong.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

using RealKaraokeFile = LyricSong;

// Opens the song through the LyricSong fixture and compares the built lines, and then the raw
// event texts, with known verses, so that both the splitting into lines and the handling of
// multi-byte letters are covered. Without the data file the test is skipped, not failed.
TEST_F(RealKaraokeFile, AccentedLettersAreSingleCharacters) {
  const std::filesystem::path file =
      std::filesystem::path(SharedTestDataDir()) / "midi" / "dmidiplayer-examples" / "Negra_Sombra.kar";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no test data at " << file;
  Open(ReadFileBytes(file.string()), "Negra_Sombra.kar");
  const LyricModel& m = Lyrics();
  EXPECT_TRUE(m.LyricsFromTextEvents);
  EXPECT_EQ(Lines(6), (std::vector<std::string>{"", "Cando penso que te fuches,", "negra sombra que me asombras,",
                                                "\xC3\xB3 p\xC3\xA9 dos meus cabezales", "tornas fac\xC3\xA9ndome mofa.",
                                                "Cando maxino que es ida,"}))
      << "the headers are skipped; a paragraph mark opens the song";
  EXPECT_EQ(m.Lines[11], "i es o marmurio do r\xC3\xADo");
  EXPECT_EQ(m.Lines[22], "la la la la la");
  EXPECT_EQ(m.Lines[23], "");
  // Counts characters, not bytes: the two accented letters take two bytes each, so this line is 25
  // bytes long but 23 characters.
  EXPECT_EQ(lyrictext::CharCount(m.Lines[3]), 23u);
  for (int line = 0; line < 23; ++line)
    EXPECT_LE(lyrictext::CharCount(m.Lines[static_cast<size_t>(line)]), 35u) << "no line wraps: line " << line;
  const std::vector<std::string> texts = TextsOf(1);
  // Fatal on purpose, since the fixed indexes below would otherwise read past the end.
  ASSERT_GT(texts.size(), 24u);
  EXPECT_EQ(texts[6], "\rCan");
  EXPECT_EQ(texts[22], "\r\xC3\xB3") << "the line mark is a CR and the letter is UTF-8";
}
