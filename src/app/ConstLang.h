// The user-interface texts of the five languages and the choice of the current one.
// User-interface thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr int kLangTextCount = 617;

class ConstLang {
 public:
  // Makes the texts of "IT", "EN", "DE", "FR" or "ES" current; any other code changes nothing.
  void SetLanguage(std::string_view code);

  // Entry n (1..617) of the current language; empty before a language was set.
  const std::string& LangText(int n) const;

  const std::string& CurrentCode() const { return code_; }

 private:
  std::array<std::string, kLangTextCount + 1> texts_{};  // element 0 stays empty
  std::string code_;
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
