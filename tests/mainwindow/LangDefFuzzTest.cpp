// lang.def's reader on damaged and random files, through the program's own start-up: every
// file ends with one of the five languages (English for anything else), the start goes on,
// and the user-interface texts are there.
#include <gtest/gtest.h>

#include <string>

#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ProgramFolder.h"
#include "app/StartupFlags.h"
#include "app/SUB_MAIN.h"
#include "support/AppFixture.h"
#include "support/FuzzInputs.h"

namespace {

class LangDefFuzz : public AppFixture {};

}  // namespace

TEST_F(LangDefFuzz, DamagedAndRandomLanguageFiles) {
  FuzzCorpus corpus;
  corpus.seeds = {"EN\r\n", "IT", "DE\r\nFR\r\n", "es", "\xEF\xBB\xBF" "FR\r\n", std::string("F\0R", 3), "\xC3\x89S"};
  corpus.tokens = {"IT", "EN", "DE", "FR", "ES", "\r\n", "\xC3", " "};
  // Each input is a whole start-up, which loads the skin's pictures.
  corpus.allocationBound = [](size_t n) { return (size_t{32} << 20) + 64 * n; };
  corpus.msPerInput = 5000;
  int english = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(10), corpus, [&](const std::string& bytes) {
    Restart();
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    WriteFileBytes(app().InProgramFolder("lang.def"), bytes);
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
    const std::string head = bytes.substr(0, 2);
    const bool known = head == "IT" || head == "EN" || head == "DE" || head == "FR" || head == "ES";
    const std::string code = app().startupFlags().LanguageCode;
    ASSERT_EQ(code, known ? head : "EN") << "a known code is taken as it stands, anything else starts in English";
    english += code == "EN";
    ASSERT_FALSE(app().LangText(1).empty());
  });
  EXPECT_GT(english, 0);
}
