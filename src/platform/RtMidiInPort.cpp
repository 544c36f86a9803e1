// MIDI input on the ALSA sequencer through RtMidi, opened and closed only. User-interface
// thread.
#include <filesystem>
#include <system_error>

#include "platform/MidiIn.h"
#include "platform/RtMidiClient.h"

namespace platform {
namespace {

class RtMidiInPort final : public MidiIn {
 public:
  explicit RtMidiInPort(std::unique_ptr<RtMidiIn> in) : in_(std::move(in)) {}
  ~RtMidiInPort() override { rtmidi::ClosePort(*in_); }

 private:
  std::unique_ptr<RtMidiIn> in_;
};

class RtMidiInPorts final : public MidiInPorts {
 public:
  std::vector<std::string> PortNames() override { return rtmidi::PortNames<RtMidiIn>(); }
  std::unique_ptr<MidiIn> Open(int port) override {
    auto in = rtmidi::OpenPort<RtMidiIn>(port);
    if (!in) return nullptr;
    return std::make_unique<RtMidiInPort>(std::move(in));
  }
};

// A machine without a sequencer has no input ports.
class NoMidiInPorts final : public MidiInPorts {
 public:
  std::vector<std::string> PortNames() override { return {}; }
  std::unique_ptr<MidiIn> Open(int) override { return nullptr; }
};

}  // namespace

std::unique_ptr<MidiInPorts> MakeSystemMidiInPorts(const std::string& sequencerDevice) {
  std::error_code ec;
  if (std::filesystem::exists(sequencerDevice, ec)) return std::make_unique<RtMidiInPorts>();
  return std::make_unique<NoMidiInPorts>();
}

}  // namespace platform
