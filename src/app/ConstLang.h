// The user-interface texts of the five languages and the choice of the current one.
// User-interface thread only.
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <string>
#include <string_view>

class QTranslator;

inline constexpr int kLangTextCount = 620;

class ConstLang {
 public:
  ConstLang();
  ~ConstLang();
  ConstLang(const ConstLang&) = delete;
  ConstLang& operator=(const ConstLang&) = delete;

  // Makes the texts of "IT", "EN", "DE", "FR" or "ES" current; any other code changes nothing.
  // Qt's own texts (the buttons of its dialogs) follow into the same language when the
  // application exists and Qt's translation for that language is found; otherwise they
  // stay English.
  void SetLanguage(std::string_view code);

  // Where Qt's translations ("qtbase_<language>.qm") are read: Qt's own folder unless set.
  void SetQtTranslationsFolder(const QString& folder) { qtTranslationsFolder_ = folder; }
  const QString& QtTranslationsFolder() const { return qtTranslationsFolder_; }

  // Entry n (1..620) of the current language; empty before a language was set.
  const std::string& LangText(int n) const;

  const std::string& CurrentCode() const { return code_; }

 private:
  std::array<std::string, kLangTextCount + 1> texts_{};  // element 0 stays empty
  std::string code_;
  QString qtTranslationsFolder_;
  std::unique_ptr<QTranslator> qtTexts_;  // installed on the application while it is loaded

  void ReplaceQtTexts(int language);
};

// One row of the built-in table: entry number, then the text in each language (UTF-8).
struct LangRow {
  int number;
  const char* it;
  const char* en;
  const char* de;
  const char* fr;
  const char* es;
};

// The built-in table, one row per entry in entry order.
const LangRow* LangTable(int& count);
