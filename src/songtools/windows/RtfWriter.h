// A small RTF writer for the sync window's text: runs of text with their bold, colour and
// underline, paragraphs at line feeds, one font. Plain standard types; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rtf {

struct Span {
  std::string text;      // UTF-8; a line feed ends a paragraph
  uint32_t colour = 0;   // 0xRRGGBB
  bool bold = false;
  bool underline = false;
};

// The document: ASCII only, what is not ASCII written as \uN with "?" for readers without it.
std::string Write(const std::vector<Span>& spans, const std::string& fontName, int halfPoints);

}  // namespace rtf
