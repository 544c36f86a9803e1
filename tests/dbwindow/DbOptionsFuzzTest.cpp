// dbopt.ini's reader on damaged and random files: every file ends read whole or refused
// (the defaults then take its place), a file read writes back readable to the same options,
// and the sort column it gives always names a column of the grid's query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "platform/Cp1252.h"
#include "support/FuzzInputs.h"

namespace {

// Builds two valid 34-line option files, from which damaged and random inputs are made, and runs
// each input through ParseOptionsFile. An accepted one is formatted, parsed again and formatted
// once more; a refused one must leave the caller's options alone.
FuzzCorpus DbOptionsCorpus() {
  FuzzCorpus c;
  std::string text = "\"12_05_2026Ro6Database.ro6pro\"\r\n";
  for (const char* line : {"\"Calibri\"", "9", "#FALSE#", "#FALSE#", "16777215", "0", "0", "16777215", "1", "9",
                           "#FALSE#", "\"Calibri\"", "9", "#FALSE#", "#FALSE#", "300", "750", "1800", "1800", "1020",
                           "1020", "3000", "1020", "1020", "1020", "1020", "1020", "1020", "1020", "3000", "3000",
                           "0", "0"})
    text += std::string(line) + "\r\n";
  c.seeds.push_back(text);
  // Brings what the first seed lacks: bare LF endings, an unclosed quote, padded and negative
  // numbers, and a byte E8 that is not UTF-8 here, so the name passes IsUtf8 only if the reader
  // converts it.
  std::string other = "Caff\xE8 list\n\"Tahoma \"\n 12 \n#TRUE#\n-1\n255\n-16777216\n65280\n0\n17\n14\n1\n\"DejaVu Sans\n8\n0\n#TRUE#\n";
  for (int i = 0; i < 18; ++i) other += std::to_string(i * 97) + "\n";
  c.seeds.push_back(other);
  c.lengthFields = FuzzLineNumbers;
  c.tokens = {"\r\n", "\n", "\"", "#TRUE#", "#FALSE#", "2147483648", "-2147483649", "0x10", " ", "\xC3\xA9"};
  return c;
}

}  // namespace

TEST(DbOptionsFuzz, DamagedAndRandomOptionFiles) {
  const FuzzCorpus corpus = DbOptionsCorpus();
  for (const std::string& seed : corpus.seeds) {
    DbWindowOptions o;
    ASSERT_TRUE(DataBaseW::ParseOptionsFile(seed, o)) << seed;
  }
  int read = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(20000), corpus, [&](const std::string& bytes) {
    DbWindowOptions o;
    // A marker that a refused parse must leave in place; a reader that stored the name before
    // finding the damage would overwrite it.
    o.displayName = "kept";
    if (!DataBaseW::ParseOptionsFile(bytes, o)) {
      ASSERT_EQ(o.displayName, "kept") << "a refused file changes nothing";
      return;
    }
    ++read;
    ASSERT_GE(o.sortColumn, 1);
    ASSERT_LE(o.sortColumn, 17);
    ASSERT_TRUE(cp1252::IsUtf8(o.displayName));
    ASSERT_TRUE(cp1252::IsUtf8(o.gridFontName));
    ASSERT_TRUE(cp1252::IsUtf8(o.explorerFontName));
    const std::string written = DataBaseW::FormatOptionsFile(o);
    DbWindowOptions again;
    ASSERT_TRUE(DataBaseW::ParseOptionsFile(written, again)) << "what was read is written readable";
    // Texts are compared because the first write may normalise spacing or quotes; from then on
    // another round must change nothing.
    ASSERT_EQ(DataBaseW::FormatOptionsFile(again), written) << "and reads back the same";
  });
  // Without this floor the test would also pass if the reader refused every input in the loop.
  EXPECT_GT(read, 2000) << "enough files stay readable to reach every value";
}
