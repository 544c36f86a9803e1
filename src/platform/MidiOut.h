// MIDI output ports, in place of the system's midiOut functions: list the ports, open one,
// send bytes to it; closing is destroying the open port. Plain standard types only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One open output port. Send may be called from any thread; an implementation sends each
// message whole, never interleaved with another caller's.
class MidiOut {
 public:
  virtual ~MidiOut() = default;
  // One complete message: a short message of its true length, or SysEx bytes. False when the
  // port refused it.
  virtual bool Send(const uint8_t* bytes, size_t size) = 0;
};

// The machine's set of output ports. User-interface thread.
class MidiOutPorts {
 public:
  virtual ~MidiOutPorts() = default;
  // Port names in the platform's order (port n is entry n); empty when none can be listed.
  virtual std::vector<std::string> PortNames() = 0;
  // Opens port n; nothing when the platform refuses.
  virtual std::unique_ptr<MidiOut> Open(int port) = 0;
};

// A short message as it goes on the wire: its status, then as many data bytes as the status
// takes, each at most 127.
struct ShortMessage {
  uint8_t bytes[3] = {0, 0, 0};
  uint8_t size = 0;  // 0: not a message that can be sent alone
};

// Data bytes above 127 are clamped to 127, so that they never read as a status byte. A status
// below 0x80, and 0xF0 and 0xF7 (which only frame SysEx), give an empty message.
ShortMessage MakeShortMessage(uint8_t status, uint8_t data1, uint8_t data2);

// The ports of the ALSA sequencer when `sequencerDevice` exists, else the one in-process
// recording port, so that the program runs on a machine without a sequencer.
std::unique_ptr<MidiOutPorts> MakeSystemMidiOutPorts(const std::string& sequencerDevice = "/dev/snd/seq");

}  // namespace platform
