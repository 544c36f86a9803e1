// The sequencer's song data: the time-ordered event list, the tempo map and the melody notes.
// Written by the loader and the builder on the user-interface thread while the sequencer
// timer is stopped; read by the tick, seek and the displays afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Slots 0 to 99,999; slot 0 stays empty, events occupy slots 1 to Count.
inline constexpr int32_t kEventSlots = 100000;
inline constexpr int32_t kMaxEvents = kEventSlots - 1;

struct MidiEventList {
  // Status with its channel; 0xF0 SysEx, 0xFF meta; 0 for an empty slot.
  std::vector<uint8_t> Status = std::vector<uint8_t>(kEventSlots);
  // Data bytes, at most 127; for a meta event Data1 is its type.
  std::vector<uint8_t> Data1 = std::vector<uint8_t>(kEventSlots);
  std::vector<uint8_t> Data2 = std::vector<uint8_t>(kEventSlots);
  // Milliseconds from the song start; ticks in a multi-track song until its times are converted.
  std::vector<int32_t> Time = std::vector<int32_t>(kEventSlots);
  // A SysEx message whole (beginning with 0xF0), or a meta event's text, as the file's bytes.
  std::vector<std::string> Text = std::vector<std::string>(kEventSlots);
  // While building the delta in ms (one track) or ticks (several); after the conversion ticks
  // from the previous slot. Not moved by the sorts.
  std::vector<double> Delta = std::vector<double>(kEventSlots);
  int32_t Count = 0;
  // More than one track: times are ticks until converted.
  bool MultiTrack = false;

  // Every slot zero or empty.
  void Clear();
  // Room for `count` slots: a song larger than the list is read whole, so that the sort can
  // find its earliest events.
  void Resize(int32_t count);
  // Only slots up to kMaxEvents kept, and the list back to its own size.
  void KeepListSize();
};

// Entries 0 to 2,047 can be written; the arrays hold one more, never written.
inline constexpr int32_t kTempoEntries = 2048;

struct TempoMap {
  std::vector<int32_t> Bpm = std::vector<int32_t>(kTempoEntries + 1);
  std::vector<double> MsPerQuarter = std::vector<double>(kTempoEntries + 1);
  std::vector<double> MsPerTick = std::vector<double>(kTempoEntries + 1);
  // The factor from the file's own tempo at opening; every track starts reading with it.
  double InitialMsPerTick = 0;
};

// Notes of the melody channel (channel 4). Note-on n pairs with the note-off stored at n + 1.
inline constexpr int32_t kMelodySlots = 4097;
inline constexpr int32_t kMaxMelodyNotes = 2000;

struct MelodyNoteTable {
  std::vector<int32_t> NoteOnTime = std::vector<int32_t>(kMelodySlots);
  std::vector<uint8_t> NoteNumber = std::vector<uint8_t>(kMelodySlots);
  std::vector<int32_t> NoteOffTime = std::vector<int32_t>(kMelodySlots);
  int32_t NoteIndex = 0;

  void Clear();
};
