// Matching the filter boxes' wildcard patterns. Any thread.
#include "platform/SqlPattern.h"

#include <QString>

namespace platform {

namespace {

// The text's characters, case-folded; ASCII without a detour through QString, as a filter
// runs this for every row of the table.
void Folded(std::string_view utf8, std::u32string& out) {
  out.clear();
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    for (char c : utf8) out += char32_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return;
  }
  const QList<uint> ucs4 = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toCaseFolded().toUcs4();
  for (uint c : ucs4) out += char32_t(c);
}

bool Matches(const WildcardPattern::Token& t, char32_t c) {
  switch (t.kind) {
    case WildcardPattern::Token::Literal: return c == t.c;
    case WildcardPattern::Token::One: return true;
    case WildcardPattern::Token::Digit: return c >= U'0' && c <= U'9';
    case WildcardPattern::Token::Set: {
      bool in = false;
      for (const auto& [from, to] : t.ranges) in = in || (c >= from && c <= to);
      return in != t.negated;
    }
    case WildcardPattern::Token::AnyRun: break;
  }
  return false;
}

}  // namespace

std::optional<WildcardPattern> WildcardPattern::Compile(std::string_view utf8) {
  std::u32string p;
  Folded(utf8, p);
  WildcardPattern pattern;
  for (size_t i = 0; i < p.size(); ++i) {
    Token t{Token::Literal};
    switch (p[i]) {
      case U'*': t.kind = Token::AnyRun; break;
      case U'?': t.kind = Token::One; break;
      case U'#': t.kind = Token::Digit; break;
      case U'[': {
        const size_t close = p.find(U']', i + 1);
        if (close == std::u32string::npos) return std::nullopt;
        t.kind = Token::Set;
        size_t j = i + 1;
        if (j < close && p[j] == U'!') {
          t.negated = true;
          ++j;
        }
        for (; j < close; ++j) {
          if (j + 2 < close && p[j + 1] == U'-') {
            t.ranges.emplace_back(p[j], p[j + 2]);
            j += 2;
          } else {
            t.ranges.emplace_back(p[j], p[j]);
          }
        }
        i = close;
        break;
      }
      default: t.c = p[i]; break;
    }
    pattern.tokens_.push_back(std::move(t));
  }
  return pattern;
}

bool WildcardPattern::FoundIn(std::string_view utf8) const {
  thread_local std::u32string text;
  Folded(utf8, text);
  // The usual wildcard match of "*" + pattern + "*": on a mismatch the last "*" takes one more
  // character; the leading one is implied (the match may start anywhere), and a match may end
  // anywhere, so reaching the pattern's end is enough.
  size_t t = 0, k = 0;
  size_t resumeToken = 0, resumeText = 0;
  for (;;) {
    if (k == tokens_.size()) return true;
    if (tokens_[k].kind == Token::AnyRun) {
      resumeToken = ++k;
      resumeText = t;
      continue;
    }
    if (t < text.size() && Matches(tokens_[k], text[t])) {
      ++t;
      ++k;
      continue;
    }
    if (resumeText >= text.size()) return false;
    k = resumeToken;
    t = ++resumeText;
  }
}

}  // namespace platform
