// The drum parts the channel strip's drum page edits, and the numbers of the sound editor's
// test keyboard. User-interface thread; the tick reads the drum-note map and levels, whose
// entries are atomic, and not the parts.
#include <algorithm>
#include <cmath>

#include "instruments/ChannelStrip.h"
#include "sequencer/EventList.h"
#include "songdb/DrumPartMap.h"

namespace ChannelStrip {

namespace {
constexpr uint8_t kDrumNoteOn = 0x99;
constexpr uint8_t kFullLevel = 100;
}  // namespace

DrumNotes UsedDrumNotes(const MidiEventList& list) {
  DrumNotes used;
  for (int32_t i = 1; i <= list.Count; ++i)
    if (list.Status[size_t(i)] == kDrumNoteOn) used.set(list.Data1[size_t(i)] & 0x7F);
  return used;
}

void TakeUsedDrumNotes(const DrumNotes& used, DrumPartMap& drums) {
  int part = 1;
  for (int note = 1; note < 128 && part <= kDrumParts; ++note)
    if (used.test(size_t(note))) drums.parts[size_t(part++)] = {uint8_t(note), uint8_t(note), kFullLevel};
  for (; part <= kDrumParts; ++part) drums.parts[size_t(part)] = {1, 1, kFullLevel};
}

void ChooseDrumSource(DrumPartMap& drums, int part, uint8_t note) {
  if (part < 1 || part > kDrumParts) return;
  drums.parts[size_t(part)] = {note, note, kFullLevel};
  for (int other = 1; other <= kDrumParts; ++other)
    if (other != part && drums.parts[size_t(other)].note == note) drums.parts[size_t(other)] = {0, 0, kFullLevel};
}

uint8_t PreviewVelocity(int level) { return uint8_t(std::clamp(level, 0, 127)); }

uint8_t ToByte(double value) { return uint8_t(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

// Notes 40..87 from left to right, velocities 30..124 from top to bottom.
std::pair<uint8_t, uint8_t> TestKeyAt(int x, int y) { return {ToByte(x * 0.22 + 40), ToByte(y * 1.5 + 30)}; }

}  // namespace ChannelStrip
