// The sequencer's time and flag state shared by the tick and the user-interface thread: every
// field is atomic, written whole. Holds the fields the event-list builder sets and reads.
#pragma once

#include <atomic>
#include <cstdint>

struct SongClock {
  // Meter numerator; 4 when the file gives none.
  std::atomic<uint8_t> BeatsPerBar{4};
  // Square of the meter denominator's power of two: 4 for quarters, 9 for eighths.
  std::atomic<uint8_t> MeterDenominatorCode{4};
  // 0.5 in eighth-note meters, else 1.0; a beat lasts a quarter times this.
  std::atomic<double> MeterFactor{1.0};
  // Milliseconds added to the clock at every tick: the timer period times the tempo factor.
  std::atomic<double> ClockStep{0};
  std::atomic<int32_t> SongBpm{120};
  // Milliseconds per file tick at the current tempo, while the event list is built.
  std::atomic<double> MsPerTick{0};
};

struct PlayState {
  // The sequencer plays the MIDI companion of an audio song (-1 true, 0 false).
  std::atomic<int16_t> CompanionMidi{0};
};
