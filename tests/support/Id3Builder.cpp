/*
 * Builds tag bytes from the inside out: text is encoded first, placed in a frame body and wrapped
 * by Frame, and the joined frames are wrapped by Tag. Both wrappers compute the size from the
 * bytes they are given, so the content must be complete before it is wrapped. Lyrics3Block stands
 * apart and uses decimal sizes.
 */
#include "support/Id3Builder.h"

namespace id3 {

namespace {

std::string Be32(uint32_t v) {
  return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}
// Seven bits go in a byte, so 300 becomes 00 00 02 2C; the four bytes hold values below 2^28.
std::string Syncsafe(uint32_t v) {
  return {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
}

// UTF-8 to code points (the tests use well-formed text only).
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += size_t(n);
  }
  return out;
}

std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string out;
  auto unit = [&](uint16_t u) {
    if (bigEndian) out += {char(u >> 8), char(u & 0xFF)};
    else out += {char(u & 0xFF), char(u >> 8)};
  };
  for (char32_t cp : CodePoints(utf8)) {
    if (cp >= 0x10000) {
      // Above 0xFFFF a code point needs a surrogate pair: U+1F600 leaves 0xF600, whose upper part
      // gives D83D and whose low ten bits give DE00.
      cp -= 0x10000;
      unit(uint16_t(0xD800 + (cp >> 10)));
      unit(uint16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      unit(uint16_t(cp));
    }
  }
  return out;
}

}  // namespace

std::string EncodeText(const std::string& utf8, Encoding encoding) {
  switch (encoding) {
    case Latin1: {
      std::string out;
      for (char32_t cp : CodePoints(utf8)) out += char(cp & 0xFF);
      return out + '\0';
    }
    case Utf16Bom: return std::string("\xFF\xFE", 2) + Utf16(utf8, false) + std::string(2, '\0');
    case Utf16Be: return Utf16(utf8, true) + std::string(2, '\0');
    case Utf8: return utf8 + '\0';
  }
  return {};
}

std::string SyltBody(Encoding encoding, const std::vector<std::pair<uint32_t, std::string>>& entries,
                     const std::string& descriptor) {
  std::string body;
  body += char(encoding);
  body += "eng";
  body += char(2);  // milliseconds
  body += char(1);  // lyrics
  body += EncodeText(descriptor, encoding);
  for (const auto& [time, text] : entries) body += EncodeText(text, encoding) + Be32(time);
  return body;
}

std::string ApicBody(const std::string& bytes) {
  // The zero bytes are added as characters, since a literal appended through a pointer would stop
  // at the first one.
  return std::string(1, '\0') + "image/png" + '\0' + char(3) + "cover" + '\0' + bytes;
}

std::string Frame(const std::string& id, const std::string& body, int version) {
  const auto size = uint32_t(body.size());
  return id + (version >= 4 ? Syncsafe(size) : Be32(size)) + std::string(2, '\0') + body;
}

std::string Tag(const std::string& frames, int version, size_t padding, bool unsync) {
  std::string content = frames + std::string(padding, '\0');
  // The frames already carry their sizes, so those count the plain bytes, while the tag size below
  // counts the inserted zeros too. FF E0 becomes FF 00 E0.
  if (unsync) {
    std::string out;
    for (size_t i = 0; i < content.size(); ++i) {
      out += content[i];
      if (static_cast<unsigned char>(content[i]) == 0xFF) out += '\0';
    }
    content = out;
  }
  std::string header = "ID3";
  header += char(version);
  header += '\0';
  header += char(unsync ? 0x80 : 0);
  return header + Syncsafe(uint32_t(content.size())) + content;
}

std::string Lyrics3Block(const std::string& lyr) {
  auto digits = [](size_t value, size_t width) {
    std::string text = std::to_string(value);
    return std::string(width - text.size(), '0') + text;
  };
  // With 5 bytes of lyrics the fields take 13 + 5 + 5 = 23 bytes, and the closing size is 34
  // because it includes LYRICSBEGIN. Lyrics must stay below 100,000 bytes to fit five digits.
  const std::string fields = "IND0000210LYR" + digits(lyr.size(), 5) + lyr;
  return "LYRICSBEGIN" + fields + digits(11 + fields.size(), 6) + "LYRICS200";
}

}  // namespace id3
