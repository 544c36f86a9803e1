// Builds Standard MIDI Files for test fixtures: tracks of events with their deltas, running
// status on request, meta and SysEx events, and room to damage the result by hand.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class SmfBuilder {
 public:
  // `division`: ticks per quarter, or an SMPTE division word as the file holds it.
  explicit SmfBuilder(int format = 1, uint16_t division = 480);

  // Starts a new track; the events below go into it.
  SmfBuilder& Track();
  // Leaves the status byte out of channel messages that repeat the previous one, up to the
  // next meta or SysEx event.
  SmfBuilder& RunningStatus(bool on = true);
  // The current track gets no end-of-track event.
  SmfBuilder& NoEndOfTrack();
  // The track count the header claims (default: the tracks made).
  SmfBuilder& HeaderTrackCount(int count);

  // A channel message: status with its channel, then its data bytes.
  SmfBuilder& Msg(uint32_t delta, std::initializer_list<uint8_t> bytes);
  // Channel 1..16.
  SmfBuilder& NoteOn(uint32_t delta, int channel, int note, int velocity);
  SmfBuilder& NoteOff(uint32_t delta, int channel, int note, int velocity = 0);
  SmfBuilder& Controller(uint32_t delta, int channel, int controller, int value);
  SmfBuilder& Program(uint32_t delta, int channel, int program);
  SmfBuilder& Meta(uint32_t delta, uint8_t type, std::string_view data);
  SmfBuilder& Text(uint32_t delta, std::string_view text) { return Meta(delta, 0x01, text); }
  SmfBuilder& Lyric(uint32_t delta, std::string_view text) { return Meta(delta, 0x05, text); }
  SmfBuilder& Marker(uint32_t delta, std::string_view text) { return Meta(delta, 0x06, text); }
  SmfBuilder& Tempo(uint32_t delta, uint32_t microsPerQuarter);
  SmfBuilder& Bpm(uint32_t delta, double bpm);
  SmfBuilder& TimeSignature(uint32_t delta, int beats, int exponent);
  // A SysEx event: F0, the length, then `bytes` (what follows the F0, normally ending F7).
  SmfBuilder& SysEx(uint32_t delta, std::string_view bytes);
  // An F7 packet: a continuation of a SysEx or escaped bytes.
  SmfBuilder& SysExPacket(uint32_t delta, std::string_view bytes);
  // Bytes put into the track as they are.
  SmfBuilder& Raw(std::string_view bytes);

  // The whole file.
  std::string Bytes() const;

  static std::string Vlq(uint32_t value);
  static std::string BigEndian(uint32_t value, int bytes);

 private:
  struct TrackData {
    std::string bytes;
    bool endOfTrack = true;
    int runningStatus = -1;
  };
  TrackData& Current();
  SmfBuilder& Event(uint32_t delta, std::string_view bytes);

  int format_;
  uint16_t division_;
  int headerTrackCount_ = -1;
  bool runningStatus_ = false;
  std::vector<TrackData> tracks_;
};

// The bytes of a SysEx message as one string: ByteString({0x7E, 0x7F, 0xF7}).
std::string ByteString(std::initializer_list<uint8_t> bytes);
