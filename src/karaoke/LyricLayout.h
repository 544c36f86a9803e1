// Where the lyrics stand on the main window: the row rectangles and text origins the
// renderers draw into, the ball over the sung syllable, and the fitted font of one overlong
// row. Pixels of the main window's client area. User-interface thread.
#pragma once

#include <array>
#include <cstdint>

struct RowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A text origin is where a renderer starts a row's text; origins 0..3 also carry the right
// and bottom edges of row rectangles 1..4.
struct TextOrigin {
  int32_t x = 0, y = 0, right = 0, bottom = 0;
};

struct LyricRowLayout {
  int32_t margin = 0;  // the left edge of every row rectangle
  int32_t right = 0;   // the inner width at the last layout
  std::array<RowRect, 6> rows{};
  // Shadow rectangles of row rectangles 3, 4 and 5, at [0], [1], [2].
  std::array<RowRect, 3> shadows{};
  std::array<TextOrigin, 6> origins{};
  // The widths of the lines last laid out at origins 0..5; written and read by the renderers.
  std::array<int32_t, 6> widths{};

  const RowRect& Shadow(int row) const { return shadows[static_cast<size_t>(row - 3)]; }
};

// The bouncing ball: a small circle the main window shows over the lyric area.
struct LyricBall {
  bool visible = false;
  int32_t x = -40, y = -40;
  int32_t height = 20;
  int32_t fill = 0;  // 0x00BBGGRR
};

// A fitted font lives only between the create and the delete around one row.
struct KaraokeFontState {
  bool fitted = false;     // a narrower font is in force (fit mode 2)
  int32_t pixelHeight = 0;  // its character cell height
  int32_t charWidth = 0;    // its average character width
};
