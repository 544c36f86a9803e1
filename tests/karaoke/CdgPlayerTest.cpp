// The CD+G player: packets decoded into the screen and the picture shown through the colour
// table, and the file advanced in step with the song position.
#include <gtest/gtest.h>

#include <filesystem>

#include <QColor>
#include <QImage>
#include <QSet>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "karaoke/CdgScreen.h"
#include "karaoke/mCDGFile.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace {

using Packet = std::array<uint8_t, kCdgPacketBytes>;

Packet Graphics(uint8_t instruction, std::vector<uint8_t> data) {
  Packet p{};
  p[0] = 9;
  p[1] = instruction;
  for (size_t i = 0; i < data.size() && i < 16; ++i) p[4 + i] = data[i];
  return p;
}

Packet MemoryPreset(uint8_t colour, uint8_t repeat) { return Graphics(1, {colour, repeat}); }
Packet BorderPreset(uint8_t colour) { return Graphics(2, {colour}); }
// A tile of colour1 where `bits` (one 6-bit row, used for all 12 rows) are set, colour0 elsewhere.
Packet Tile(uint8_t colour0, uint8_t colour1, uint8_t rowByte, uint8_t columnByte, uint8_t bits = 0x3F,
            bool exclusiveOr = false) {
  std::vector<uint8_t> d{colour0, colour1, rowByte, columnByte};
  for (int i = 0; i < 12; ++i) d.push_back(bits);
  return Graphics(exclusiveOr ? 38 : 6, d);
}
Packet Scroll(bool preset, uint8_t colour, uint8_t h, uint8_t v) { return Graphics(preset ? 20 : 24, {colour, h, v}); }
// Colours `half`*8 .. +7 from 4-bit red, green, blue triples.
Packet Colours(int half, const std::vector<std::array<int, 3>>& rgb) {
  std::vector<uint8_t> d;
  for (const auto& [r, g, b] : rgb) {
    d.push_back(static_cast<uint8_t>((r << 2) | (g >> 2)));
    d.push_back(static_cast<uint8_t>(((g & 3) << 4) | b));
  }
  d.resize(16);
  return Graphics(half == 0 ? 30 : 31, d);
}

// Colour 1 red, 2 green, 3 blue, 4 white; the rest black.
const Packet kPrimaries = Colours(0, {{0, 0, 0}, {15, 0, 0}, {0, 15, 0}, {0, 0, 15}, {15, 15, 15}});

std::string FileOf(const std::vector<Packet>& packets) {
  std::string bytes;
  for (const Packet& p : packets) bytes.append(reinterpret_cast<const char*>(p.data()), p.size());
  return bytes;
}

void Decode(CdgScreen& s, const std::vector<Packet>& packets) {
  for (const Packet& p : packets) s.DecodePacket(p.data());
}

QRgb PixelOf(const CdgScreen& s, int row, int column) {
  return s.Picture().pixel(column + s.HorizontalOffset(), row + s.VerticalOffset() + kCdgPictureTop);
}

int CountEntries(const CdgScreen& s, uint8_t colour) {
  int n = 0;
  for (int r = 0; r < kCdgRows; ++r)
    for (int c = 0; c < kCdgColumns; ++c) n += s.Entry(r, c) == colour;
  return n;
}

// ---- Packets ----

TEST(CdgPackets, MemoryPresetPaintsOnlyOnItsFirstRepeat) {
  CdgScreen s;
  Decode(s, {kPrimaries, MemoryPreset(2, 3)});
  EXPECT_EQ(CountEntries(s, 0), kCdgRows * kCdgColumns) << "a repeated preset changes nothing";
  EXPECT_EQ(PixelOf(s, 100, 100), qRgb(0, 0, 0));
  Decode(s, {MemoryPreset(0x12, 0x10)});  // high bits of both bytes are not part of the values
  EXPECT_EQ(CountEntries(s, 2), kCdgRows * kCdgColumns);
  for (int r : {0, 107, 215})
    for (int c : {0, 150, 299}) EXPECT_EQ(PixelOf(s, r, c), qRgb(0, 255, 0)) << r << "," << c;
}

TEST(CdgPackets, TilesOutsideTheScreenAreIgnored) {
  struct Case {
    uint8_t rowByte, columnByte;
    bool drawn;
  };
  for (const Case& c : {Case{17, 0, true}, Case{18, 0, false}, Case{0, 49, true}, Case{0, 50, false}}) {
    SCOPED_TRACE(testing::Message() << int(c.rowByte) << "/" << int(c.columnByte));
    CdgScreen s;
    Decode(s, {kPrimaries, Tile(0, 1, c.rowByte, c.columnByte)});
    EXPECT_EQ(CountEntries(s, 1), c.drawn ? 72 : 0);
  }
  CdgScreen s;
  Decode(s, {kPrimaries, Tile(0, 1, 17, 2)});
  for (int r = 0; r < kCdgRows; ++r) EXPECT_EQ(s.Entry(r, 12), r >= 204 ? 1 : 0) << r;
}

TEST(CdgPackets, TileBitsChooseTheColoursAndXorCombinesThem) {
  CdgScreen s;
  Decode(s, {kPrimaries, Tile(2, 1, 1, 1, 0b101000)});
  const std::array<int, 6> normal{1, 2, 1, 2, 2, 2};
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(s.Entry(12, 6 + j), normal[j]) << j;
    EXPECT_EQ(s.Entry(23, 6 + j), normal[j]) << j;
  }
  EXPECT_EQ(PixelOf(s, 12, 6), qRgb(255, 0, 0));
  Decode(s, {Tile(0, 3, 1, 1, 0b110000, true)});  // 1^3, 2^3, 2^0 ...
  const std::array<int, 6> combined{2, 1, 1, 2, 2, 2};
  for (int j = 0; j < 6; ++j) EXPECT_EQ(s.Entry(15, 6 + j), combined[j]) << j;
  EXPECT_EQ(PixelOf(s, 15, 6), qRgb(0, 255, 0));
}

TEST(CdgPackets, ScrollsMoveTheScreenWithWrapAroundAndPresetFillsTheBand) {
  struct Case {
    bool preset;
    uint8_t h, v;
    int fromRow, fromColumn, toRow, toColumn;  // where the marked tile's corner goes
    bool fillRows;                             // the band filled by a preset: rows (else columns)
    int bandFirst;
  };
  const Case cases[] = {
      {false, 0, 0x10, 204, 12, 0, 12, true, 0},        // down: the bottom rows come to the top
      {true, 0, 0x10, 204, 12, 0, 12, true, 0},
      {true, 0, 0x20, 0, 12, 204, 12, true, 204},       // up
      {true, 0x10, 0, 12, 294, 12, 0, false, 0},        // right: the last columns come to the left
      {true, 0x20, 0, 12, 0, 12, 294, false, 294},      // left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.preset << " h" << int(c.h) << " v" << int(c.v));
    CdgScreen s;
    Decode(s, {kPrimaries, Tile(0, 1, static_cast<uint8_t>(c.fromRow / 12), static_cast<uint8_t>(c.fromColumn / 6))});
    Decode(s, {Scroll(c.preset, 4, c.h, c.v)});
    if (!c.preset) {
      EXPECT_EQ(s.Entry(c.toRow, c.toColumn), 1);
      EXPECT_EQ(s.Entry(c.toRow + 11, c.toColumn + 5), 1);
      EXPECT_EQ(s.Entry(c.fromRow, c.fromColumn), 0);
      EXPECT_EQ(PixelOf(s, c.toRow, c.toColumn), qRgb(255, 0, 0)) << "the whole screen is drawn again";
      continue;
    }
    for (int i = 0; i < kCdgColumns; i += 37)
      for (int k = 0; k < 6; ++k) {
        const int row = c.fillRows ? c.bandFirst + k * 2 : i % kCdgRows;
        const int column = c.fillRows ? i : c.bandFirst + k;
        EXPECT_EQ(s.Entry(row, column), 4) << row << "," << column;
        EXPECT_EQ(PixelOf(s, row, column), qRgb(255, 255, 255));
      }
  }
}

TEST(CdgPackets, ScrollOffsetsAreLimitedToTheScreenMargins) {
  CdgScreen s;
  Decode(s, {Scroll(false, 0, 7, 14)});
  EXPECT_EQ(s.HorizontalOffset(), 5);
  EXPECT_EQ(s.VerticalOffset(), 11);
  Decode(s, {Scroll(true, 0, 2, 3)});
  EXPECT_EQ(s.HorizontalOffset(), 2);
  EXPECT_EQ(s.VerticalOffset(), 3);
  EXPECT_EQ(CountEntries(s, 0), kCdgRows * kCdgColumns) << "no move, no fill";
}

TEST(CdgPackets, ColourTableScalesByTheGains) {
  CdgScreen s;
  Decode(s, {Colours(1, {{15, 8, 1}, {1, 2, 3}})});
  EXPECT_EQ(s.Colour(8), qRgb(255, 136, 17));
  EXPECT_EQ(s.Colour(9), qRgb(17, 34, 51));
  s.options.gainRed = 20;
  s.options.gainGreen = 0;
  s.options.gainBlue = 1;
  Decode(s, {Colours(1, {{15, 8, 1}, {1, 2, 3}})});
  EXPECT_EQ(s.Colour(8), qRgb(255, 56, 8));
  EXPECT_EQ(s.Colour(9), qRgb(27, 14, 24));
}

TEST(CdgPackets, CustomBackgroundReplacesColoursZeroAndEight) {
  CdgScreen s;
  s.options.customBackground = true;
  s.options.background = 0x00332211;  // blue 0x33, green 0x22, red 0x11
  Decode(s, {Colours(0, {{15, 15, 15}, {15, 0, 0}}), Colours(1, {{15, 15, 15}, {0, 15, 0}})});
  EXPECT_EQ(s.Colour(0), qRgb(0x11, 0x22, 0x33));
  EXPECT_EQ(s.Colour(8), qRgb(0x11, 0x22, 0x33));
  EXPECT_EQ(s.Colour(1), qRgb(255, 0, 0));
  EXPECT_EQ(s.Colour(9), qRgb(0, 255, 0));
}

TEST(CdgPackets, BorderIsDrawnOnlyWhenAskedAndWithoutTheOffsets) {
  for (bool border : {false, true}) {
    SCOPED_TRACE(border);
    CdgScreen s;
    s.options.border = border;
    Decode(s, {kPrimaries, Scroll(false, 0, 3, 5), BorderPreset(3)});
    const int expected = border ? 2 * 6 * kCdgRows + 2 * 12 * (kCdgColumns - 12) : 0;
    EXPECT_EQ(CountEntries(s, 3), expected);
    EXPECT_EQ(s.Entry(100, 100), 0);
    EXPECT_EQ(s.Picture().pixel(0, kCdgPictureTop), border ? qRgb(0, 0, 255) : qRgb(0, 0, 0));
  }
}

TEST(CdgPackets, OtherCommandsAndInstructionsChangeNothing) {
  CdgScreen s;
  Packet notGraphics = MemoryPreset(1, 0);
  notGraphics[0] = 8;
  Packet transparent = Graphics(28, {1, 1, 1, 1});
  Decode(s, {kPrimaries, notGraphics, transparent, Graphics(7, {1, 1, 0, 0, 63, 63, 63, 63})});
  EXPECT_EQ(CountEntries(s, 0), kCdgRows * kCdgColumns);
  EXPECT_EQ(s.Picture().pixel(150, 120), qRgb(0, 0, 0));
}

// A short scene decoded pixel by pixel equals the picture drawn here from what it holds.
TEST(CdgPackets, ASceneDecodesToThePictureItDescribes) {
  CdgScreen s;
  Decode(s, {kPrimaries, Scroll(false, 0, 2, 4), MemoryPreset(2, 0), Tile(3, 1, 2, 5, 0b100001),
             Tile(4, 0, 3, 49, 0b011110, true)});
  QImage expected(kCdgPictureWidth, kCdgPictureHeight, QImage::Format_RGB32);
  expected.fill(qRgb(0, 0, 0));
  std::array<QRgb, 16> colours;
  colours.fill(qRgb(0, 0, 0));
  colours[1] = qRgb(255, 0, 0);
  colours[2] = qRgb(0, 255, 0);
  colours[3] = qRgb(0, 0, 255);
  colours[4] = qRgb(255, 255, 255);
  for (int r = 0; r < kCdgRows; ++r)
    for (int c = 0; c < kCdgColumns; ++c) {
      int index = 2;
      if (r >= 24 && r < 36 && c >= 30 && c < 36) index = (c == 30 || c == 35) ? 1 : 3;
      if (r >= 36 && r < 48 && c >= 294) index = (c == 294 || c == 299) ? 2 ^ 4 : 2;
      // Drawn with the offsets of the scroll (2 across, 4 down); columns beyond the picture fall off.
      if (c + 2 < kCdgPictureWidth) expected.setPixel(c + 2, r + 4 + kCdgPictureTop, colours[index]);
    }
  EXPECT_EQ(s.Picture(), expected);
}

// ---- The file in step with the song ----

// Packet i draws tile column i of tile row 0 in colour 1 by exclusive or, so that a packet
// decoded twice would clear its tile again.
std::vector<Packet> CountingPackets(int count) {
  std::vector<Packet> packets{kPrimaries};
  for (int i = 1; i < count; ++i) packets.push_back(Tile(0, 1, 0, static_cast<uint8_t>(i), 0x3F, true));
  return packets;
}

// How many of the counting packets have been decoded.
int Decoded(const mCDGFile& cdg, int count) {
  int n = 1;
  while (n < count && cdg.Screen().Entry(0, 6 * n) == 1) ++n;
  return n;
}

class CdgFile : public testing::Test {
 protected:
  TempFolder folder;
  mCDGFile cdg;
  std::string Write(const std::vector<Packet>& packets, const std::string& tail = "") {
    const std::string path = folder.file("song.cdg");
    WriteFileBytes(path, FileOf(packets) + tail);
    return path;
  }
};

TEST_F(CdgFile, ThreePacketsPerTenMillisecondsRoundedHalvesToEven) {
  ASSERT_TRUE(cdg.OpenCdg(Write(CountingPackets(40))));
  EXPECT_EQ(cdg.Clock(), 0);
  struct Step {
    double position;
    int32_t clock;
    int decoded;
  };
  const Step steps[] = {
      {15, 20, 6},   // 1.5 rounds to 2
      {25, 20, 6},   // 0.5 rounds to 0
      {34.9, 30, 9},
      {5, 30, 9},    // behind the clock: nothing, and the clock stays
      {44, 40, 12},  // so the music's next step decodes only its own packets
      {99990, 99990, 40},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.position);
    EXPECT_EQ(cdg.AdvanceCdg(s.position), 0);
    EXPECT_EQ(cdg.Clock(), s.clock);
    EXPECT_EQ(Decoded(cdg, 40), s.decoded);
  }
}

TEST_F(CdgFile, PastTheEndNothingMoreIsDecoded) {
  // The last packet toggles its tile: decoded again, it would clear it. A partial packet
  // after it is not decoded either.
  const std::vector<Packet> packets = CountingPackets(7);
  ASSERT_TRUE(cdg.OpenCdg(Write(packets, std::string(10, '\x09'))));
  for (double position : {30.0, 100.0, 5000.0}) {
    cdg.AdvanceCdg(position);
    EXPECT_EQ(Decoded(cdg, 7), 7) << position;
  }
}

TEST_F(CdgFile, RewindDecodesFromTheStartOverThePictureItKeeps) {
  ASSERT_TRUE(cdg.OpenCdg(Write(CountingPackets(10))));
  cdg.AdvanceCdg(30);
  const QImage before = cdg.Frame();
  cdg.RewindCdg();
  EXPECT_EQ(cdg.Clock(), 0);
  EXPECT_EQ(cdg.Frame(), before) << "the old picture stays until packets draw over it";
  cdg.AdvanceCdg(10);  // the colour table and tiles 1 and 2 again: they toggle back
  EXPECT_EQ(cdg.Screen().Entry(0, 6), 0);
  EXPECT_EQ(cdg.Screen().Entry(0, 18), 1);
}

TEST_F(CdgFile, OpenStartsOnAnEmptyScreenAndAMissingFileLeavesItSo) {
  ASSERT_TRUE(cdg.OpenCdg(Write(CountingPackets(10))));
  cdg.AdvanceCdg(30);
  EXPECT_FALSE(cdg.OpenCdg(folder.file("none.cdg")));
  EXPECT_FALSE(cdg.IsOpen());
  EXPECT_EQ(cdg.Screen().Entry(0, 6), 0);
  EXPECT_EQ(cdg.Frame().pixel(6, kCdgPictureTop), qRgb(0, 0, 0));
  cdg.AdvanceCdg(100);
  EXPECT_EQ(cdg.Frame().pixel(6, kCdgPictureTop), qRgb(0, 0, 0));
}

TEST_F(CdgFile, IdleHookRunsAfterEveryAdvance) {
  int idles = 0;
  cdg.IdleHook = [&] { ++idles; };
  ASSERT_TRUE(cdg.OpenCdg(Write(CountingPackets(4))));
  const int afterOpen = idles;
  cdg.AdvanceCdg(10);
  cdg.AdvanceCdg(10);
  EXPECT_EQ(idles - afterOpen, 2);
}

// Discs reveal and fade lines by loading new colours: every pixel already drawn with a changed
// index takes its new colour at once, the border's too; pixels of other indexes, and the
// picture cleared black for a new song, keep theirs.
TEST(CdgColours, ANewTableRecoloursThePixelsAlreadyDrawnWithItsIndexes) {
  struct Case {
    bool customBackground;
    QRgb before, after;  // the background (colour 0) under the first and the second table
  };
  const QRgb custom = qRgb(0x11, 0x22, 0x33);
  for (const Case& c : {Case{false, qRgb(0, 0, 0), qRgb(0, 0, 255)}, Case{true, custom, custom}}) {
    SCOPED_TRACE(c.customBackground);
    Settings settings;
    settings.CDGBorder = true;
    settings.CDGcustBK = c.customBackground;
    settings.BGcl = 0x00332211;
    settings.CdgCl1 = settings.CdgCl2 = settings.CdgCl3 = 10;
    TempFolder folder;
    const std::string song = folder.file("song.cdg");
    // Three packets per 10 ms: colour 1 red and 5 black, the screen in colour 0; the offsets,
    // a tile half 5 and half 1, the border in 5; colour 0 blue and 5 white, colour 1 kept.
    WriteFileBytes(song, FileOf({Colours(0, {{0, 0, 0}, {15, 0, 0}}), MemoryPreset(0, 0), Graphics(0, {}),
                                 Scroll(false, 0, 2, 4), Tile(1, 5, 2, 5, 0b111000), BorderPreset(5),
                                 Colours(0, {{0, 0, 15}, {15, 0, 0}, {}, {}, {}, {15, 15, 15}})}));
    mCDGFile cdg(&settings);
    ASSERT_TRUE(cdg.OpenCdg(song));
    const CdgScreen& s = cdg.Screen();
    const auto border = [&] { return cdg.Frame().pixel(0, kCdgPictureTop); };
    const auto aboveScreen = [&] { return cdg.Frame().pixel(150, 5); };

    cdg.AdvanceCdg(20);
    ASSERT_EQ(s.Entry(24, 30), 5);
    ASSERT_EQ(s.Entry(24, 33), 1);
    EXPECT_EQ(PixelOf(s, 24, 30), qRgb(0, 0, 0));
    EXPECT_EQ(PixelOf(s, 35, 32), qRgb(0, 0, 0));
    EXPECT_EQ(border(), qRgb(0, 0, 0));
    EXPECT_EQ(PixelOf(s, 24, 33), qRgb(255, 0, 0));
    EXPECT_EQ(PixelOf(s, 100, 100), c.before);

    cdg.AdvanceCdg(30);
    EXPECT_EQ(PixelOf(s, 24, 30), qRgb(255, 255, 255));
    EXPECT_EQ(PixelOf(s, 35, 32), qRgb(255, 255, 255));
    EXPECT_EQ(border(), qRgb(255, 255, 255));
    EXPECT_EQ(PixelOf(s, 24, 33), qRgb(255, 0, 0));
    EXPECT_EQ(PixelOf(s, 100, 100), c.after);
    EXPECT_EQ(aboveScreen(), qRgb(0, 0, 0)) << "never drawn, so no colour of the table";

    // The next song starts on a black picture, and its first table brings none of this back.
    const std::string next = folder.file("next.cdg");
    WriteFileBytes(next, FileOf({Colours(0, {{15, 15, 0}, {15, 15, 0}, {}, {}, {}, {15, 15, 0}})}));
    ASSERT_TRUE(cdg.OpenCdg(next));
    cdg.AdvanceCdg(10);
    EXPECT_EQ(s.Colour(5), qRgb(255, 255, 0));
    for (const auto& [x, y] : {std::pair{32, 44}, std::pair{0, kCdgPictureTop}, std::pair{150, 120}})
      EXPECT_EQ(cdg.Frame().pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
  }
}

// A real file this project did not write (see the MANIFEST.md beside the test data).
TEST(CdgSample, ARealFileDecodesToItsEndWithMovingGraphics) {
  const std::filesystem::path dir = std::filesystem::path(SharedTestDataDir()) / "cdg";
  std::filesystem::path file;
  if (std::filesystem::exists(dir))
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
      if (entry.path().filename() == "sample_project_04.cdg") file = entry.path();
  if (file.empty()) GTEST_SKIP() << "no test data under " << dir;
  mCDGFile cdg;
  ASSERT_TRUE(cdg.OpenCdg(file.string()));
  cdg.AdvanceCdg(10000);
  QSet<QRgb> colours;
  const QImage at10s = cdg.Frame();
  for (int y = 0; y < at10s.height(); ++y)
    for (int x = 0; x < at10s.width(); ++x) colours.insert(at10s.pixel(x, y));
  EXPECT_GT(colours.size(), 1);
  cdg.AdvanceCdg(60000);
  EXPECT_EQ(cdg.Clock(), 60000);
  EXPECT_NE(cdg.Frame(), at10s);
  cdg.AdvanceCdg(70000);
  EXPECT_TRUE(cdg.IsOpen());
}

}  // namespace
