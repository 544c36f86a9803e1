// Windows-1252 <-> UTF-8. Any thread; no state.
#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace cp1252 {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The table is consulted for 0x80..0x9F only; 0x41 stays U+0041 and 0xE9 stays U+00E9, while 0x80
// becomes U+20AC.
char32_t CodePointOf(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : char32_t(b);
}

// Inverse of CodePointOf: the identity ranges return at once, the rest is searched in the table,
// so U+20AC, entry 0, gives 0x80. Returns -1 when no byte stands for the code point; callers must
// test for it before narrowing to char.
int ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 when it is malformed.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  char32_t min = 0;
  if (b0 < 0x80) { cp = b0; return 1; }
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text is malformed; this check also keeps the loop below
  // inside the view.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` refuses overlong forms: C0 80 has the right bit pattern but decodes to 0, below the 0x80
  // a two-byte form must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string ToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 4);
  for (unsigned char b : ansi) AppendUtf8(out, CodePointOf(b));
  return out;
}

std::string FromUtf8(std::string_view utf8, bool* lossless) {
  std::string out;
  out.reserve(utf8.size());
  bool ok = true;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const size_t len = DecodeOne(utf8, i, cp);
    // Only one byte is consumed, so decoding picks up again at the next one. `ok` stays true:
    // malformed input does not count as a loss.
    if (len == 0) {  // a stray byte: it is already a code-page byte
      out += utf8[i++];
      continue;
    }
    const int b = ByteOf(cp);
    if (b < 0) { out += '?'; ok = false; }
    else out += char(b);
    i += len;
  }
  if (lossless) *lossless = ok;
  return out;
}

bool Representable(std::string_view utf8) {
  bool ok = true;
  FromUtf8(utf8, &ok);
  return ok;
}

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const size_t len = DecodeOne(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// Plain ASCII and empty input give false, which costs DecodeFileText nothing, since ToUtf8 leaves
// ASCII bytes as they are.
bool LooksLikeUtf8(std::string_view bytes) {
  bool multi = false;
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const size_t len = DecodeOne(bytes, i, cp);
    if (len == 0) return false;
    multi = multi || len > 1;
    i += len;
  }
  return multi;
}

std::string DecodeFileText(std::string_view bytes) {
  return LooksLikeUtf8(bytes) ? std::string(bytes) : ToUtf8(bytes);
}

// A single character without a byte switches the whole text to UTF-8, so the '?' substitutes made
// by FromUtf8 are never returned.
std::string EncodeFileText(std::string_view utf8) {
  bool ok = true;
  std::string ansi = FromUtf8(utf8, &ok);
  return ok ? ansi : std::string(utf8);
}

// The lead byte carries the length and the top bits, each later byte six more: U+20AC gives E2 82
// AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The cut is made after conversion, where one byte is one character, so none is split. `field`
// must have room for `width` bytes; no terminating null is written.
void FillFixedField(std::string_view utf8, char* field, size_t width) {
  const std::string ansi = FromUtf8(utf8);
  const size_t n = std::min(ansi.size(), width);
  std::copy_n(ansi.begin(), n, field);
  std::fill(field + n, field + width, ' ');
}

}  // namespace cp1252
