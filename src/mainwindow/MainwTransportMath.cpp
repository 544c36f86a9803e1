// The transport buttons' arithmetic. Any thread.
#include "mainwindow/MainwTransportMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace transport {

namespace {

// A direction of 0 counts as up. The negated comparisons also refuse a NaN factor, which stays
// unchanged. A booked MIDI factor of 1.99 still passes the 2.0 test, becomes 2.01, and the next
// step up returns false.
template <typename T>
bool Step(T& factor, int direction, T low, T high, T down, T up) {
  if (direction < 0) {
    if (!(factor > low)) return false;
    factor = factor - down;
    return true;
  }
  if (!(factor < high)) return false;
  factor = factor + up;
  return true;
}

// Casting an out-of-range double to an integer is undefined in C++, so both ends clamp first; the
// negated test sends NaN to the minimum as well.
int32_t ToInt32(double value) {
  if (!(value >= double(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
  if (value > double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace

bool StepMidiTempo(double& factor, int direction) { return Step(factor, direction, 0.4, 2.0, 0.02, 0.02); }

// The f suffixes matter: T must deduce to float from every argument, and a double literal would
// not compile.
bool StepAudioTempo(float& factor, int direction) { return Step(factor, direction, 0.4f, 1.8f, 0.01f, 0.01f); }

bool StepBookedMidiTempo(double& factor, int direction) { return Step(factor, direction, 0.4, 2.0, 0.01, 0.02); }

bool StepBookedAudioTempo(double& factor, int direction) { return Step(factor, direction, 0.4, 1.8, 0.01, 0.01); }

std::string PercentText(float factor) {
  const float percent = factor * 100.0f;
  return std::to_string(static_cast<int64_t>(std::nearbyint(percent))) + "%";
}

std::string PercentText(double factor) {
  return std::to_string(static_cast<int64_t>(std::nearbyint(factor * 100.0))) + "%";
}

int64_t WholePart(double value) { return static_cast<int64_t>(std::floor(value)); }

// With 500 ms quarters, 10000 goes to 12000 or 8000; rewinding from 1000 gives -1000, as only the
// 32-bit range is clamped.
int32_t FourQuartersFrom(double clockMs, double quarterMs, bool forward) {
  const double target = forward ? clockMs + 4 * quarterMs : clockMs - 4 * quarterMs;
  return ToInt32(std::nearbyint(target));
}

// Dividing by 100.0 keeps the fraction that integer division would drop: 50 in a 200001 ms song
// gives 100000.
int32_t SliderTarget(int value, double lengthMs) { return ToInt32(std::floor(value / 100.0 * lengthMs)); }

}  // namespace transport
