// The CD+G screen: 216 rows of 300 colour indexes, the 16-colour table and the picture they
// are drawn into, and the decoder of the graphics packets that change them. The picture is
// shown through the table: it remembers which index each pixel was drawn with, so a new table
// recolours every pixel of a changed index at once (discs reveal and fade lines that way).
// A pixel painted black by ClearPicture belongs to no index and stays black.
// User-interface thread.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>

inline constexpr int kCdgRows = 216;
inline constexpr int kCdgColumns = 300;
inline constexpr int kCdgPacketBytes = 24;
// The picture leaves 16 rows above the screen and room below it for the vertical offset.
inline constexpr int kCdgPictureWidth = 300;
inline constexpr int kCdgPictureHeight = 248;
inline constexpr int kCdgPictureTop = 16;

// What the settings change in the decoding.
struct CdgOptions {
  bool border = false;            // draw Border Preset
  bool customBackground = false;  // colours 0 and 8 become `background`
  int32_t background = 0;         // 0x00BBGGRR
  // Red, green and blue gains: a 4-bit component is multiplied by gain + 7, up to 255.
  uint8_t gainRed = 10;
  uint8_t gainGreen = 10;
  uint8_t gainBlue = 10;
};

class CdgScreen {
 public:
  CdgScreen();

  // Decodes one packet of kCdgPacketBytes bytes; packets that are not graphics are ignored.
  void DecodePacket(const uint8_t* packet);

  // Every entry 0 and both offsets 0; the picture keeps what it shows.
  void ClearMemory();
  // Paints the whole picture black.
  void ClearPicture();

  uint8_t Entry(int row, int column) const { return memory_[Index(row, column)]; }
  // Table colour `index` as 0xFFRRGGBB.
  QRgb Colour(int index) const { return colours_[static_cast<size_t>(index & 0x0F)]; }
  int HorizontalOffset() const { return hOffset_; }
  int VerticalOffset() const { return vOffset_; }
  // kCdgPictureWidth x kCdgPictureHeight, Format_RGB32, in the colours of the current table.
  const QImage& Picture() const;

  CdgOptions options;

 private:
  static size_t Index(int row, int column) { return static_cast<size_t>(row * kCdgColumns + column); }
  void MemoryPreset(const uint8_t* d);
  void BorderPreset(const uint8_t* d);
  void TileBlock(const uint8_t* d, bool exclusiveOr);
  void Scroll(const uint8_t* d, bool preset);
  void LoadColourTable(const uint8_t* d, int half);
  void DrawAll();
  QRgb* Line(int y) { return reinterpret_cast<QRgb*>(picture_.scanLine(y)); }
  uint8_t* PlaneLine(int y) { return &plane_[static_cast<size_t>(y * kCdgPictureWidth)]; }
  // Paints every picture pixel again from its index.
  void Recolour() const;

  // The plane's mark for a pixel painted black outside the table.
  static constexpr uint8_t kUnindexed = 16;

  std::array<uint8_t, kCdgRows * kCdgColumns> memory_{};
  // The table, and black for kUnindexed.
  std::array<QRgb, 17> colours_{};
  // The index each picture pixel was last drawn with.
  std::array<uint8_t, kCdgPictureWidth * kCdgPictureHeight> plane_{};
  int hOffset_ = 0;
  int vOffset_ = 0;
  // Repainted from the plane when next looked at after a table change: discs load tables in
  // runs, and only what is shown needs the new colours.
  mutable QImage picture_;
  mutable bool recolour_ = false;
};
