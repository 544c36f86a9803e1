// The writing side of our Standard MIDI File component: one track of format 0, built in
// memory event by event, each with its delta in ticks; every event has its own status byte.
// The caller puts the bytes on disk. Any thread; one user at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class MidiFileWriter {
 public:
  explicit MidiFileWriter(uint16_t ticksPerQuarter = 480);

  // Room for a track of about this many bytes, so a large song is written without regrowing.
  void Reserve(size_t bytes) { track_.reserve(bytes); }
  // A channel message, status 0x80..0xEF with its channel; a program change or channel
  // pressure takes data1 alone. Data bytes are kept to 7 bits.
  void Channel(uint32_t delta, uint8_t status, uint8_t data1, uint8_t data2);
  // A meta event of `type` with its data as given.
  void Meta(uint32_t delta, uint8_t type, std::string_view data);
  // Microseconds per quarter, kept to 1..0xFFFFFF.
  void Tempo(uint32_t delta, uint32_t microsPerQuarter);
  // Numerator and the denominator as a power of two, 24 MIDI clocks a click, 8 32nds a quarter.
  void TimeSignature(uint32_t delta, uint8_t numerator, uint8_t exponent);
  // A SysEx message: F0, the length, then `afterF0` (its bytes after the F0, normally up to F7).
  void SysEx(uint32_t delta, std::string_view afterF0);
  // Ends the track: the last event added.
  void EndOfTrack(uint32_t delta);

  // The header and the track chunk; the track's length counts what has been added.
  std::string Bytes() const;
  size_t TrackBytes() const { return track_.size(); }

  static void AppendVlq(std::string& out, uint32_t value);

 private:
  uint16_t ticksPerQuarter_;
  std::string track_;
};

}  // namespace platform
