// MIDI output on the ALSA sequencer through RtMidi. Send runs on any thread; the rest on the
// user-interface thread.
#include "platform/RtMidiOutPort.h"

#include "platform/RtMidiClient.h"

namespace platform {

RtMidiOutPort::RtMidiOutPort(std::unique_ptr<RtMidiOut> out) : out_(std::move(out)) {}

RtMidiOutPort::~RtMidiOutPort() { rtmidi::ClosePort(*out_); }

std::unique_ptr<RtMidiOutPort> RtMidiOutPort::Open(int port) {
  auto out = rtmidi::OpenPort<RtMidiOut>(port);
  if (!out) return nullptr;
  return std::unique_ptr<RtMidiOutPort>(new RtMidiOutPort(std::move(out)));
}

bool RtMidiOutPort::Send(const uint8_t* bytes, size_t size) {
  if (size == 0) return false;
  std::lock_guard lock(mutex_);
  try {
    out_->sendMessage(bytes, size);
    return true;
  } catch (const RtMidiError&) {
    return false;
  }
}

std::vector<std::string> RtMidiOutPorts::PortNames() { return rtmidi::PortNames<RtMidiOut>(); }

std::unique_ptr<MidiOut> RtMidiOutPorts::Open(int port) { return RtMidiOutPort::Open(port); }

}  // namespace platform
