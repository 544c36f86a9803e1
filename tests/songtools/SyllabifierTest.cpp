// The text split into the units a lyric sync taps: by line, word and syllable, in each of the
// interface's languages, the syllables as the system's hyphenation dictionaries break them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "songtools/Syllabifier.h"

namespace {

// The answer's units: what follows each "|".
std::vector<std::string> Units(const std::string& answer) {
  // An answer such as "|beau|ti" is walked bar by bar: the first bar at 0 and the next at 5 give
  // "beau", and the last unit runs to the end of the string.
  std::vector<std::string> units;
  size_t bar = answer.find('|');
  // An empty answer fails here too, since find then gives npos and not 0. The check doesn't stop
  // the helper, so a badly formed answer still yields its units for the later comparisons.
  EXPECT_EQ(bar, 0u) << "nothing stands before the first unit: " << answer;
  while (bar != std::string::npos) {
    const size_t next = answer.find('|', bar + 1);
    units.push_back(answer.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1));
    bar = next;
  }
  return units;
}

// With no separator added, the result equals the source text only if the split lost, doubled or
// moved nothing.
std::string Joined(const std::vector<std::string>& units) {
  std::string all;
  for (const std::string& u : units) all += u;
  return all;
}

// True for "a b", false for "Hello  ": blanks at the end of a unit belong to it. Writing i + 1 <
// size() also keeps an empty unit out of the loop, where size() - 1 would wrap around.
bool BlankBeforeLetter(const std::string& unit) {
  for (size_t i = 0; i + 1 < unit.size(); ++i)
    if ((unit[i] == ' ' || unit[i] == '\t') && unit[i + 1] != ' ' && unit[i + 1] != '\t' && unit[i + 1] != '\n')
      return true;
  return false;
}

struct LanguageText {
  const char* language;
  std::string text;
};

// The samples differ where a split can go wrong: an indented line, accented letters of two bytes,
// apostrophes, a run of dots, and a last line with no line break.
const LanguageText kTexts[] = {
    {"IT", "Nel blu, dipinto di blu\nfelice di stare lassù\n  e volavo, volavo\nl'amore è così\n"},
    {"EN", "Somewhere over the rainbow,\nway up high... there's a land\nthat I heard of\n"},
    {"DE", "Über den Wolken muss die Freiheit\nwohl grenzenlos sein, Mädchen!\n"},
    {"FR", "Non, je ne regrette rien\nni le bien qu'on m'a fait\nc'est payé, balayé\n"},
    {"ES", "Bésame, bésame mucho\ncomo si fuera esta noche\nla última vez"},
};

}  // namespace

TEST(Syllabifier, UnitsJoinedGiveTheTextInEveryLanguageAndMethod) {
  for (const LanguageText& t : kTexts) {
    // One object serves all three methods, so a split that left state behind would show in the
    // next method's result.
    zzSYLLABX syllables;
    syllables.UseLanguage(t.language);
    for (uint8_t method : {zzSYLLABX::kByLine, zzSYLLABX::kByWord, zzSYLLABX::kBySyllable}) {
      SCOPED_TRACE(std::string(t.language) + " method " + std::to_string(method));
      const std::vector<std::string> units = Units(syllables.Syllabify(t.text, method));
      EXPECT_EQ(Joined(units), t.text);
      for (size_t i = 0; i < units.size(); ++i) {
        const std::string& unit = units[i];
        EXPECT_FALSE(unit.empty());
        // A line break only ends a unit.
        const size_t lf = unit.find('\n');
        // Searching on from the first break lets "one\n\n" pass and fails "one\ntwo".
        if (lf != std::string::npos) EXPECT_EQ(unit.find_first_not_of('\n', lf), std::string::npos) << unit;
        // A line unit rightly holds blanks between its words, so the two checks below would fail
        // on it.
        if (method == zzSYLLABX::kByLine) continue;
        // Blanks open only a line's first unit; inside a unit none stands before a letter.
        const size_t body = std::min(unit.find_first_not_of(" \t"), unit.size());
        if (body > 0) EXPECT_TRUE(i == 0 || units[i - 1].back() == '\n') << unit;
        EXPECT_FALSE(BlankBeforeLetter(unit.substr(body))) << unit;
      }
    }
  }
}

TEST(Syllabifier, LinesAndWordsKeepTheirBreaksAndBlanks) {
  zzSYLLABX s;
  EXPECT_EQ(Units(s.Syllabify("one\ntwo\nthree\nfour\nfive", zzSYLLABX::kByLine)),
            (std::vector<std::string>{"one\n", "two\n", "three\n", "four\n", "five"}));
  EXPECT_EQ(Units(s.Syllabify("one\n\ntwo\n", zzSYLLABX::kByLine)), (std::vector<std::string>{"one\n\n", "two\n"}))
      << "an empty line goes with the line before it";
  EXPECT_EQ(Units(s.Syllabify("Hello  world\n  again", zzSYLLABX::kByWord)),
            (std::vector<std::string>{"Hello  ", "world\n", "  again"}));
  EXPECT_EQ(Units(s.Syllabify("a|b c", zzSYLLABX::kByWord)), (std::vector<std::string>{"ab ", "c"}))
      << "a bar of the text would read as a mark";
  // Compared as it stands, because Units expects a bar at 0 and would report a failure for an
  // empty answer.
  EXPECT_EQ(s.Syllabify("", zzSYLLABX::kBySyllable), "");
}

TEST(Syllabifier, SyllablesBreakWhereTheLanguagesDictionaryDoes) {
  struct Case {
    const char* language;
    std::string text;
    std::string answer;
  };
  // Blanks and punctuation stay with the syllable before them, as in "ful " and "re,", and an
  // elided article stays joined to its word, as in "l'amo".
  const Case cases[] = {
      {"EN", "beautiful example", "|beau|ti|ful |ex|am|ple"},
      {"IT", "Canzone l'amore,", "|Can|zo|ne |l'amo|re,"},
      {"DE", "Sonnenschein singen", "|Son|nen|schein |sin|gen"},
      {"FR", "chanson", "|chan|son"},
      {"ES", "cantando", "|can|tan|do"},
      {"XX", "beautiful", "|beau|ti|ful"},  // a language without a dictionary: English
  };
  for (const Case& c : cases) {
    // A new object for each case, so that "XX" can't pass on a dictionary chosen by an earlier
    // one.
    zzSYLLABX s;
    s.UseLanguage(c.language);
    EXPECT_EQ(s.Syllabify(c.text, zzSYLLABX::kBySyllable), c.answer) << c.language;
  }
  zzSYLLABX german;
  german.UseLanguage("DE");
  EXPECT_NE(german.DictionaryPath().find("de_DE"), std::string::npos);
  // The exact breaks are left open here: it is enough that the word is divided and that its UTF-8
  // bytes come back unchanged when joined.
  const std::vector<std::string> units = Units(german.Syllabify("Mädchen", zzSYLLABX::kBySyllable));
  EXPECT_GT(units.size(), 1u) << "a Latin-1 dictionary still breaks a word with an umlaut";
  EXPECT_EQ(Joined(units), "Mädchen");
}
