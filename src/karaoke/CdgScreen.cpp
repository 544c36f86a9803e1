// The CD+G packet decoder. User-interface thread.
#include "karaoke/CdgScreen.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kGraphicsCommand = 9;
constexpr int kTileRows = 12;
constexpr int kTileColumns = 6;

enum Instruction : uint8_t {
  kMemoryPreset = 1,
  kBorderPreset = 2,
  kTileNormal = 6,
  kScrollPreset = 20,
  kScrollCopy = 24,
  kTransparentColour = 28,
  kColoursLow = 30,
  kColoursHigh = 31,
  kTileXor = 38,
};

QRgb FromSettingColour(int32_t bgr) {
  return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The default gain of 10 multiplies by 17, so 15 becomes 255 and 0 stays 0. Without the cap a
// higher gain would wrap round in the 8-bit channel.
int Scaled(int component, uint8_t gain) { return std::min(255, component * (gain + 7)); }

// +step for the move code 1, -step for 2, none otherwise.
int Move(uint8_t code, int step) {
  // The move sits in bits 4 and 5; the bits below are the fine offset, which Scroll reads itself.
  // A code of 0x20 gives 2 and so -step.
  switch ((code & 0x30) >> 4) {
    case 1: return step;
    case 2: return -step;
    default: return 0;
  }
}

}  // namespace

CdgScreen::CdgScreen() : picture_(kCdgPictureWidth, kCdgPictureHeight, QImage::Format_RGB32) {
  colours_.fill(qRgb(0, 0, 0));
  ClearPicture();
}

void CdgScreen::ClearMemory() {
  memory_.fill(0);
  hOffset_ = 0;
  vOffset_ = 0;
}

void CdgScreen::ClearPicture() {
  // The mark points at the seventeenth colour, which LoadColourTable does not reach, so these
  // pixels stay black through later repaints. Plane and picture agree after this, so a pending
  // repaint can be dropped.
  plane_.fill(kUnindexed);
  picture_.fill(qRgb(0, 0, 0));
  recolour_ = false;
}

const QImage& CdgScreen::Picture() const {
  if (recolour_) Recolour();
  return picture_;
}

void CdgScreen::DecodePacket(const uint8_t* packet) {
  // Command, instruction and data use only the low six bits of their bytes, so the upper two are
  // masked off wherever they are read.
  if ((packet[0] & 0x3F) != kGraphicsCommand) return;
  const uint8_t* d = packet + 4;
  switch (packet[1] & 0x3F) {
    case kMemoryPreset: MemoryPreset(d); break;
    case kBorderPreset: BorderPreset(d); break;
    case kTileNormal: TileBlock(d, false); break;
    case kScrollPreset: Scroll(d, true); break;
    case kScrollCopy: Scroll(d, false); break;
    case kColoursLow: LoadColourTable(d, 0); break;
    case kColoursHigh: LoadColourTable(d, 1); break;
    case kTileXor: TileBlock(d, true); break;
    case kTransparentColour:  // nothing is drawn over another picture
    default: break;
  }
}

void CdgScreen::MemoryPreset(const uint8_t* d) {
  // The preset comes repeated for players that miss packets; only the first one paints.
  if ((d[1] & 0x0F) != 0) return;
  memory_.fill(d[0] & 0x0F);
  DrawAll();
}

void CdgScreen::BorderPreset(const uint8_t* d) {
  if (!options.border) return;
  const uint8_t colour = d[0] & 0x0F;
  const QRgb rgb = Colour(colour);
  const auto set = [&](int r, int c) {
    memory_[Index(r, c)] = colour;
    PlaneLine(r + kCdgPictureTop)[c] = colour;
    Line(r + kCdgPictureTop)[c] = rgb;
  };
  for (int r = 0; r < kCdgRows; ++r) {
    for (int c = 0; c < kTileColumns; ++c) set(r, c);
    for (int c = kCdgColumns - kTileColumns; c < kCdgColumns; ++c) set(r, c);
  }
  // The side strips above already cover the corners, so the top and bottom strips run only from
  // column 6 to 293.
  for (int c = kTileColumns; c < kCdgColumns - kTileColumns; ++c) {
    for (int r = 0; r < kTileRows; ++r) set(r, c);
    for (int r = kCdgRows - kTileRows; r < kCdgRows; ++r) set(r, c);
  }
}

void CdgScreen::TileBlock(const uint8_t* d, bool exclusiveOr) {
  const uint8_t colour0 = d[0] & 0x0F;
  const uint8_t colour1 = d[1] & 0x0F;
  const int top = (d[2] & 0x1F) * kTileRows;
  const int left = (d[3] & 0x3F) * kTileColumns;
  // The codes can reach 31 and 63, but only tile rows 0 to 17 and tile columns 0 to 49 exist. A
  // tile beyond them is dropped whole, which keeps the writes below inside the memory and the
  // picture.
  if (top > kCdgRows - kTileRows || left > kCdgColumns - kTileColumns) return;
  // Columns pushed past the picture's right edge by the offset are not drawn.
  const int drawn = std::min(kTileColumns, kCdgPictureWidth - hOffset_ - left);
  for (int i = 0; i < kTileRows; ++i) {
    const uint8_t bits = d[4 + i] & 0x3F;
    const int row = top + i;
    uint8_t* entries = &memory_[Index(row, left)];
    const int y = row + vOffset_ + kCdgPictureTop;
    QRgb* out = Line(y) + left + hOffset_;
    uint8_t* indexes = PlaneLine(y) + left + hOffset_;
    for (int j = 0; j < kTileColumns; ++j) {
      // Bit 5 is the leftmost pixel of the tile row.
      const uint8_t chosen = (bits >> (5 - j)) & 1 ? colour1 : colour0;
      // Both operands are below 16, so the exclusive or also gives a valid table index.
      entries[j] = exclusiveOr ? static_cast<uint8_t>(entries[j] ^ chosen) : chosen;
      // Memory takes all six columns even when some fall off the picture, so a later DrawAll can
      // still show them. With an offset of 5 and left at 294, only one column is drawn.
      if (j < drawn) {
        indexes[j] = entries[j];
        out[j] = colours_[entries[j]];
      }
    }
  }
}

void CdgScreen::Scroll(const uint8_t* d, bool preset) {
  const uint8_t colour = d[0] & 0x0F;
  const uint8_t h = d[1] & 0x3F;
  const uint8_t v = d[2] & 0x3F;
  hOffset_ = std::min(h & 7, 5);
  vOffset_ = std::min(v & 0x0F, 11);
  const int across = Move(h, kTileColumns);
  const int down = Move(v, kTileRows);
  if (across == 0 && down == 0) return;

  // Left unfilled on purpose: each source row has its own target row and the two copies below
  // cover its 300 columns, so every entry is written.
  std::array<uint8_t, kCdgRows * kCdgColumns> moved;
  for (int r = 0; r < kCdgRows; ++r) {
    // Adding the row count keeps the remainder from going negative: row 0 moved by -12 lands on
    // row 204.
    const int to = (r + down + kCdgRows) % kCdgRows;
    const uint8_t* from = &memory_[Index(r, 0)];
    uint8_t* dest = &moved[Index(to, 0)];
    // A row moves across as two pieces: the part that stays inside and the part that wraps.
    const int shift = (across + kCdgColumns) % kCdgColumns;
    // Moving left by 6 gives a shift of 294: the first copy puts columns 0 to 5 at the right edge,
    // the second brings the other 294 to the front.
    std::memcpy(dest + shift, from, static_cast<size_t>(kCdgColumns - shift));
    std::memcpy(dest, from + kCdgColumns - shift, static_cast<size_t>(shift));
  }
  memory_ = moved;

  // The rotation has carried the far edge round to the near one. A preset paints that strip over,
  // rows 0 to 11 after a move down; a copy keeps it.
  if (preset) {
    const auto fillRows = [&](int first) {
      std::fill_n(&memory_[Index(first, 0)], kTileRows * kCdgColumns, colour);
    };
    const auto fillColumns = [&](int first) {
      for (int r = 0; r < kCdgRows; ++r) std::fill_n(&memory_[Index(r, first)], kTileColumns, colour);
    };
    if (down > 0) fillRows(0);
    if (down < 0) fillRows(kCdgRows - kTileRows);
    if (across > 0) fillColumns(0);
    if (across < 0) fillColumns(kCdgColumns - kTileColumns);
  }
  DrawAll();
}

void CdgScreen::LoadColourTable(const uint8_t* d, int half) {
  std::array<QRgb, 8> loaded;
  for (int i = 0; i < 8; ++i) {
    const uint8_t a = d[2 * i];
    const uint8_t b = d[2 * i + 1];
    // Each colour is twelve bits over two bytes: four red and two green, then two green and four
    // blue. Bytes 0x3D and 0x2A give red 15, green 6 and blue 10.
    const int red = (a & 0x3F) >> 2;
    const int green = ((a & 3) << 2) | ((b & 0x3F) >> 4);
    const int blue = b & 0x0F;
    loaded[static_cast<size_t>(i)] =
        qRgb(Scaled(red, options.gainRed), Scaled(green, options.gainGreen), Scaled(blue, options.gainBlue));
  }
  // Replaced before the comparison, so a disc that changes only this colour causes no repaint.
  // Each half replaces its own first entry, hence colours 0 and 8.
  if (options.customBackground) loaded[0] = FromSettingColour(options.background);
  QRgb* first = &colours_[static_cast<size_t>(8 * half)];
  // Discs send the same table again and again; only a real change repaints the picture.
  if (std::equal(loaded.begin(), loaded.end(), first)) return;
  std::copy(loaded.begin(), loaded.end(), first);
  // Drawing may go on before the repaint: new pixels already use the new table and are recorded in
  // the plane, so Recolour gives them the same colours again.
  recolour_ = true;
}

void CdgScreen::Recolour() const {
  for (int y = 0; y < kCdgPictureHeight; ++y) {
    QRgb* out = reinterpret_cast<QRgb*>(picture_.scanLine(y));
    const uint8_t* in = &plane_[static_cast<size_t>(y * kCdgPictureWidth)];
    for (int x = 0; x < kCdgPictureWidth; ++x) out[x] = colours_[in[x]];
  }
  recolour_ = false;
}

void CdgScreen::DrawAll() {
  // Columns pushed past the right edge are cut, so an offset of 5 draws 295. Picture pixels
  // outside the shifted screen keep what they showed.
  const int width = std::min(kCdgColumns, kCdgPictureWidth - hOffset_);
  for (int r = 0; r < kCdgRows; ++r) {
    const int y = r + vOffset_ + kCdgPictureTop;
    QRgb* out = Line(y) + hOffset_;
    const uint8_t* in = &memory_[Index(r, 0)];
    std::memcpy(PlaneLine(y) + hOffset_, in, static_cast<size_t>(width));
    for (int c = 0; c < width; ++c) out[c] = colours_[in[c]];
  }
}
