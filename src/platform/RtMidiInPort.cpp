// MIDI input on the ALSA sequencer through RtMidi. Opening and closing: user-interface thread;
// the handler: RtMidi's input thread.
#include <filesystem>
#include <system_error>

#include "platform/MidiIn.h"
#include "platform/RtMidiClient.h"

namespace platform {
namespace {

class RtMidiInPort final : public MidiIn {
 public:
  RtMidiInPort(std::unique_ptr<RtMidiIn> in, MidiInHandler handler)
      : in_(std::move(in)), handler_(std::move(handler)) {}
  ~RtMidiInPort() override {
    // Closing joins RtMidi's input thread, so no call outlives the port.
    rtmidi::ClosePort(*in_);
  }

  // False when RtMidi refuses the callback.
  bool Start() {
    try {
      in_->setErrorCallback(&RtMidiInPort::OnError, nullptr);
      in_->ignoreTypes(/*midiSysex=*/true, /*midiTime=*/false, /*midiSense=*/false);
      in_->setCallback(&RtMidiInPort::OnMessage, this);
    } catch (const RtMidiError&) {
      return false;
    }
    return true;
  }

 private:
  static void OnMessage(double, std::vector<unsigned char>* message, void* self) noexcept {
    if (!message || message->empty() || message->size() > 3) return;
    try {
      static_cast<RtMidiInPort*>(self)->handler_(message->data(), message->size());
    } catch (...) {
      // Nothing may leave RtMidi's thread.
    }
  }
  // With an error callback set RtMidi reports here instead of throwing, on whichever thread
  // met the error; a lost message is not worth more than that.
  static void OnError(RtMidiError::Type, const std::string&, void*) {}

  std::unique_ptr<RtMidiIn> in_;
  MidiInHandler handler_;
};

class RtMidiInPorts final : public MidiInPorts {
 public:
  std::vector<std::string> PortNames() override { return rtmidi::PortNames<RtMidiIn>(); }
  std::unique_ptr<MidiIn> Open(int port, MidiInHandler handler) override {
    auto in = rtmidi::OpenPort<RtMidiIn>(port);
    if (!in) return nullptr;
    auto open = std::make_unique<RtMidiInPort>(std::move(in), std::move(handler));
    if (!open->Start()) return nullptr;
    return open;
  }
};

// A machine without a sequencer has no input ports.
class NoMidiInPorts final : public MidiInPorts {
 public:
  std::vector<std::string> PortNames() override { return {}; }
  std::unique_ptr<MidiIn> Open(int, MidiInHandler) override { return nullptr; }
};

}  // namespace

bool IsOwnPortName(const std::string& name) {
  // The sequencer names a port "client:port client-id:port-id".
  const std::string prefix = std::string(rtmidi::kClientName) + ":";
  return name.compare(0, prefix.size(), prefix) == 0;
}

std::unique_ptr<MidiInPorts> MakeSystemMidiInPorts(const std::string& sequencerDevice) {
  std::error_code ec;
  if (std::filesystem::exists(sequencerDevice, ec)) return std::make_unique<RtMidiInPorts>();
  return std::make_unique<NoMidiInPorts>();
}

}  // namespace platform
