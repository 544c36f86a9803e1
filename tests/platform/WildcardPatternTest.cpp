// The catalogue filters' wildcard patterns, alone and as the database's contains_pattern.
#include <gtest/gtest.h>

#include "platform/SqlDatabase.h"
#include "platform/SqlPattern.h"
#include "support/TempFolder.h"

namespace {

// A pattern may match anywhere in the text and ignores case, beyond ASCII too: "o?k" finds "ock"
// in "rock".
TEST(WildcardPattern, FindsAPartOfTheTextThatMatches) {
  struct Case {
    const char* pattern;
    const char* text;
    bool found;
  };
  // Inside brackets a star or question mark stands for itself, so "[*]" is found in "5 * 2" but
  // not in "5 x 2". The sharp s does not match "SS". Its literals are split before the "e" because
  // a hex escape would take that letter as a further digit.
  const Case cases[] = {
      {"", "", true},
      {"", "anything", true},
      {"roc", "Hard ROCK", true},
      {"roc", "ro ck", false},
      {"r*k", "rk", true},
      {"r*k", "Rock Around", true},
      {"r*k", "Radio", false},
      {"*", "", true},
      {"a*b*c", "xxaYYbZZcxx", true},
      {"a*b*c", "xxaYYcZZbxx", false},
      {"?", "", false},
      {"k?", "rock", false},
      {"o?k", "rock", true},
      {"##", "take 5", false},
      {"#", "take 5", true},
      {"[a-c]at", "Bat", true},
      {"[a-c]at", "rat", false},
      {"[!a-c]at", "rat", true},
      {"[!a-c]at", "cat", false},
      {"[*]", "5 * 2", true},
      {"[*]", "5 x 2", false},
      {"[?]", "why?", true},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89 indien", true},
      {"stra\xC3\x9F" "e", "STRASSE", false},
      {"\xC3\x9F", "Stra\xC3\x9F" "e", true},
  };
  for (const Case& c : cases) {
    const auto pattern = platform::WildcardPattern::Compile(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->FoundIn(c.text), c.found) << c.pattern << " in " << c.text;
  }
  // A bracket left open is refused when the pattern is compiled, before any text is seen.
  for (const char* bad : {"[", "[ab", "x[!y"}) EXPECT_FALSE(platform::WildcardPattern::Compile(bad)) << bad;
}

TEST(WildcardPattern, ABadPatternFailsTheStatementAndAGoodOneServesEveryRow) {
  TempFolder folder;
  auto db = platform::SqlDatabase::Open(folder.file("p.db"), platform::SqlDatabase::Mode::Create, nullptr);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->Execute("CREATE TABLE t (s TEXT)"));
  for (const char* s : {"Rock", "rocket", "Jazz", ""}) ASSERT_TRUE(db->Execute("INSERT INTO t VALUES (?)", {std::string(s)}));
  // The missing text matches no pattern: the empty one counts 4 of the 5 rows.
  ASSERT_TRUE(db->Execute("INSERT INTO t VALUES (NULL)"));
  // "Rock" and "rocket" match whatever their case, so the count is 2.
  EXPECT_EQ(platform::DbInt(*db->Scalar("SELECT count(*) FROM t WHERE contains_pattern(s, ?)", {std::string("ROC")})), 2);
  EXPECT_EQ(platform::DbInt(*db->Scalar("SELECT count(*) FROM t WHERE contains_pattern(s, ?)", {std::string("")})), 4)
      << "an empty pattern is in every text, not in a missing one";
  // Here the bad pattern comes in as a bound value, so it is the running statement that has to
  // fail and leave the reason in LastError.
  EXPECT_FALSE(db->Query("SELECT s FROM t WHERE contains_pattern(s, ?)", {std::string("[ab")}));
  EXPECT_NE(db->LastError().find("not a valid pattern"), std::string::npos) << db->LastError();
}

}  // namespace
