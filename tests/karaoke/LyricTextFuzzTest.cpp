// The decoding of lyric texts (Windows-1252 or UTF-8, told from the bytes) and the character
// counting the lyric engine does on the result, on damaged and random texts: every text
// decodes to UTF-8 that keeps its characters, and no index, however far out, reads outside
// the text (the sanitizers watch).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "karaoke/LyricText.h"
#include "platform/Cp1252.h"
#include "support/FuzzInputs.h"

namespace {

FuzzCorpus LyricCorpus() {
  FuzzCorpus c;
  c.seeds = {
      "\\Caff\xE8 con la\r/pan\xF1" "a ",                // Windows-1252
      "/Caf\xC3\xA9 \xE2\x82\xAC 5\r\n\xF0\x9F\x8E\xA4",  // UTF-8 up to four bytes
      "@TTitle\r\n%Am7 la\tla\x80\x9F\xFF",               // tags and the code page's own bytes
      "\xC3\xA9\xC3",                                     // UTF-8 cut inside a character
      "\xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80",           // a surrogate, an overlong form, past U+10FFFF
  };
  c.tokens = {"\xC3", "\xE2\x82", "\xF0\x9F\x8E", "\x80", "\r", "\n", "\r\n", " ", "\xEF\xBB\xBF"};
  return c;
}

}  // namespace

TEST(LyricTextFuzz, DamagedAndRandomLyricTexts) {
  const FuzzCorpus corpus = LyricCorpus();
  constexpr int64_t kFar = std::numeric_limits<int64_t>::max();
  ForEachFuzzInput(20261218, FuzzInputCount(20000), corpus, [&](const std::string& bytes) {
    const std::string text = cp1252::DecodeFileText(bytes);
    ASSERT_TRUE(cp1252::IsUtf8(text));
    if (cp1252::LooksLikeUtf8(bytes)) {
      ASSERT_EQ(text, bytes) << "a UTF-8 text is kept as it is";
    } else {
      ASSERT_EQ(lyrictext::CharCount(text), bytes.size()) << "every Windows-1252 byte is one character";
      ASSERT_EQ(cp1252::FromUtf8(text), bytes) << "and goes back to its byte";
    }
    const size_t chars = lyrictext::CharCount(text);
    ASSERT_LE(chars, text.size());
    for (int64_t index : {int64_t{-1}, int64_t{0}, int64_t(chars / 2), int64_t(chars), kFar})
      ASSERT_LE(lyrictext::ByteOffset(text, index), text.size());
    for (const auto& [first, count] : {std::pair<int64_t, int64_t>{0, kFar}, {int64_t(chars / 3), 2}, {-5, 3},
                                       {int64_t(chars), 1}, {kFar, kFar}, {1, -1}}) {
      const std::string mid = lyrictext::Mid(text, first, count);
      ASSERT_TRUE(cp1252::IsUtf8(mid));
      ASSERT_NE(text.find(mid), std::string::npos);
    }
    const std::string flat = lyrictext::WithoutLineBreaks(text);
    ASSERT_EQ(flat.find_first_of("\r\n"), std::string::npos);
    std::string joined;
    const std::vector<std::string> pieces = lyrictext::Split(text, "\r\n");
    for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? "\r\n" : "") + pieces[i];
    ASSERT_EQ(joined, text);
    ASSERT_GE(lyrictext::SpaceCount(text), 0);
  });
}
