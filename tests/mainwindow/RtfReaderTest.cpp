// The music stand's RTF reader: text, paragraphs, characters written as escapes, and the
// formatting that groups carry and give back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mainwindow/RtfReader.h"

namespace {

// Paragraphs as text, one per line, each run as its text in brackets with its format:
// [text|colour|b|i|size]; the alignment first: <, |, >, =.
std::string Show(const std::vector<rtf::Paragraph>& paragraphs) {
  std::string out;
  for (const rtf::Paragraph& p : paragraphs) {
    out += p.align == rtf::Align::Left ? "<" : p.align == rtf::Align::Centre ? "|" : p.align == rtf::Align::Right ? ">" : "=";
    for (const rtf::Run& r : p.runs) {
      char colour[8] = "";
      if (r.colour) std::snprintf(colour, sizeof colour, "%06X", *r.colour);
      out += "[" + r.text + "|" + colour + "|" + (r.bold ? "b" : "") + "|" + (r.italic ? "i" : "") + "|" +
             (r.halfPoints ? std::to_string(r.halfPoints) : "") + "]";
    }
    out += "\n";
  }
  return out;
}

TEST(RtfReader, ReadsTextAndTheFormattingItKeeps) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\\rtf1\\ansi Hello\\par World}", "<[Hello||||]\n<[World||||]\n"},
      // Tables of fonts and styles and \* destinations are no text; escapes are characters.
      {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}{\\*\\generator Writer;}"
       "caff\\'e8 \\{x\\} a\\\\b\\tab c}",
       "<[caff\xC3\xA8 {x} a\\b\tc||||]\n"},
      // \uN is followed by one stand-in character by default, by \ucN of them otherwise.
      {"{\\rtf1 \\u8364?5 \\uc2\\u233\\'3f\\'3fend \\uc1\\u-30?}", "<[\xE2\x82\xAC" "5 \xC3\xA9" "end \xEF\xBF\xA2||||]\n"},
      // Groups give their formatting back when they close; \plain drops it.
      {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255}"
       "{\\b\\cf1 bold red}{\\i\\fs40\\cf2 big blue} \\b on\\b0  off \\cf1\\b\\plain plain}",
       "<[bold red|FF0000|b||][big blue|0000FF||i|40][ ||||][on||b||][ off plain||||]\n"},
      // Alignment belongs to the paragraph as it ends; \pard sets it back to the left.
      {"{\\rtf1\\qc Centred\\par\\qr Right\\par\\pard Left\\line next\\par}",
       "|[Centred||||]\n>[Right||||]\n<[Left\xE2\x80\xA8next||||]\n"},
      {"{\\rtf1 a\\par\\par b}", "<[a||||]\n<\n<[b||||]\n"},
  };
  for (const auto& [rtf, shown] : cases) {
    const auto read = rtf::Read(rtf);
    ASSERT_TRUE(read) << rtf;
    EXPECT_EQ(Show(*read), shown) << rtf;
  }
}

TEST(RtfReader, BytesThatAreNoRtfDocumentAreRefused) {
  for (const char* bytes : {"", "plain text", "{\\rt", "rtf1 {\\rtf1 x}"}) EXPECT_FALSE(rtf::Read(bytes)) << bytes;
  EXPECT_TRUE(rtf::Read("\r\n {\\rtf1 x}"));
}

// A damaged document never reads past its end: unclosed groups, a cut escape, a \bin longer
// than what is left.
TEST(RtfReader, DamagedDocumentReadsWhatItHas) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\\rtf1 {\\b open", "<[open||b||]\n"},
      {"{\\rtf1 cut\\'4", "<[cut||||]\n"},
      {"{\\rtf1 x{\\bin99 ab}", "<[x||||]\n"},
      {"{\\rtf1 a}}}} b", "<[a b||||]\n"},
  };
  for (const auto& [rtf, shown] : cases) {
    const auto read = rtf::Read(rtf);
    ASSERT_TRUE(read) << rtf;
    EXPECT_EQ(Show(*read), shown) << rtf;
  }
}

}  // namespace
