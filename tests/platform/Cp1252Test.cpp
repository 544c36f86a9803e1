/*
 * Checks the conversion between Windows-1252 and UTF-8 in both directions, byte by byte and for
 * whole file texts. Characters without a place in the code page are either replaced and reported
 * or, for file text, kept by staying in UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/Cp1252.h"

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, char(b));
    bool lossless = false;
    EXPECT_EQ(cp1252::FromUtf8(cp1252::ToUtf8(one), &lossless), one) << "byte " << b;
    EXPECT_TRUE(lossless) << "byte " << b;
  }
}

TEST(Cp1252, MapsTheHighTableAndLatin1) {
  struct Case { unsigned char byte; const char* utf8; };
  // 0x81 and 0x9D have no character in the code page and map to the control codes of the same
  // number.
  const Case cases[] = {
      {0x80, "\u20AC"}, {0x85, "\u2026"}, {0x8A, "\u0160"}, {0x91, "\u2018"}, {0x92, "\u2019"},
      {0x96, "\u2013"}, {0x99, "\u2122"}, {0x9F, "\u0178"}, {0x81, "\u0081"}, {0x9D, "\u009D"},
      {0xA0, "\u00A0"}, {0xDF, "\u00DF"}, {0xE8, "\u00E8"}, {0xFF, "\u00FF"}, {'A', "A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp1252::ToUtf8(std::string(1, char(c.byte))), c.utf8) << int(c.byte);
}

TEST(Cp1252, CharactersOutsideTheCodePageAreReported) {
  // Starts as true, so the call itself has to set it to false.
  bool lossless = true;
  EXPECT_EQ(cp1252::FromUtf8("a\u0416b", &lossless), "a?b");
  EXPECT_FALSE(lossless);
  EXPECT_FALSE(cp1252::Representable("/home/\u0416"));
  EXPECT_TRUE(cp1252::Representable("caf\u00E9 \u20AC"));
}

TEST(Cp1252, FileTextIsUtf8OnlyWhenItHasValidMultiByteSequences) {
  struct Case { std::string bytes; std::string decoded; };
  // One invalid sequence makes the whole text count as Windows-1252, so in the mixed row C3 A9
  // becomes two characters.
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\u00E9"},          // valid UTF-8
      {"caf\xE9", "caf\u00E9"},              // a Windows-1252 byte
      {"\xC3\xA9 and \xE9", "\u00C3\u00A9 and \u00E9"},  // mixed: not UTF-8
      {"\xD0\x96", "\u0416"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp1252::DecodeFileText(c.bytes), c.decoded) << c.bytes;
  EXPECT_EQ(cp1252::EncodeFileText("caf\u00E9"), "caf\xE9");
  EXPECT_EQ(cp1252::EncodeFileText("/home/\u0416"), "/home/\u0416");
}
