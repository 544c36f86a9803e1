// The lyric text split into the units a sync recording taps: lines, words or syllables, the
// syllables by the hyphenation dictionary of the interface's language. User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Hyphenator;
}

class zzSYLLABX {
 public:
  zzSYLLABX();
  ~zzSYLLABX();

  enum Method : uint8_t { kByLine = 0, kByWord = 1, kBySyllable = 2 };

  // The dictionary of the interface language ("IT", "EN", "DE", "FR", "ES"); English for any
  // other or when the system lacks that language's dictionary. Loaded at the first syllable
  // split that needs it.
  void UseLanguage(const std::string& languageCode);
  const std::string& DictionaryPath();

  // The text (UTF-8) with "|" in front of every unit: the units joined give the text. A word
  // keeps the blanks after it, a line's first unit the blanks before it, and the unit that
  // ends a line its line break (with any empty lines after it); punctuation and apostrophes
  // stay with their syllable. A "|" of the text itself would read as a mark and is left out.
  std::string Syllabify(const std::string& text, uint8_t method);

 private:
  platform::Hyphenator& Dictionary();

  std::string language_ = "EN";
  std::unique_ptr<platform::Hyphenator> hyphenator_;
  bool tried_ = false;  // the dictionary of language_ was looked for
};
