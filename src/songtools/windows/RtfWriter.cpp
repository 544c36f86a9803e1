// The sync window's text as an RTF document. Any thread.
#include "songtools/windows/RtfWriter.h"

#include <QString>
#include <algorithm>

namespace rtf {

namespace {

// Turns styled runs into one RTF string. Write collects the distinct colours first, because the
// table in the header must precede the text that refers to it by number. Each run then becomes a
// group of its own, whose closing brace ends its colour, bold and underline. The font name and the
// text both pass through AppendEscaped.
std::string ColourEntry(uint32_t c) {
  return "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
         std::to_string(c & 0xFF) + ";";
}

void AppendEscaped(std::string& out, const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == '\n') {
      out += "\\par\n";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += char(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c >= 0x20 && c < 0x80) {
      out += char(c);
    } else if (c >= 0x80) {
      // RTF's \u takes a signed 16-bit number; a surrogate pair is written as its two halves.
      out += "\\u" + std::to_string(int16_t(c)) + "?";
    }
  }
}

}  // namespace

std::string Write(const std::vector<Span>& spans, const std::string& fontName, int halfPoints) {
  std::vector<uint32_t> colours;
  for (const Span& s : spans)
    if (std::find(colours.begin(), colours.end(), s.colour) == colours.end()) colours.push_back(s.colour);
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0 ";
  AppendEscaped(out, fontName);
  out += ";}}{\\colortbl ;";
  for (uint32_t c : colours) out += ColourEntry(c);
  out += "}\n\\f0\\fs" + std::to_string(std::max(halfPoints, 2)) + " ";
  for (const Span& s : spans) {
    // Entry 0 is the table's empty first entry, the default colour, so collected colours count
    // from 1: runs of red, blue, red get 1, 2, 1.
    const auto index = std::find(colours.begin(), colours.end(), s.colour) - colours.begin() + 1;
    out += "{\\cf" + std::to_string(index) + (s.bold ? "\\b" : "") + (s.underline ? "\\ul" : "") + " ";
    AppendEscaped(out, s.text);
    out += "}";
  }
  out += "}";
  return out;
}

}  // namespace rtf
