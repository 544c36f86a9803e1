// Choosing the language of the user-interface texts. User-interface thread.
#include "app/ConstLang.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Qt's language names, in the order of our codes.
constexpr const char* kQtLanguages[] = {"it", "en", "de", "fr", "es"};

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

ConstLang::ConstLang() : qtTranslationsFolder_(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {}

// The translator removes itself from the application when it is destroyed.
ConstLang::~ConstLang() = default;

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
  ReplaceQtTexts(language);
}

void ConstLang::ReplaceQtTexts(int language) {
  qtTexts_.reset();
  if (!QCoreApplication::instance()) return;
  // Only the exact file: the translator's own search would fall back to other names.
  const QString file =
      QDir(qtTranslationsFolder_).filePath(QStringLiteral("qtbase_%1.qm").arg(QLatin1String(kQtLanguages[language])));
  if (!QFileInfo(file).isFile()) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get())) return;
  qtTexts_ = std::move(translator);
}

const std::string& ConstLang::LangText(int n) const {
  static const std::string empty;
  return (n >= 1 && n <= kLangTextCount) ? texts_[n] : empty;
}
