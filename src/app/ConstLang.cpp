// Choosing the language of the user-interface texts. User-interface thread.
#include "app/ConstLang.h"

namespace {

int LanguageIndex(std::string_view code) {
  static constexpr std::string_view kCodes[] = {"IT", "EN", "DE", "FR", "ES"};
  for (int i = 0; i < 5; ++i)
    if (kCodes[i] == code) return i;
  return -1;
}

const char* TextOf(const LangRow& row, int language) {
  const char* texts[] = {row.it, row.en, row.de, row.fr, row.es};
  return texts[language];
}

}  // namespace

void ConstLang::SetLanguage(std::string_view code) {
  const int language = LanguageIndex(code);
  if (language < 0) return;
  int count = 0;
  const LangRow* rows = LangTable(count);
  for (int i = 0; i < count; ++i) {
    const int n = rows[i].number;
    if (n >= 1 && n <= kLangTextCount) texts_[n] = TextOf(rows[i], language);
  }
  code_ = std::string(code);
}

const std::string& ConstLang::LangText(int n) const {
  static const std::string empty;
  return (n >= 1 && n <= kLangTextCount) ? texts_[n] : empty;
}
