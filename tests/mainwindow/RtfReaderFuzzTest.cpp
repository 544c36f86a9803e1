// The music stand's RTF reader on damaged and random documents: it ends on every input with
// paragraphs or a refusal, reads nothing outside the bytes (the sanitizers watch), and what it
// gives is UTF-8 text no larger than the input can account for.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "mainwindow/RtfReader.h"
#include "platform/Cp1252.h"
#include "support/FuzzInputs.h"

namespace {

// The numbers after control words: \fs40, \bin99, \u8364, \uc2 and the colour parts.
std::vector<FuzzLengthField> ControlWordNumbers(const std::string& doc) {
  std::vector<FuzzLengthField> out;
  for (size_t i = 0; i + 1 < doc.size(); ++i) {
    if (doc[i] != '\\' || !std::isalpha(static_cast<unsigned char>(doc[i + 1]))) continue;
    size_t end = i + 1;
    while (end < doc.size() && std::isalpha(static_cast<unsigned char>(doc[end]))) ++end;
    size_t digits = end;
    while (digits < doc.size() && (std::isdigit(static_cast<unsigned char>(doc[digits])) || doc[digits] == '-')) ++digits;
    if (digits > end) out.push_back({end, digits - end, FuzzLengthField::Kind::Decimal});
  }
  return out;
}

FuzzCorpus RtfCorpus() {
  FuzzCorpus c;
  c.seeds = {
      "{\\rtf1\\ansi Hello\\par World}",
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}{\\*\\generator Writer;}"
      "caff\\'e8 \\{x\\} a\\\\b\\tab c\xE8\\emdash\\bullet\\ldblquote q\\rdblquote}",
      "{\\rtf1 \\u8364?5 \\uc2\\u233\\'3f\\'3fend \\uc1\\u-30?\\u8212\\'97}",
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255}"
      "{\\b\\cf1 bold red}{\\i\\fs40\\cf2 big blue} \\b on\\b0  off \\cf1\\b\\plain plain}",
      "{\\rtf1\\qc Centred\\par\\qr Right\\par\\qj Even\\par\\pard Left\\line next\\par}",
      "{\\rtf1 x{\\bin4 abcd}{\\pict\\pngblip 89504e47}{\\header h}\\trowd\\cell a\\cell\\row}",
  };
  c.lengthFields = ControlWordNumbers;
  c.tokens = {"{",      "}",       "\\",          "\\par ",     "\\'e9",      "\\'",         "\\u8364?",
              "\\uc2 ", "\\bin9 ", "\\*\\x ",     "{\\colortbl;", "\\red255 ", ";",          "\\cf3 ",
              "\\fs0 ", "\\u0 ",   "\\u55296?",   "\\u-1 ",     "\\plain ",   "{\\fonttbl ", "\\line "};
  return c;
}

}  // namespace

TEST(RtfReaderFuzz, DamagedAndRandomDocuments) {
  const FuzzCorpus corpus = RtfCorpus();
  for (const std::string& seed : corpus.seeds) ASSERT_TRUE(rtf::Read(seed)) << seed;
  int read = 0;
  ForEachFuzzInput(20261218, FuzzInputCount(20000), corpus, [&](const std::string& bytes) {
    const auto paragraphs = rtf::Read(bytes);
    if (!paragraphs) return;
    ++read;
    size_t text = 0;
    for (const rtf::Paragraph& p : *paragraphs) {
      for (const rtf::Run& r : p.runs) {
        ASSERT_TRUE(cp1252::IsUtf8(r.text)) << "a run's text is UTF-8";
        ASSERT_GE(r.halfPoints, 0);
        if (r.colour) {
          ASSERT_LE(*r.colour, 0xFFFFFFu);
        }
        text += r.text.size();
      }
    }
    // No character of the text takes more than four bytes, nor fewer than one of the input.
    ASSERT_LE(text, 4 * bytes.size());
    ASSERT_LE(paragraphs->size(), bytes.size());
  });
  EXPECT_GT(read, 1000) << "enough documents stay readable to reach the control words";
}

// \uN that is half a surrogate pair or no character at all: a pair becomes its character,
// anything else the replacement character, so that the text stays UTF-8.
TEST(RtfReaderFuzz, UnicodeEscapesThatAreNoCharacterBecomeTheReplacement) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\\rtf1 \\u-10179?\\u-8694?!}", "\xF0\x9F\x98\x8A!"},         // a pair: U+1F60A
      {"{\\rtf1 \\u55357?\\u56842?}", "\xF0\x9F\x98\x8A"},            // the same pair, positive
      {"{\\rtf1 a\\u55296?b}", "a\xEF\xBF\xBD" "b"},                   // a first half alone
      {"{\\rtf1 a\\u56842?b}", "a\xEF\xBF\xBD" "b"},                   // a second half alone
      {"{\\rtf1 \\u55357?\\u55357?\\u56842?}", "\xEF\xBF\xBD\xF0\x9F\x98\x8A"},
      {"{\\rtf1 a\\u55357?\\par b}", "a\xEF\xBF\xBD\nb"},              // a half before a paragraph's end
      {"{\\rtf1 \\u2000000?\\u-70000?}", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF, below 0
  };
  for (const auto& [doc, text] : cases) {
    const auto read = rtf::Read(doc);
    ASSERT_TRUE(read) << doc;
    std::string shown;
    for (const rtf::Paragraph& p : *read) {
      if (!shown.empty()) shown += "\n";
      for (const rtf::Run& r : p.runs) shown += r.text;
    }
    EXPECT_EQ(shown, text) << doc;
  }
}
