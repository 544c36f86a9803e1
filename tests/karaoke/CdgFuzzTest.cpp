// The CD+G player on damaged and random graphics files: every file opens and plays to its end,
// nothing is drawn outside the screen or the picture (the sanitizers watch), and the screen
// keeps its table indexes and scroll offsets within their ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karaoke/mCDGFile.h"
#include "support/FuzzInputs.h"
#include "support/TempFolder.h"

namespace {

std::string Packet(uint8_t instruction, std::vector<uint8_t> data) {
  std::string p(kCdgPacketBytes, '\0');
  p[0] = 0x09;
  p[1] = static_cast<char>(instruction);
  for (size_t i = 0; i < data.size() && i < 16; ++i) p[4 + i] = static_cast<char>(data[i]);
  return p;
}

FuzzCorpus CdgCorpus() {
  FuzzCorpus c;
  std::string made;
  made += Packet(1, {3, 0x0F});                                        // memory preset
  made += Packet(2, {5});                                              // border preset
  made += Packet(30, {0x3F, 0x3F, 0x00, 0x0F, 0x0F, 0x30, 0x12, 0x34});  // colours 0-7
  made += Packet(31, {0x3F, 0x3F, 0x3F, 0x3F, 0x2A, 0x15});              // colours 8-15
  made += Packet(6, {1, 2, 0, 0, 0x3F, 0x21, 0x12, 0x0C, 0, 0x3F, 1, 2, 4, 8, 16, 32});
  made += Packet(38, {4, 9, 17, 49, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15});
  made += Packet(6, {15, 7, 17, 49, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F});
  made += Packet(20, {2, 0x25, 0x1B});                                 // scroll preset, offsets 5 and 11
  made += Packet(24, {0, 0x15, 0x2A});                                 // scroll copy
  made += Packet(28, {4});                                             // transparent colour
  made += std::string(kCdgPacketBytes * 3, '\0');                      // packets with no graphics
  c.seeds.push_back(made);
  // A stretch of a real disc's graphics, where it has them.
  const std::string disc = SharedTestFile("cdg/karaoke-composer/sample_project_04.cdg");
  if (disc.size() >= 300 * kCdgPacketBytes) {
    for (size_t at : {size_t(0), size_t(6000) * kCdgPacketBytes})
      if (at + 200 * kCdgPacketBytes <= disc.size()) c.seeds.push_back(disc.substr(at, 200 * kCdgPacketBytes));
  }
  // A tile, scroll or table packet's data bytes are where positions and offsets live.
  c.lengthFields = [](const std::string& f) {
    std::vector<FuzzLengthField> out;
    for (size_t p = 0; p + kCdgPacketBytes <= f.size(); p += kCdgPacketBytes)
      out.push_back({p + 4 + (p / kCdgPacketBytes) % 4, 1, FuzzLengthField::Kind::BigEndian});
    return out;
  };
  c.tokens = {Packet(20, {0, 0x3F, 0x3F}), Packet(24, {0, 0x30, 0x30}), Packet(38, {15, 15, 0x1F, 0x3F}),
              Packet(6, {15, 15, 17, 49}), std::string(kCdgPacketBytes - 1, '\x09')};
  return c;
}

}  // namespace

TEST(CdgFuzz, DamagedAndRandomGraphicsFiles) {
  const FuzzCorpus corpus = CdgCorpus();
  TempFolder folder;
  const std::string path = folder.file("song.cdg");
  mCDGFile cdg;
  ForEachFuzzInput(20261218, FuzzInputCount(600), corpus, [&](const std::string& bytes) {
    WriteFileBytes(path, bytes);
    ASSERT_TRUE(cdg.OpenCdg(path));
    // Three packets per 10 ms: one step past the last packet plays the whole file.
    const double endMs = 10.0 * (static_cast<double>(bytes.size()) / kCdgPacketBytes / 3 + 1);
    cdg.AdvanceCdg(endMs / 2);
    cdg.AdvanceCdg(endMs);
    cdg.RewindCdg();
    cdg.AdvanceCdg(endMs);
    ASSERT_EQ(cdg.Clock() % 10, 0);
    const CdgScreen& s = cdg.Screen();
    ASSERT_GE(s.HorizontalOffset(), 0);
    ASSERT_LE(s.HorizontalOffset(), 5);
    ASSERT_GE(s.VerticalOffset(), 0);
    ASSERT_LE(s.VerticalOffset(), 11);
    for (int row = 0; row < kCdgRows; row += 7)
      for (int column = 0; column < kCdgColumns; column += 5) ASSERT_LT(s.Entry(row, column), 16);
    ASSERT_EQ(cdg.Frame().width(), kCdgPictureWidth);
    ASSERT_EQ(cdg.Frame().height(), kCdgPictureHeight);
    cdg.CloseCdg();
  });
}
