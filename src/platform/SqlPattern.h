// The wildcard patterns of the catalogue's filter boxes: "*" any run of characters, "?" one
// character, "#" one digit, "[..]" one character of a set ("a-z" a range), "[!..]" one
// character outside it; everything else matches itself, letters in any case (Unicode case
// folding). Any thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class WildcardPattern {
 public:
  // Nothing for a pattern that is not well formed (a "[" without its "]").
  static std::optional<WildcardPattern> Compile(std::string_view utf8);
  // True when some part of `utf8` matches the pattern (an empty pattern is found in any text).
  bool FoundIn(std::string_view utf8) const;

  struct Token {
    enum Kind { Literal, AnyRun, One, Digit, Set } kind;
    char32_t c = 0;                                 // Literal, folded
    std::vector<std::pair<char32_t, char32_t>> ranges;  // Set, folded
    bool negated = false;
  };

 private:
  std::vector<Token> tokens_;
};

}  // namespace platform
