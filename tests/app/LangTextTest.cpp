/*
 * Checks the numbered interface texts of ConstLang: which codes select a language, that entries 1
 * to kLangTextCount are filled in all five languages, and that wording, blanks, line breaks and
 * character set agree between them. The tests set a language with SetLanguage and compare what
 * LangText returns with literals, with a freshly built object or with the English texts. The small
 * helpers at the top collect and take apart the texts for this. The last test differs: it reads
 * the captions of Qt's standard buttons, which belong to the whole application and not to one
 * ConstLang.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "app/ConstLang.h"
#include "platform/Cp1252.h"
#include "support/TempFolder.h"

namespace {

// Same order as the columns of GivenRow::texts, because the test of the given rows uses one index
// for both.
const char* const kCodes[] = {"IT", "EN", "DE", "FR", "ES"};

// Entries count from 1 and the vector from 0, so entry n lands at index n - 1 and callers subtract
// one when they look it up.
std::vector<std::string> AllTexts(const ConstLang& lang) {
  std::vector<std::string> texts;
  for (int n = 1; n <= kLangTextCount; ++n) texts.push_back(lang.LangText(n));
  return texts;
}

// A new object for each call, so nothing of an earlier language can linger in the result. That
// makes it the reference for the switching test.
std::vector<std::string> TextsOf(const char* code) {
  ConstLang lang;
  lang.SetLanguage(code);
  return AllTexts(lang);
}

// Cuts at CR LF pairs alone and returns one piece more than there are breaks: "a\r\n\r\nb" gives
// "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  // The rest is added even when it is empty, so a text ending in CR LF has an empty last line and
  // an empty text has one line. Dropping it would hide a missing final break.
  lines.push_back(text.substr(start));
  return lines;
}

// Blanks before and after the visible text of one line.
std::pair<size_t, size_t> EndBlanks(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  // A line of blanks counts them all as leading: three blanks give {3, 0}, an empty line {0, 0}.
  // Without this case the subtraction below would work with npos.
  if (first == std::string::npos) return {line.size(), 0};
  // For " ab  " the first visible character is at 1 and the last at 2, which gives {1, 5 - 1 - 2}
  // = {1, 2}.
  return {first, line.size() - 1 - line.find_last_not_of(' ')};
}

// A CR or LF that is not part of a CR LF pair.
bool HasLoneLineEnd(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR as the last character has no partner, so it counts as lone.
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return true;
    // Testing i == 0 first keeps i - 1 from wrapping round, as size_t is unsigned.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
  }
  return false;
}

TEST(LangText, EveryEntryIsEmptyUntilAKnownCodeIsSet) {
  ConstLang lang;
  // Codes must match exactly: other case, added blanks, a line end or an extra letter are all
  // refused. One check after the loop is enough, because a code accepted by mistake would leave
  // its texts in place when the later ones are refused.
  for (const char* code : {"", "it", "En", "EN ", " EN", "EN\r\n", "ENG", "XX"}) lang.SetLanguage(code);
  for (int n = 1; n <= kLangTextCount; ++n) EXPECT_EQ(lang.LangText(n), "") << "entry " << n;
  EXPECT_EQ(lang.CurrentCode(), "");
}

TEST(LangText, EveryEntryHasATextInEveryLanguage) {
  for (const char* code : kCodes) {
    ConstLang lang;
    lang.SetLanguage(code);
    EXPECT_EQ(lang.CurrentCode(), code);
    for (int n = 1; n <= kLangTextCount; ++n)
      EXPECT_FALSE(lang.LangText(n).empty()) << code << " entry " << n;
    // Numbers just outside the range give an empty text, so callers get no error for a wrong
    // number.
    EXPECT_EQ(lang.LangText(0), "") << code;
    EXPECT_EQ(lang.LangText(kLangTextCount + 1), "") << code;
  }
}

// Covers all 25 ordered pairs, a language followed by itself included. An entry that the second
// language failed to set would still hold the text of the first and differ from the fresh object.
TEST(LangText, SwitchingLanguageReplacesEveryEntry) {
  for (const char* from : kCodes) {
    for (const char* to : kCodes) {
      ConstLang lang;
      lang.SetLanguage(from);
      lang.SetLanguage(to);
      const std::vector<std::string> expected = TextsOf(to);
      const std::vector<std::string> got = AllTexts(lang);
      for (int n = 1; n <= kLangTextCount; ++n)
        ASSERT_EQ(got[n - 1], expected[n - 1]) << from << " -> " << to << " entry " << n;
      EXPECT_EQ(lang.CurrentCode(), to);
    }
  }
}

TEST(LangText, UnknownCodeLeavesTheCurrentLanguage) {
  ConstLang lang;
  lang.SetLanguage("FR");
  const std::vector<std::string> before = AllTexts(lang);
  // Near misses of the code in force, plus "I", the beginning of a valid one. The code is checked
  // along with the texts, so a refused code must not be remembered either.
  for (const char* code : {"", "fr", "Fr", "FR ", " FR", "FR\r\n", "FRA", "XX", "I"}) {
    lang.SetLanguage(code);
    EXPECT_EQ(AllTexts(lang), before) << "code \"" << code << "\"";
    EXPECT_EQ(lang.CurrentCode(), "FR") << "code \"" << code << "\"";
  }
}

struct GivenRow {
  int number;
  const char* texts[5];  // IT, EN, DE, FR, ES
};

TEST(LangText, RowsGivenInAllLanguagesMatchToTheCharacter) {
  const GivenRow rows[] = {
      {1, {"Opzioni Midi 1", "Midi Options 1", "Midi Optionen 1", "Midi Options 1", "Opciones Midi 1"}},
      {10,
       {"Note off parziale\r\n(Sconsigliato)", "Partial Note off\r\n(Not Recommended)",
        "Teilweise Note off\r\n(Nicht empfohlen)", "Partiellement Note off\r\n(Non recommandé)",
        "Parcialmente Note off\r\n(No se recomienda)"}},
      {89, {"Annulla", "Cancel", "Abbrechen", "Avorter", "Abortar"}},
      {112, {"Error!", "Error!", "Fehler!", "ERROR!", "Error!"}},
      {115, {"Warning!", "Warning!", "Warnung!", "Attention!", "Advertencia!"}},
      {117, {"Info", "Info", "Info", "Info", "Info"}},
      {118,
       {"Primo avvio", "First Time in Use", "Erstes Mal benutzt", "Première utilisation",
        "Uso por primera vez"}},
      {119,
       {"Opzioni non trovate saranno usate le impostazioni di default.",
        "Option not found use default settings.",
        "Option nicht gefunden, nutzen Sie die Standardeinstellungen.",
        "Option pas trouvé, utilisez les paramètres standard.",
        "Opción no encontrado, utilizar la configuración predeterminada."}},
      {292,
       {"Confermi l'uscita dal programma ?", "Confirm to quit?", "Bestätigen um zu beenden?",
        "Confirmer pour terminer?", "Confirmar para terminar?"}},
      {498,
       {"Utilizzare le impostazioni correnti?\r\nScegliere NO per utilizzare le opzioni di default",
        "Keep current settings?\r\nChoose NO for default settings",
        "Aktuelle Einstellungen behalten?\r\nFür Standardeinstellungen NEIN wählen",
        "Gardez les parameters actuels?\r\nChoisir No pour les paramètres standard",
        "Mantenga ajustes actuales?\r\npara estándar ajustes seleccione NO"}},
  };
  // One index picks both the code and the column: with 2, kCodes gives "DE" and row 89 is expected
  // to read "Abbrechen".
  for (int language = 0; language < 5; ++language) {
    ConstLang lang;
    lang.SetLanguage(kCodes[language]);
    for (const GivenRow& row : rows)
      EXPECT_EQ(lang.LangText(row.number), row.texts[language]) << kCodes[language] << " entry " << row.number;
  }
}

// English texts whose blanks and line breaks readers rely on when they join them with values.
TEST(LangText, EnglishTextsKeepTheirBlanksAndLineBreaks) {
  // Entries 153 and 154 show why the edges matter: with the value 7 between them they read "Delete
  // the element ID = '7' from database ?", so a lost quote or blank would show in the joined
  // sentence.
  const std::pair<int, const char*> cases[] = {
      {116, "Delete content in the cell? "},
      {149, " Orphan file/s not found."},
      {153, "Delete the element ID = '"},
      {154, "' from database ?"},
      {157, "*  - Invalid file"},
      {251, "Use the Space bar to "},
      {357, " '_' -> Spaces"},
      {407,
       "Lyravox has been started in Safe Mode\r\n\r\nThis mode provides better performance in the "
       "loading speed of audio files\r\nbut you can not use the audio processing functions in real "
       "time, such as tonality, tempo, \r\nprocessing of the initial silence, compression, etc..."},
      {448, "Locators - Details  saved"},
      {478, "           Cannot play midifiles"},
      {617, "Do not show WaveScroller (slow computers)"},
  };
  ConstLang lang;
  // Italian goes first so that an entry the switch to English left alone would show its Italian
  // text here.
  lang.SetLanguage("IT");
  lang.SetLanguage("EN");
  for (const auto& [number, text] : cases) EXPECT_EQ(lang.LangText(number), text) << "entry " << number;
}

TEST(LangText, ProductEditionAndVersionAreTheSameWordsInEveryLanguage) {
  // The words are searched for inside the entry, as the rest of it may be translated. Entries 30
  // and 161 are listed twice because each must hold two separate pieces.
  const std::pair<int, const char*> cases[] = {
      {16, "Lyravox Classic"}, {30, "Lyravox Vido"}, {30, "7.0.00"},
      {161, "4.5 , 4.6, 4.7, 5.0 , 5.5"}, {161, "Vido 5.0"}, {194, "Lyravox Synth Engine (LSE)"},
      {610, "Lyravox Vido 7"},
  };
  for (const char* code : kCodes) {
    ConstLang lang;
    lang.SetLanguage(code);
    for (const auto& [number, words] : cases)
      EXPECT_NE(lang.LangText(number).find(words), std::string::npos) << code << " entry " << number;
  }
}

TEST(LangText, EveryTextUsesOnlyWindows1252Characters) {
  for (const char* code : kCodes) {
    ConstLang lang;
    lang.SetLanguage(code);
    for (int n = 1; n <= kLangTextCount; ++n) {
      const std::string& text = lang.LangText(n);
      EXPECT_TRUE(cp1252::Representable(text)) << code << " entry " << n;
      // Also well-formed UTF-8: malformed bytes would not survive the round trip.
      EXPECT_EQ(cp1252::ToUtf8(cp1252::FromUtf8(text)), text) << code << " entry " << n;
      // SplitLines cuts at CR LF pairs alone, so a lone CR or LF would pass unseen inside a line
      // when the translations are compared with the English.
      EXPECT_FALSE(HasLoneLineEnd(text)) << code << " entry " << n;
    }
  }
}

TEST(LangText, TranslationsKeepTheLineBreaksAndEndBlanksOfTheEnglish) {
  const std::vector<std::string> english = TextsOf("EN");
  for (const char* code : {"IT", "DE", "FR", "ES"}) {
    const std::vector<std::string> texts = TextsOf(code);
    for (int n = 1; n <= kLangTextCount; ++n) {
      const std::vector<std::string> want = SplitLines(english[n - 1]);
      const std::vector<std::string> got = SplitLines(texts[n - 1]);
      // Must stop the test on a mismatch: the loop below runs over the English lines and uses the
      // same index for the translation, which could have fewer.
      ASSERT_EQ(got.size(), want.size()) << code << " entry " << n << ": line breaks";
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(EndBlanks(got[i]), EndBlanks(want[i])) << code << " entry " << n << " line " << i + 1;
        // EndBlanks gives {0, 0} for an empty line and for "abc" alike, so emptiness needs a check
        // of its own.
        EXPECT_EQ(got[i].empty(), want[i].empty()) << code << " entry " << n << " line " << i + 1;
      }
    }
  }
}

// Entries whose English texts are the same but whose places differ are told apart in the others.
TEST(LangText, RepeatedEnglishTextsDifferInTheOtherLanguages) {
  // Each pair is two entry numbers with one English wording. Code that looks a text up by its
  // English words could not tell them apart, so the number has to decide.
  const std::pair<int, int> pairs[] = {{24, 234}, {47, 71}, {60, 148}, {83, 413}};
  const std::vector<std::string> english = TextsOf("EN");
  // Confirms that the English texts really are equal, since otherwise a difference in the other
  // languages would say nothing about repeated texts.
  for (const auto& [a, b] : pairs) ASSERT_EQ(english[a - 1], english[b - 1]) << a << " and " << b;
  for (const char* code : {"IT", "DE", "FR", "ES"}) {
    const std::vector<std::string> texts = TextsOf(code);
    for (const auto& [a, b] : pairs) EXPECT_NE(texts[a - 1], texts[b - 1]) << code << " entries " << a << " and " << b;
  }
}

// Accented letters that once lost their top bit: "ó" read as "s".
TEST(LangText, NoTextCarriesAnAccentedLetterDecodedWrongly) {
  // In Windows-1252 "ó" is 0xF3, and without the top bit 0x80 it becomes 0x73, the letter "s". So
  // "ción" turns into "cisn".
  const std::pair<const char*, const char*> forms[] = {
      {"cisn", "ción"},
      {"Opcisn", "Opción"},
      {"configuracisn", "configuración"},
  };
  for (const char* code : kCodes) {
    const std::vector<std::string> texts = TextsOf(code);
    for (int n = 1; n <= kLangTextCount; ++n)
      for (const auto& [damaged, right] : forms)
        EXPECT_EQ(texts[n - 1].find(damaged), std::string::npos) << code << " entry " << n << " has " << damaged;
  }
  // Finding no damaged form would also be true if the letters had been dropped. Spanish entry 119
  // holds "Opción" and "configuración", so all three right forms must be found in it.
  const std::string mended = TextsOf("ES")[119 - 1];
  for (const auto& [damaged, right] : forms) EXPECT_NE(mended.find(right), std::string::npos) << right;
}

// The caption of a standard button as Qt's dialogs show it, without its shortcut mark.
std::string QtButton(QDialogButtonBox::StandardButton which) {
  const QDialogButtonBox box(which);
  return box.button(which)->text().remove(QLatin1Char('&')).toStdString();
}

std::string QtYes() { return QtButton(QDialogButtonBox::Yes); }

// Qt's own dialogs speak the language chosen for ours, and stay English without Qt's translation.
TEST(LangText, QtDialogButtonsFollowTheLanguage) {
  struct Step {
    const char* code;
    bool qtTranslationsMissing;
    const char* yes;
    const char* cancel;
    const char* warning;  // our text 115, which never depends on Qt's files
  };
  // The steps share one object and depend on their order. "XX" must keep the German captions of
  // the step before, "ES" without Qt's files must fall back from French to English captions, and
  // "ES" again with the files present must bring the Spanish ones although the code has not
  // changed.
  const Step steps[] = {
      {"IT", false, "Sì", "Annulla", "Warning!"},
      {"DE", false, "Ja", "Abbrechen", "Warnung!"},
      {"XX", false, "Ja", "Abbrechen", "Warnung!"},
      {"EN", false, "Yes", "Cancel", "Warning!"},
      {"FR", false, "Oui", "Annuler", "Attention!"},
      {"ES", true, "Yes", "Cancel", "Advertencia!"},
      {"ES", false, "Sí", "Cancelar", "Advertencia!"},
      {"IT", true, "Yes", "Cancel", "Warning!"},
  };
  // A folder without translation files stands for a missing Qt translation. It is declared outside
  // the block so that it outlives the object that is pointed at it.
  const TempFolder empty;
  {
    ConstLang lang;
    // Read before the first step changes it, so that later steps can go back to it.
    const QString installed = lang.QtTranslationsFolder();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.code);
      // Set before the language, so that the new folder is in place when SetLanguage chooses the
      // captions.
      lang.SetQtTranslationsFolder(step.qtTranslationsMissing ? QString::fromStdString(empty.path()) : installed);
      lang.SetLanguage(step.code);
      EXPECT_EQ(QtYes(), step.yes);
      EXPECT_EQ(QtButton(QDialogButtonBox::Cancel), step.cancel);
      EXPECT_EQ(lang.LangText(115), step.warning);
    }
    // Ends on German, with Qt's files in place, so that the check after the block means something:
    // after English the button would read "Yes" whether or not the destructor had removed the
    // translation.
    lang.SetQtTranslationsFolder(installed);
    lang.SetLanguage("DE");
    ASSERT_EQ(QtYes(), "Ja");
  }
  // Gone with the texts that chose it.
  EXPECT_EQ(QtYes(), "Yes");
}

}  // namespace
