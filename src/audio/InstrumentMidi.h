// How the host's channel events become MIDI for an instrument that knows only MIDI, and the
// packets in which MIDI reaches the audio thread. Any thread; nothing here allocates.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace audio {

// Messages that must reach the instrument together (a registered parameter and its value), or
// a value for a control port of the instrument (the editor's changes).
struct InstrumentPacket {
  static constexpr int kMaxMessages = 8;
  uint32_t generation = 0;  // the load it was sent to; other loads drop it
  uint8_t count = 0;        // MIDI messages in `bytes`
  int32_t controlPort = -1; // >= 0: a control port's new value instead of MIDI
  float controlValue = 0;
  std::array<std::array<uint8_t, 3>, kMaxMessages> bytes{};
};

// The length of a short message by its status; 0 for what is no short message (a data byte,
// the start or end of a system-exclusive message).
inline int ShortMessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) return status >= 0xC0 && status <= 0xDF ? 2 : 3;
  switch (status) {
    case 0xF0: case 0xF7: return 0;
    case 0xF1: case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
  }
}

// Up to this many packets for one event (the reset: one per channel).
inline constexpr int kMaxEventPackets = 16;

// The MIDI of one channel event (a code of InstrumentEvent for channel 0-15); the number of
// packets written, 0 for a code that means nothing to MIDI.
int InstrumentEventMidi(int code, int value, int channel, std::span<InstrumentPacket, kMaxEventPackets> out);

}  // namespace audio
