// MIDI input ports, in place of the system's midiIn functions, as far as the program opens
// and closes them; closing is destroying the open port. User-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// One open input port.
class MidiIn {
 public:
  virtual ~MidiIn() = default;
};

class MidiInPorts {
 public:
  virtual ~MidiInPorts() = default;
  // Port names in the platform's order; empty when none can be listed.
  virtual std::vector<std::string> PortNames() = 0;
  // Opens port n; nothing when the platform refuses.
  virtual std::unique_ptr<MidiIn> Open(int port) = 0;
};

// The input ports of the ALSA sequencer when `sequencerDevice` exists, else none.
std::unique_ptr<MidiInPorts> MakeSystemMidiInPorts(const std::string& sequencerDevice = "/dev/snd/seq");

}  // namespace platform
