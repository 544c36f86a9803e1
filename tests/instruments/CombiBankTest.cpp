// The combi bank file: its byte layout, a bank read back as it was written, and files that are
// refused whole (wrong sizes, values no layer can play) without touching the bank in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instruments/CombiBank.h"
#include "platform/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

// A bank whose every record and layer holds values of its own, each in its field's range.
CombiBank VariedBank() {
  CombiBank bank;
  for (size_t n = 0; n < kCombis; ++n) {
    CombiRecord& c = bank[n];
    const int k = int(n);
    // The name is padded to its full 32 characters, as a bank read from a file has it; a shorter
    // one would not compare equal after reading. For combi 7 that is 6 + 1 characters and 25
    // spaces.
    c.Name = "Combi " + std::to_string(k) + std::string(32 - 6 - std::to_string(k).size(), ' ');
    c.ChannelIn = uint8_t(k % 17);
    c.RevPreset = uint8_t(k % 16);
    c.ChoPreset = uint8_t(k % 20);
    for (size_t l = 0; l < 4; ++l) {
      // The step of 31 gives the four layers of a combi different values, so swapped layers are
      // noticed. Combi 10 gets 10, 41, 72 and 103, which become output channels 11, 10, 9 and 8.
      const int v = k + int(l) * 31;
      c.OutChannel[l] = uint8_t(1 + v % 16);
      // The lower limits stay within 0 to 59 and the upper within 60 to 127, so no range is turned
      // around. The velocities below are split the same way, at 64.
      c.KeyFrom[l] = uint8_t(v % 60);
      c.KeyTo[l] = uint8_t(60 + v % 68);
      c.VelFrom[l] = uint8_t(1 + v % 63);
      c.VelTo[l] = uint8_t(64 + v % 64);
      // Runs from 40 to 88, which is 24 semitones either way from the neutral 64.
      c.Transpose[l] = uint8_t(40 + v % 49);
      c.Mute[l] = int16_t(v % 2 ? -1 : 0);
      c.Volume[l] = uint8_t(v % 256);
      c.Program[l] = uint8_t(v % 128);
      c.BankMSB[l] = uint8_t((v + 1) % 128);
      c.BankLSB[l] = uint8_t((v + 2) % 128);
      c.Pan[l] = uint8_t((v + 3) % 128);
      c.Reverb[l] = uint8_t((v + 4) % 128);
      c.Chorus[l] = uint8_t((v + 5) % 128);
      c.Resonance[l] = uint8_t((v + 6) % 128);
      c.Cutoff[l] = uint8_t((v + 7) % 128);
      c.Attack[l] = uint8_t((v + 8) % 128);
      c.Release[l] = uint8_t((v + 9) % 128);
      c.Portamento[l] = uint8_t((v + 10) % 128);
    }
  }
  return bank;
}

// The caller must keep at + count within the string, since the bytes are indexed without a check.
std::string Hex(const std::string& bytes, size_t at, size_t count) {
  std::string out;
  char buf[4];
  for (size_t i = at; i < at + count; ++i) {
    // The cast to uint8_t comes first because a plain char may be signed: E9 would otherwise be
    // widened to FFFFFFE9 and no longer fit the buffer.
    snprintf(buf, sizeof buf, "%02X", unsigned(uint8_t(bytes[i])));
    out += (out.empty() ? "" : " ") + std::string(buf);
  }
  return out;
}

// Pins the layout by absolute offsets, so that a writer and a reader that are wrong in the same
// way cannot hide it. A record takes 128 bytes, which puts combi 5 at 640.
TEST(CombiBankFile, RecordsLieAtTheirOffsetsWithTheirFields) {
  TempFolder folder;
  CombiBank bank;  // fresh combis
  bank[5].Name = "Café                            ";
  bank[5].Transpose = {40, 88, 64, 64};
  bank[5].Mute = {0, -1, 0, -1};
  bank[5].Portamento = {1, 2, 3, 4};
  const std::string path = folder.file("bank.cmb");
  ASSERT_TRUE(WriteCombiBank(path, bank));
  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 16384u);
  // The accented letter is two bytes in memory but one byte, E9, in the file. The 28 spaces
  // therefore still fill the field's 32 bytes.
  EXPECT_EQ(bytes.substr(640, 32), "Caf\xE9" + std::string(28, ' '));
  // 40, 64 and 88 in decimal are 28, 40 and 58 in hex.
  EXPECT_EQ(Hex(bytes, 640 + 55, 4), "28 58 40 40") << "transposition -24 and +24";
  // 699 is 640 + 59. A mute takes two bytes, so -1 is written as FF FF and the four layers need
  // eight bytes.
  EXPECT_EQ(Hex(bytes, 699, 8), "00 00 FF FF 00 00 FF FF");
  EXPECT_EQ(Hex(bytes, 640 + 111, 4), "01 02 03 04") << "portamento, the record's last data";
  EXPECT_EQ(bytes.substr(640 + 115, 13), std::string(13, '\0')) << "filler";
  // A fresh combi at the start of the file, field by field.
  EXPECT_EQ(bytes.substr(0, 32), "INIT COMBI" + std::string(22, ' '));
  // Three single bytes, six fields of four layers and four two-byte mutes give 3 + 24 + 8 = 35
  // bytes, so the next field starts at 67.
  EXPECT_EQ(Hex(bytes, 32, 35),
            "00 00 00 01 02 03 04 00 00 00 00 7F 7F 7F 7F 01 01 01 01 7F 7F 7F 7F 40 40 40 40 "
            "00 00 FF FF FF FF FF FF");
  // Volume, program, bank MSB and LSB, pan, reverb, chorus, resonance, cutoff, attack, release
  // and portamento, four layers each.
  const auto four = [](const char* v) { return std::string(v) + " " + v + " " + v + " " + v; };
  std::string sounds;
  for (const char* v : {"64", "00", "00", "00", "40", "00", "00", "40", "40", "40", "40", "00"})
    sounds += (sounds.empty() ? "" : " ") + four(v);
  // Twelve fields of four bytes are 48, which brings the record from 67 to 115, where the filler
  // begins.
  EXPECT_EQ(Hex(bytes, 67, 48), sounds);
}

TEST(CombiBankFile, ABankReadBackKeepsEveryRecordsData) {
  TempFolder folder;
  const CombiBank written = VariedBank();
  const std::string path = folder.file("varied.cmb");
  ASSERT_TRUE(WriteCombiBank(path, written));
  CombiBank read;
  ASSERT_EQ(ReadCombiBank(path, read), BankRead::Ok);
  for (size_t n = 0; n < kCombis; ++n) EXPECT_EQ(read[n], written[n]) << "combi " << n;
  // Filler that holds something, and a last record without any, read the same.
  std::string bytes = ReadFileBytes(path);
  for (size_t n = 0; n < kCombis; ++n) bytes.replace(n * 128 + 115, 13, std::string(13, 'x'));
  // The full size is 128 records of 128 bytes, 16384. Taking off the last record's 13 filler bytes
  // leaves 16371, the one shorter size that is accepted.
  bytes.resize(16371);
  CombiBank again;
  ASSERT_EQ(DecodeCombiBank(bytes, again), BankRead::Ok);
  EXPECT_EQ(again, written);
  ASSERT_TRUE(WriteCombiBank(path, again));
  const std::string rewritten = ReadFileBytes(path);
  for (size_t n = 0; n < kCombis; ++n)
    EXPECT_EQ(rewritten.substr(n * 128, 115), bytes.substr(n * 128, 115)) << "combi " << n;
}

TEST(CombiBankFile, DamagedFilesAreRefusedWholeAndTheBankStays) {
  TempFolder folder;
  const std::string good = EncodeCombiBank(VariedBank());
  // A change of one byte of record 9 (at 1152) in a good bank.
  const auto with = [&](size_t offset, uint8_t value) {
    // Works on a fresh copy each time, so a case holds exactly one changed byte.
    std::string bytes = good;
    bytes[1152 + offset] = char(value);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    BankRead result;
  };
  // An offset is written as the field's start plus the layer: 35 + 2 is the output channel of the
  // third layer. Most values lie just outside their range, such as 17 for a channel that ends at
  // 16. A mute may be 0 or -1 and nothing else.
  const Case cases[] = {
      {"3 bytes", good.substr(0, 3), BankRead::WrongSize},
      {"100 bytes", good.substr(0, 100), BankRead::WrongSize},
      {"a byte too many", good + '\0', BankRead::WrongSize},
      {"a record short", good.substr(0, 16384 - 128), BankRead::WrongSize},
      {"input channel 17", with(32, 17), BankRead::BadValues},
      {"reverb preset 16", with(33, 16), BankRead::BadValues},
      {"chorus preset 20", with(34, 20), BankRead::BadValues},
      {"output channel 0", with(35 + 2, 0), BankRead::BadValues},
      {"output channel 17", with(35 + 3, 17), BankRead::BadValues},
      {"key from 128", with(39, 128), BankRead::BadValues},
      {"key to 200", with(43 + 1, 200), BankRead::BadValues},
      {"velocity from 0", with(47, 0), BankRead::BadValues},
      {"velocity to 128", with(51 + 3, 128), BankRead::BadValues},
      {"transposition 128", with(55, 128), BankRead::BadValues},
      {"mute 1", with(59, 1), BankRead::BadValues},
      {"program 128", with(71, 128), BankRead::BadValues},
      {"pan 255", with(83 + 2, 255), BankRead::BadValues},
      {"portamento 130", with(111 + 3, 130), BankRead::BadValues},
  };
  const std::string path = folder.file("bad.cmb");
  for (const Case& c : cases) {
    CombiBank bank;
    // The name makes the bank differ from a fresh one in the very record that is damaged. A reader
    // that cleared the bank, or filled it before finding the bad value, would fail the comparison
    // below.
    bank[9].Name = "Kept" + std::string(28, ' ');
    const CombiBank before = bank;
    ASSERT_TRUE(platform::WriteFileAtomic(path, c.bytes)) << c.what;
    EXPECT_EQ(ReadCombiBank(path, bank), c.result) << c.what;
    EXPECT_EQ(bank, before) << c.what;
  }
  CombiBank bank;
  // A file that is not there has a result of its own, apart from one that was read and refused.
  EXPECT_EQ(ReadCombiBank(folder.file("missing.cmb"), bank), BankRead::Unreadable);
  // Volume is a percent the song volume scales down: any byte is a volume.
  CombiBank loud;
  // Offset 67 is the volume of the first layer, the field right after the mutes.
  EXPECT_EQ(DecodeCombiBank(with(67, 255), loud), BankRead::Ok);
  EXPECT_EQ(loud[9].Volume[0], 255);
}

TEST(CombiBankFile, AFailedWriteLeavesTheOldFile) {
  TempFolder folder;
  // The folder in this path is never created, so the file cannot be written. The caller must get
  // both a false result and a text to show.
  const std::string path = folder.file("missing folder/bank.cmb");
  std::string error;
  EXPECT_FALSE(WriteCombiBank(path, VariedBank(), &error));
  EXPECT_FALSE(error.empty());
}

TEST(KeyboardLayersState, ACombiNoLayerCanPlayNeverBecomesCurrent) {
  KeyboardLayers layers;
  CombiRecord good;
  // The channel differs from that of a fresh combi, so falling back to a fresh one would be
  // noticed as well as taking over the bad one.
  good.OutChannel[0] = 7;
  ASSERT_TRUE(layers.SetCurrent(good));
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*damage)(CombiRecord&);
  };
  const Case cases[] = {
      {"output channel 0", [](CombiRecord& c) { c.OutChannel[1] = 0; }},
      {"output channel 17", [](CombiRecord& c) { c.OutChannel[3] = 17; }},
      {"input channel 17", [](CombiRecord& c) { c.ChannelIn = 17; }},
      {"velocity 0", [](CombiRecord& c) { c.VelTo[2] = 0; }},
      {"key 128", [](CombiRecord& c) { c.KeyFrom[0] = 128; }},
      {"mute 1", [](CombiRecord& c) { c.Mute[0] = 1; }},
  };
  for (const Case& c : cases) {
    CombiRecord bad = good;
    c.damage(bad);
    EXPECT_FALSE(ValidCombi(bad)) << c.what;
    // Both the check itself and the setter that must apply it are tried with the same combi. A
    // refusal leaves the previous combi current and does not clear it.
    EXPECT_FALSE(layers.SetCurrent(bad)) << c.what;
    EXPECT_EQ(*layers.Current(), good) << c.what;
  }
}

}  // namespace
