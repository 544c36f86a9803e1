// The sequencer's conversion of a computed value to a MIDI byte: rounded to the nearest
// integer with halves to the even neighbour, and refused when it does not fit 0..255, which
// makes the step that computed it fail. Any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

inline std::optional<uint8_t> ToByte(double value) {
  const double r = std::nearbyint(value);  // the default rounding mode sends halves to even
  if (!(r >= 0.0 && r <= 255.0)) return std::nullopt;
  return static_cast<uint8_t>(r);
}
