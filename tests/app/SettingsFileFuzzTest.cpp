// lxopt.ini's reader on damaged and random settings files: every file ends read whole or
// refused, a file read and checked writes a file that reads back to the same text, and no
// value, however large or malformed, overflows or indexes outside a table (the sanitizers
// watch the check that every reader of the settings runs).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "support/FuzzInputs.h"
#include "support/TestPaths.h"

namespace {

FuzzCorpus SettingsCorpus() {
  FuzzCorpus c;
  std::ifstream in(std::string(OwnTestDataDir()) + "/lxopt-defaults.ini", std::ios::binary);
  std::string defaults((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at; (at = defaults.find("@HOME@")) != std::string::npos;) defaults.replace(at, 6, "/home/singer/Lyravox");
  c.seeds.push_back(defaults);
  Settings parsed;
  if (ParametriOpzioni::ParseFile(defaults, parsed)) {
    ParametriOpzioni::CheckSettings(parsed);
    std::string lf = ParametriOpzioni::FormatFile(parsed);
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    c.seeds.push_back(lf);
  }
  c.lengthFields = FuzzLineNumbers;
  c.tokens = {"#TRUE#", "#FALSE#", "\"", ",", "\r\n", "-", "99999999999999999999", "-2147483648", "2147483648",
              "1e9", "\"\"", "65536"};
  return c;
}

}  // namespace

TEST(SettingsFileFuzz, DamagedAndRandomSettingsFiles) {
  const FuzzCorpus corpus = SettingsCorpus();
  ASSERT_FALSE(corpus.seeds[0].empty()) << "the factory settings file is in tests/data";
  {
    Settings s;
    ASSERT_TRUE(ParametriOpzioni::ParseFile(corpus.seeds[0], s)) << "the seeds are whole settings files";
  }
  int read = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(2500), corpus, [&](const std::string& bytes) {
    Settings s;
    if (!ParametriOpzioni::ParseFile(bytes, s)) return;
    ++read;
    ParametriOpzioni::CheckSettings(s);
    const std::string written = ParametriOpzioni::FormatFile(s);
    Settings again;
    ASSERT_TRUE(ParametriOpzioni::ParseFile(written, again)) << "what was read and checked is written readable";
    ParametriOpzioni::CheckSettings(again);
    ASSERT_EQ(ParametriOpzioni::FormatFile(again), written) << "and reads back the same";
  });
  EXPECT_GT(read, 500) << "enough files stay readable to reach the check";
}
