// MIDI output on the ALSA sequencer through RtMidi. RtMidi reports failures by throwing; here
// they become a refused open or a refused send. User-interface thread, except Send.
#pragma once

#include <memory>
#include <mutex>

#include "platform/MidiOut.h"

class RtMidiOut;

namespace platform {

class RtMidiOutPort final : public MidiOut {
 public:
  // Opens ALSA output port `port`; nothing when it cannot.
  static std::unique_ptr<RtMidiOutPort> Open(int port);
  ~RtMidiOutPort() override;

  // Any thread: RtMidi is not thread-safe, and the tick, the user-interface thread and the
  // MIDI-input thru all send to the same port.
  bool Send(const uint8_t* bytes, size_t size) override;

 private:
  explicit RtMidiOutPort(std::unique_ptr<RtMidiOut> out);
  std::mutex mutex_;
  std::unique_ptr<RtMidiOut> out_;
};

class RtMidiOutPorts final : public MidiOutPorts {
 public:
  std::vector<std::string> PortNames() override;
  std::unique_ptr<MidiOut> Open(int port) override;
};

}  // namespace platform
