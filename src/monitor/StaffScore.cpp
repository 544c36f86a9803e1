/*
 * Gathers one channel's notes from the event list, picks an octave shift from their pitches and
 * works out a page's time scale, keeping no state between calls.
 */
#include "monitor/StaffScore.h"

#include <algorithm>
#include <cmath>

#include "sequencer/EventList.h"

namespace staffscore {
namespace {

constexpr int kHighFirst = 77, kHighLast = 109;
constexpr int kLowFirst = 25, kLowLast = 39;

}  // namespace

void CollectNotes(const MidiEventList& list, uint8_t channel, NoteSlots& times, NoteSlots& pitches) {
  times.fill(0);
  pitches.fill(0);
  const uint8_t noteOn = uint8_t(0x90 + channel - 1);
  int32_t stored = 0;
  // Events start at index 1; an empty array gives -1, so the loop never runs.
  const int32_t count = std::min<int32_t>(list.Count, int32_t(list.Status.size()) - 1);
  for (int32_t i = 1; i <= count && stored < kStaffMaxNotes; ++i) {
    const auto k = size_t(i);
    // In MIDI a note-on with velocity 0 is a note-off.
    if (list.Status[k] != noteOn || list.Data2[k] == 0) continue;
    times[size_t(stored)] = list.Time[k];
    pitches[size_t(stored)] = list.Data1[k];
    ++stored;
  }
}

int32_t FitOctave(const NoteSlots& pitches, int32_t transposition) {
  int high = 0, low = 0;
  for (int32_t p : pitches) {
    // Unused slots hold 0, so they miss both ranges while the transposition is below 25.
    const int32_t q = p + transposition;
    if (q >= kHighFirst && q <= kHighLast) ++high;
    if (q >= kLowFirst && q <= kLowLast) ++low;
  }
  return high == low ? transposition : (high > low ? transposition - 12 : transposition + 12);
}

int32_t PageMsPerPixel(int32_t bpm, int measures, int width) {
  if (bpm <= 0 || width <= 0) return 0;
  // 120 BPM, 4 measures and 1000 pixels give 10 * 1 * 1000 / 1000 = 10.
  return int32_t(std::nearbyint((1200 / bpm) * double(measures) / 4.0 * 1000.0 / width));
}

}  // namespace staffscore
