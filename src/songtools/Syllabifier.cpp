// The lyric text split into lines, words or syllables, each unit marked by a "|" in front.
// User-interface thread.
#include "songtools/Syllabifier.h"

#include <QChar>
#include <QString>
#include <map>
#include <vector>

#include "platform/Hyphenator.h"

namespace {

const std::map<std::string, std::string>& Locales() {
  static const std::map<std::string, std::string> locales = {
      {"IT", "it_IT"}, {"EN", "en_US"}, {"DE", "de_DE"}, {"FR", "fr_FR"}, {"ES", "es_ES"}};
  return locales;
}

bool IsBreak(char32_t c) { return c == U'\n' || c == U'\r'; }
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }
bool IsLetter(char32_t c) { return QChar::isLetter(c); }

std::u32string Decode(const std::string& utf8) {
  const QList<uint> ucs4 = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
  std::u32string out;
  out.reserve(size_t(ucs4.size()));
  for (uint c : ucs4)
    if (c != U'|') out.push_back(char32_t(c));
  return out;
}

std::string Encode(const std::u32string& text) {
  return QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString();
}

// One unit of a line or word split: [begin, end) of the text.
struct Span {
  size_t begin;
  size_t end;
};

// Lines: each line with its break and the empty lines after it; what stands before the first
// line's text belongs to it.
std::vector<Span> Lines(const std::u32string& t) {
  std::vector<Span> units;
  size_t i = 0;
  while (i < t.size()) {
    const size_t begin = i;
    while (i < t.size() && IsBreak(t[i])) ++i;  // only at the very start
    while (i < t.size() && !IsBreak(t[i])) ++i;
    while (i < t.size() && IsBreak(t[i])) ++i;
    units.push_back({begin, i});
  }
  return units;
}

// Words: the blanks before a line's first word with it, then the word, its blanks and the
// line breaks that follow.
std::vector<Span> Words(const std::u32string& t) {
  std::vector<Span> units;
  size_t i = 0;
  while (i < t.size()) {
    const size_t begin = i;
    // Blanks that open a line (and breaks that open the text) go with its first word.
    while (i < t.size() && (IsBlank(t[i]) || IsBreak(t[i]))) ++i;
    while (i < t.size() && !IsBlank(t[i]) && !IsBreak(t[i])) ++i;
    while (i < t.size() && IsBlank(t[i])) ++i;
    while (i < t.size() && IsBreak(t[i])) ++i;
    units.push_back({begin, i});
  }
  return units;
}

}  // namespace

zzSYLLABX::zzSYLLABX() = default;
zzSYLLABX::~zzSYLLABX() = default;

void zzSYLLABX::UseLanguage(const std::string& languageCode) {
  const std::string code = Locales().count(languageCode) ? languageCode : "EN";
  if (code == language_) return;
  language_ = code;
  tried_ = false;
}

platform::Hyphenator& zzSYLLABX::Dictionary() {
  if (!hyphenator_) hyphenator_ = std::make_unique<platform::Hyphenator>();
  if (!tried_) {
    tried_ = true;
    std::string path = platform::Hyphenator::DictionaryPath(Locales().at(language_));
    if (path.empty()) path = platform::Hyphenator::DictionaryPath(Locales().at("EN"));
    hyphenator_->Load(path);
  }
  return *hyphenator_;
}

const std::string& zzSYLLABX::DictionaryPath() { return Dictionary().Path(); }

std::string zzSYLLABX::Syllabify(const std::string& text, uint8_t method) {
  const std::u32string t = Decode(text);
  const std::vector<Span> spans = method == kByLine ? Lines(t) : Words(t);
  std::u32string out;
  out.reserve(t.size() + t.size() / 2);
  for (const Span& span : spans) {
    out.push_back(U'|');
    if (method != kBySyllable) {
      out.append(t, span.begin, span.end - span.begin);
      continue;
    }
    // Breaks fall inside runs of letters only, so what surrounds a run (punctuation, an
    // apostrophe, the blanks) stays with the syllable beside it.
    size_t i = span.begin;
    while (i < span.end) {
      if (!IsLetter(t[i])) {
        out.push_back(t[i++]);
        continue;
      }
      size_t end = i;
      while (end < span.end && IsLetter(t[end])) ++end;
      const std::u32string run = t.substr(i, end - i);
      size_t from = 0;
      for (size_t cut : Dictionary().Breaks(run)) {
        out.append(run, from, cut - from);
        out.push_back(U'|');
        from = cut;
      }
      out.append(run, from, run.size() - from);
      i = end;
    }
  }
  return Encode(out);
}
