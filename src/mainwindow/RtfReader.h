// A reader for the part of RTF that the music stand shows: the text with its paragraphs,
// line breaks and tabs, text colours, bold, italic, font sizes and paragraph alignment.
// Fonts, pictures, tables' borders, headers and the like are left out; what it does not know
// it skips. Any thread; plain standard types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

enum class Align { Left, Centre, Right, Justify };

struct Run {
  std::string text;                   // UTF-8; U+2028 for a line break inside the paragraph
  std::optional<uint32_t> colour;     // 0xRRGGBB; none: the reader's default text colour
  bool bold = false;
  bool italic = false;
  int halfPoints = 0;                 // font size in half points; 0: the reader's default size
  bool operator==(const Run&) const = default;
};

struct Paragraph {
  Align align = Align::Left;
  std::vector<Run> runs;
};

// The document's paragraphs; none when the bytes are no RTF document (they must begin with
// "{\rtf"). Text bytes above 127 and \'hh escapes are Windows-1252; \uN is Unicode.
std::optional<std::vector<Paragraph>> Read(std::string_view bytes);

}  // namespace rtf
