// What the lyric renderers share to place a row: its centred origin and the fitted font of an
// overlong row. User-interface thread.
#pragma once

#include <cmath>
#include <cstdint>

#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricLayout.h"

// The x at which a text this wide stands centred across the rectangle; halves to the even
// neighbour.
inline int32_t CentredIn(const RowRect& rect, int32_t width) {
  return static_cast<int32_t>(std::nearbyint((rect.left + rect.right) / 2.0 - width / 2.0));
}

// The font of an overlong row is in force only inside this scope, for its sung part as well,
// so that the coloured prefix covers the unsung glyphs exactly: on every way out, a failure
// included, the fitted font goes and the size in force before comes back.
class FittedRow {
 public:
  FittedRow(KarEngine& kar, int32_t width, int32_t available, uint8_t origin, float scale = 1.0f)
      : kar_(kar), fitted_(width > available), points_(kar.Canvas().PointSize()) {
    if (fitted_) kar_.CreateKaraokeFont(width, available, origin, scale);
  }
  ~FittedRow() {
    if (fitted_) kar_.DeleteKaraokeFont();
    kar_.Canvas().SetPointSize(points_);
  }
  FittedRow(const FittedRow&) = delete;
  FittedRow& operator=(const FittedRow&) = delete;

 private:
  KarEngine& kar_;
  bool fitted_;
  double points_;
};
