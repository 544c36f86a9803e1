// The transport buttons' arithmetic. Any thread.
#include "mainwindow/MainwTransportMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace transport {

namespace {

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

int32_t ToInt32(double value) {
  if (!(value >= double(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
  if (value > double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

constexpr std::array<const char*, 12> kSharpNames = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The pitch class of the note name at `at` and the characters it takes; -1 when none.
int NoteAt(const std::string& text, size_t at, size_t& length) {
  static constexpr int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (at >= text.size()) return -1;
  const char letter = text[at];
  if (letter < 'A' || letter > 'G') return -1;
  int pitch = kNatural[letter - 'A'];
  length = 1;
  if (at + 1 < text.size() && (text[at + 1] == '#' || text[at + 1] == 'b')) {
    pitch += text[at + 1] == '#' ? 1 : -1;
    length = 2;
  }
  return (pitch + 12) % 12;
}

std::string MoveNote(int pitch, int semitones) { return kSharpNames[size_t(((pitch + semitones) % 12 + 12) % 12)]; }

}  // namespace

bool StepMidiTempo(double& factor, int direction) { return Step(factor, direction, 0.4, 2.0, 0.02, 0.02); }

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

int32_t FourQuartersFrom(double clockMs, double quarterMs, bool forward) {
  const double target = forward ? clockMs + 4 * quarterMs : clockMs - 4 * quarterMs;
  return ToInt32(std::nearbyint(target));
}

int32_t SliderTarget(int value, double lengthMs) { return ToInt32(std::floor(value / 100.0 * lengthMs)); }

std::string TransposeChordName(const std::string& name, int semitones) {
  size_t length = 0;
  const int root = NoteAt(name, 0, length);
  if (root < 0) return name;
  std::string moved = MoveNote(root, semitones);
  size_t at = length;
  const size_t slash = name.find('/', at);
  if (slash == std::string::npos) return moved + name.substr(at);
  moved += name.substr(at, slash + 1 - at);
  size_t bassLength = 0;
  const int bass = NoteAt(name, slash + 1, bassLength);
  if (bass < 0) return moved + name.substr(slash + 1);
  return moved + MoveNote(bass, semitones) + name.substr(slash + 1 + bassLength);
}

}  // namespace transport
