/*
 * Counts and cuts UTF-8 text by character; Mid turns character positions into byte offsets through
 * ByteOffset, which shares its lead-byte test with CharCount.
 */
#include "karaoke/LyricText.h"

#include <algorithm>

namespace lyrictext {

namespace {
// Continuation bytes have the form 10xxxxxx, so the top two bits equal 0x80 for them alone.
bool StartsCharacter(char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }
}  // namespace

size_t CharCount(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), StartsCharacter));
}

size_t ByteOffset(std::string_view utf8, int64_t index) {
  if (index <= 0) return 0;
  int64_t seen = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (!StartsCharacter(utf8[i])) continue;
    // With "éa" and index 1, é raises seen to 1, its second byte is skipped, and "a" returns
    // offset 2.
    if (seen++ == index) return i;
  }
  return utf8.size();
}

std::string Mid(std::string_view utf8, int64_t first, int64_t count) {
  if (count <= 0) return {};
  const size_t from = ByteOffset(utf8, std::max<int64_t>(first, 0));
  const std::string_view rest = utf8.substr(from);
  return std::string(rest.substr(0, ByteOffset(rest, count)));
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

int32_t SpaceCount(std::string_view text) { return static_cast<int32_t>(std::count(text.begin(), text.end(), ' ')); }

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    // An empty separator would match at from without moving it, looping forever, so the text stays
    // one piece.
    const size_t at = separator.empty() ? std::string_view::npos : text.find(separator, from);
    parts.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + separator.size();
  }
}

}  // namespace lyrictext
