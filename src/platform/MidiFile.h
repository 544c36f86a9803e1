// Our Standard MIDI File component: formats 0, 1 and 2, read whole when opened, so a track's
// event count never changes while a caller walks it. Tolerant as a player must be: damage is
// read past where it can be and noted in Warnings(); only a file that is not MIDI at all fails.
// The parsed form (tracks of events over one payload store) is also what a writer takes.
// Any thread; one user at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LargeArray.h"

namespace platform {

struct MidiFileEvent {
  uint32_t delta = 0;   // ticks since the previous event of the same track
  uint8_t status = 0;   // with its channel; running status resolved; 0xF0 SysEx, 0xFF meta,
                        // 0xF7 bytes escaped in the file that are not a SysEx message
  uint8_t data1 = 0;    // first data byte; the type of a meta event
  uint8_t data2 = 0;    // second data byte; 0 for meta events and SysEx
  uint32_t payloadOffset = 0;  // meta data, SysEx bytes after the F0, or escaped bytes
  uint32_t payloadLength = 0;
};

class MidiFile {
 public:
  // Larger files are refused: no MIDI file comes near this, and it bounds what one open reads.
  static constexpr uint64_t kMaxFileBytes = 64ull << 20;
  // Events kept over all tracks; the rest of a larger file is left unread with a warning.
  static constexpr uint32_t kMaxEvents = 1'000'000;

  // Reads and parses the file. False when it cannot be read or is not a MIDI file, with
  // Error() saying why; the component is then empty.
  bool Open(const std::string& path);
  // The same from bytes in memory.
  bool Parse(std::string_view bytes);
  // Forgets the file; its storage is kept for the next one.
  void Clear();

  const std::string& Error() const { return error_; }
  // What was damaged in the file and how it was read; each kind of damage once.
  const std::vector<std::string>& Warnings() const { return warnings_; }

  int Format() const { return format_; }
  int TrackCount() const { return static_cast<int>(tracks_.size()); }
  // Tracks and events count from 0.
  int EventCount(int track) const;
  const MidiFileEvent& Event(int track, int index) const;

  // The raw payload bytes of an event (empty for a channel message).
  std::string_view Payload(const MidiFileEvent& e) const;
  // The data of a meta event; empty for any other event.
  std::string_view MetaText(const MidiFileEvent& e) const;
  // The bytes of a SysEx message after its F0, ending with F7; empty for any other event.
  std::string_view SysExData(const MidiFileEvent& e) const;
  // Microseconds per quarter of a tempo event; 0 for any other event.
  uint32_t EventTempo(const MidiFileEvent& e) const;

  // Ticks per quarter; 0 when the file gives none. A file timed in SMPTE frames reports a
  // division and tempo that give its fixed tick length, and its tempo events keep that tempo.
  int TicksPerQuarter() const { return ticksPerQuarter_; }
  void SetTicksPerQuarter(int ticks) { ticksPerQuarter_ = ticks; }
  bool SmpteTiming() const { return smpte_; }
  // Microseconds per quarter in force at the start; 0 when the file has no tempo event.
  uint32_t Tempo() const { return tempo_; }
  void SetTempo(uint32_t microsPerQuarter) { tempo_ = microsPerQuarter; }
  // The song's time signature (the earliest in the file): beats per bar and the denominator
  // as a power of two; both 0 when the file has none.
  int BeatsPerBar() const { return beatsPerBar_; }
  int MeterExponent() const { return meterExponent_; }

 private:
  // A track's events in events_.
  struct Track {
    size_t first = 0;
    size_t count = 0;
  };
  class TrackParser;

  bool Fail(std::string message);
  void Warn(const char* text);
  bool ReadHeader(std::string_view smf, size_t& pos);
  void ReadChunks(std::string_view smf, size_t pos);
  void SetDivision(uint16_t division);
  // Reads one track's bytes; returns where its end event stopped it, or `end`.
  size_t ReadTrack(std::string_view smf, size_t start, size_t end);
  uint32_t Store(std::string_view bytes);

  std::string error_;
  std::vector<std::string> warnings_;
  int format_ = 0;
  int ticksPerQuarter_ = 0;
  bool smpte_ = false;
  uint32_t smpteTempo_ = 0;
  uint32_t tempo_ = 0;
  int beatsPerBar_ = 0;
  int meterExponent_ = 0;
  bool meterSeen_ = false;
  uint64_t meterTick_ = 0;
  bool tempoSeen_ = false;
  bool tempoAtStart_ = false;
  uint32_t eventTotal_ = 0;
  std::vector<Track> tracks_;
  // One store for every track's events and one for their payloads, and the file's bytes while
  // they are parsed: kept between files, so reading another song of a similar size allocates
  // nothing and touches no fresh memory.
  std::vector<MidiFileEvent, LargeArrayAllocator<MidiFileEvent>> events_;
  std::string payload_;
  ReadBuffer fileBytes_;
};

}  // namespace platform
