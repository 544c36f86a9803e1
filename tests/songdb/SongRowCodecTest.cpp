// The decoders of the per-song settings columns: channel strings by their coding, banks, drum
// parts, the effect header, the tempo pair and the locator jump marks.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "songdb/SongRowCodec.h"

namespace codec = SongRowCodec;

namespace {

// Feeds hand-made column strings to the decoders and compares the values they give, with no
// database or window involved. A stored string first passes through Field, which brings it to its
// full width, and then through the decoder of its column. Byte FF means unset throughout, but what
// that turns into depends on the decoder: no value for channels and drum parts, 0 for banks, and
// fixed defaults for the effect header. Codes beyond a column's range are clamped or replaced by a
// default, never refused.
const std::string kAllUnset32(32, '\xFF');

// Takes ints so that codes above 127 can be written without a cast at each use. Adding them one at
// a time also keeps a code of 0, which would end a C string.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

}  // namespace

TEST(SongRowCodec, FieldsTakeTheirWidth) {
  struct Case {
    std::optional<std::string> stored;
    size_t width;
    std::string field;
  };
  // A missing value and an empty one differ: no value fills the field with FF, so everything is
  // unset, while "" is padded with blanks, which decode as real codes. Longer text is cut, and a
  // zero byte is kept as data.
  const Case cases[] = {
      {std::nullopt, 4, "\xFF\xFF\xFF\xFF"},
      {"ab", 4, "ab  "},
      {"abcdef", 4, "abcd"},
      {"", 2, "  "},
      {std::string("\0\xFF", 2), 3, std::string("\0\xFF ", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(codec::Field(c.stored, c.width), c.field);
  }
}

TEST(SongRowCodec, AllUnsetRowLeavesEverythingAtItsDefault) {
  const std::string channels(16, '\xFF');
  // One unset string is valid for all four codings, because FF is tested before any offset or
  // clamp is applied.
  for (codec::ChannelCoding coding : {codec::kLevelCoding, codec::kKeyCoding, codec::kProgramCoding, codec::kPortCoding})
    for (const auto& v : codec::DecodeChannels(channels, coding)) EXPECT_FALSE(v.has_value());
  const codec::BankValues bank = codec::DecodeBank(kAllUnset32);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(bank.msb[i], 0) << i;
    EXPECT_EQ(bank.lsb[i], 0) << i;
  }
  for (const auto& part : codec::DecodeDrumEdit(kAllUnset32)) EXPECT_FALSE(part.has_value());
  const codec::EffectHeader h = codec::DecodeEffectHeader(kAllUnset32);
  // An unset header still gives usable settings: staff tracks 4 and 4, every level 0 and every
  // preset 1. Only the second track's volume can be reported as absent.
  EXPECT_EQ(h.staffTracks, (std::array<uint8_t, 2>{4, 4}));
  EXPECT_FALSE(h.secondTrackVolume.has_value());
  EXPECT_EQ((std::array<int, 8>{h.deckEchoLevel, h.deckEchoPreset, h.deckReverbLevel, h.deckReverbPreset,
                                h.secondEchoLevel, h.secondEchoPreset, h.secondReverbLevel, h.secondReverbPreset}),
            (std::array<int, 8>{0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST(SongRowCodec, ChannelCodesDecodeByTheirColumn) {
  struct Case {
    const char* what;
    codec::ChannelCoding coding;
    int code;
    std::optional<int> value;
  };
  // Levels, programs and ports are stored one higher than their value, and keys are stored around
  // 64. So 101 is volume 100, and 63 is key 63 - 64 = -1. Levels stay within 0 to 127, a key goes
  // no lower than -63 and a port no higher than 31, but programs may pass 127, up to 253.
  const Case cases[] = {
      {"volume 100", codec::kLevelCoding, 101, 100},
      {"volume 0", codec::kLevelCoding, 1, 0},
      {"a code of 0 clamps", codec::kLevelCoding, 0, 0},
      {"above the controller range clamps", codec::kLevelCoding, 200, 127},
      {"unset level", codec::kLevelCoding, 0xFF, std::nullopt},
      {"key +1", codec::kKeyCoding, 65, 1},
      {"key -1", codec::kKeyCoding, 63, -1},
      {"key 0", codec::kKeyCoding, 64, 0},
      {"key from a code of 0 clamps", codec::kKeyCoding, 0, -63},
      {"unset key", codec::kKeyCoding, 0xFF, std::nullopt},
      {"program 0", codec::kProgramCoding, 1, 0},
      {"user kit program", codec::kProgramCoding, 130, 129},
      {"program 253", codec::kProgramCoding, 254, 253},
      {"unset program", codec::kProgramCoding, 0xFF, std::nullopt},
      {"port 2", codec::kPortCoding, 3, 2},
      {"port beyond the last", codec::kPortCoding, 100, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string field(16, '\xFF');
    // Only channel 7, at index 6, gets a code. The channels on either side must stay unset, which
    // shows that no value slips into a neighbour.
    field[6] = static_cast<char>(c.code);
    const codec::ChannelValues values = codec::DecodeChannels(field, c.coding);
    EXPECT_EQ(values[6], c.value);
    EXPECT_FALSE(values[5].has_value());
    EXPECT_FALSE(values[7].has_value());
  }
}

TEST(SongRowCodec, ShortStringsDecodeTheirMissingCharactersAsBlanks) {
  // The same two bytes are read with two codings: 65 is level 64 but key +1. The blanks that fill
  // the rest have code 32, hence level 31 and key 32 - 64 = -32 rather than unset.
  const std::string stored = Bytes({101, 65});
  const codec::ChannelValues volume = codec::DecodeChannels(codec::Field(stored, 16), codec::kLevelCoding);
  const codec::ChannelValues key = codec::DecodeChannels(codec::Field(stored, 16), codec::kKeyCoding);
  EXPECT_EQ(volume[0], 100);
  EXPECT_EQ(volume[1], 64);
  EXPECT_EQ(volume[15], 31);
  EXPECT_EQ(key[1], 1);
  EXPECT_EQ(key[2], -32);
}

TEST(SongRowCodec, BankHoldsMsbThenLsb) {
  // The first 16 bytes are the MSBs and the next 16 the LSBs, each stored one higher than its
  // value. The result has no unset state, so channel 1's stored MSB 0 and channel 16's unset MSB
  // both read as 0.
  std::string field = kAllUnset32;
  field[0] = 1;                        // channel 1 MSB 0
  field[9] = 9;                        // channel 10 MSB 8
  field[16 + 9] = 4;                   // channel 10 LSB 3
  field[16 + 15] = static_cast<char>(200);  // channel 16 LSB beyond 127
  const codec::BankValues bank = codec::DecodeBank(field);
  EXPECT_EQ(bank.msb[0], 0);
  EXPECT_EQ(bank.msb[9], 8);
  EXPECT_EQ(bank.lsb[9], 3);
  EXPECT_EQ(bank.lsb[15], 127);
  EXPECT_EQ(bank.msb[15], 0);
  EXPECT_EQ(bank.lsb[0], 0);
}

TEST(SongRowCodec, DrumEditGroupsOfFour) {
  std::string field = kAllUnset32;
  const std::string group1 = Bytes({36, 40, 80, 0xFF});
  const std::string group3 = Bytes({200, 38, 120, 0xFF});
  // Group n starts at byte 4(n - 1) and lands in parts[n], so the string written at byte 8 is part
  // 3. These bytes are stored without an offset, 36 being note 36, and a note of 200 is clamped to
  // 127.
  field.replace(0, 4, group1);
  field.replace(8, 4, group3);
  field[12] = static_cast<char>(0xFF);
  // The replacement byte alone must not bring a part to life, because the first byte decides for
  // the whole group.
  field[13] = 50;  // a group whose first byte is unset stays at its default
  const codec::DrumParts parts = codec::DecodeDrumEdit(field);
  ASSERT_TRUE(parts[1]);
  EXPECT_EQ(parts[1]->note, 36);
  EXPECT_EQ(parts[1]->replacement, 40);
  EXPECT_EQ(parts[1]->level, 80);
  EXPECT_FALSE(parts[2]);
  ASSERT_TRUE(parts[3]);
  EXPECT_EQ(parts[3]->note, 127);
  EXPECT_EQ(parts[3]->replacement, 38);
  EXPECT_EQ(parts[3]->level, 120);
  EXPECT_FALSE(parts[4]);
  EXPECT_FALSE(parts[8]);
}

TEST(SongRowCodec, EffectHeaderPositions) {
  std::string field = kAllUnset32;
  // Bytes 0 and 1 are the staff tracks and byte 2 is the second track's volume. From byte 4 on
  // come four pairs of level and preset: deck echo, deck reverb, second echo, second reverb. All
  // values differ, so two swapped positions would be noticed.
  const std::string header = Bytes({2, 10, 70, 33, 40, 12, 55, 8, 20, 3, 90, 5});
  field.replace(0, header.size(), header);
  const codec::EffectHeader h = codec::DecodeEffectHeader(field);
  EXPECT_EQ(h.staffTracks, (std::array<uint8_t, 2>{2, 10}));
  EXPECT_EQ(h.secondTrackVolume, std::optional<uint8_t>(70));
  EXPECT_EQ((std::array<int, 8>{h.deckEchoLevel, h.deckEchoPreset, h.deckReverbLevel, h.deckReverbPreset,
                                h.secondEchoLevel, h.secondEchoPreset, h.secondReverbLevel, h.secondReverbPreset}),
            (std::array<int, 8>{40, 12, 55, 8, 20, 3, 90, 5}));

  // Values outside what the controls hold fall back to their defaults or the top of the range.
  const std::string wild = Bytes({0, 17, 250, 33, 250, 13, 0, 9, 101, 0, 0, 200});
  field.replace(0, wild.size(), wild);
  const codec::EffectHeader w = codec::DecodeEffectHeader(field);
  EXPECT_EQ(w.staffTracks, (std::array<uint8_t, 2>{4, 4}));
  EXPECT_EQ(w.secondTrackVolume, std::optional<uint8_t>(100));
  EXPECT_EQ((std::array<int, 8>{w.deckEchoLevel, w.deckEchoPreset, w.deckReverbLevel, w.deckReverbPreset,
                                w.secondEchoLevel, w.secondEchoPreset, w.secondReverbLevel, w.secondReverbPreset}),
            (std::array<int, 8>{100, 1, 0, 1, 100, 1, 0, 1}));
}

TEST(SongRowCodec, TempoFactorFromTheStoredPair) {
  struct Case {
    std::optional<int64_t> tempo;
    std::optional<double> chosen;
    double factor;
    int32_t base;
  };
  // The factor is the chosen tempo over the stored one, so 50 over 100 gives 0.5. Both must be
  // present and above zero, otherwise the factor is 1 and the base tempo 0. That base tells a
  // missing choice from a choice equal to the song's tempo, which keeps 120. The first quotient is
  // rounded to float because the comparison is exact and the unrounded double would differ.
  const Case cases[] = {
      {120, 130, static_cast<float>(130.0 / 120.0), 120},
      {120, 120, 1.0, 120},
      {120, std::nullopt, 1.0, 0},
      {100, 50, 0.5, 100},
      {0, 130, 1.0, 0},
      {-20, 130, 1.0, 0},
      {std::nullopt, 130, 1.0, 0},
      {120, 0, 1.0, 0},
      {120, -60, 1.0, 0},
  };
  for (const Case& c : cases) {
    // In the failure message -999 stands for a missing value, as no case uses that number.
    SCOPED_TRACE(testing::Message() << c.tempo.value_or(-999) << " / " << c.chosen.value_or(-999));
    const codec::TempoValues t = codec::DecodeTempo(c.tempo, c.chosen);
    EXPECT_EQ(t.factor, c.factor);
    EXPECT_EQ(t.baseTempo, c.base);
  }
  EXPECT_FLOAT_EQ(static_cast<float>(codec::DecodeTempo(120, 130).factor), 1.0833334f);
}

TEST(SongRowCodec, LocStructNeedsExactlyTwentyCharacters) {
  const std::string none(20, 'x');
  std::string loop = none;
  loop[1] = '3';  // locator 1 always jumps back to 3
  std::string lastOnce = none;
  lastOnce[18] = '1';  // locator 10 jumps once to 1
  std::string odd = none;
  odd[2] = '0';  // no locator answers to 0
  odd[3] = 'q';
  odd[4] = '9';
  struct Case {
    const char* what;
    std::string text;
    size_t locator;
    char once, always;
  };
  // Locator n has the characters 2(n - 1) and 2(n - 1) + 1, first the single jump and then the
  // lasting one. The shortened string still has its '3' at index 1, yet it must give no mark,
  // since a wrong length rejects the text as a whole. A bad character, by contrast, drops only its
  // own mark: locator 2 has none while the '9' after it counts for locator 3.
  const Case cases[] = {
      {"loop", loop, 1, 'x', '3'},
      {"loop leaves the others", loop, 2, 'x', 'x'},
      {"locator 10 once", lastOnce, 10, '1', 'x'},
      {"19 characters", loop.substr(0, 19), 1, 'x', 'x'},
      {"21 characters", loop + "x", 1, 'x', 'x'},
      {"empty", "", 1, 'x', 'x'},
      {"0 and letters are no target", odd, 2, 'x', 'x'},
      {"9 is", odd, 3, '9', 'x'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto marks = codec::DecodeLocStruct(c.text);
    EXPECT_EQ(marks[c.locator].once, c.once);
    EXPECT_EQ(marks[c.locator].always, c.always);
  }
}
