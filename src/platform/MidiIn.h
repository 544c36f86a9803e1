// MIDI input ports, in place of the system's midiIn functions; closing is destroying the open
// port. Opening and closing: user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Called for each short message (one to three bytes) on the port's own thread; it must not
// throw. SysEx never reaches it; clock and active sensing do.
using MidiInHandler = std::function<void(const uint8_t* bytes, size_t count)>;

// One open input port. Its destruction waits for a handler call under way and ends the calls.
class MidiIn {
 public:
  virtual ~MidiIn() = default;
};

class MidiInPorts {
 public:
  virtual ~MidiInPorts() = default;
  // Port names in the platform's order; empty when none can be listed.
  virtual std::vector<std::string> PortNames() = 0;
  // Opens port n with its handler; nothing when the platform refuses.
  virtual std::unique_ptr<MidiIn> Open(int port, MidiInHandler handler) = 0;
};

// Whether a listed port is one of this program's own (its outputs are readable, so the
// platform lists them among the inputs).
bool IsOwnPortName(const std::string& name);

// The input ports of the ALSA sequencer when `sequencerDevice` exists, else none.
std::unique_ptr<MidiInPorts> MakeSystemMidiInPorts(const std::string& sequencerDevice = "/dev/snd/seq");

}  // namespace platform
