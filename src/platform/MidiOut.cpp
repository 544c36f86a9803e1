// Short messages as they go on the wire, and the choice of the machine's MIDI output ports.
// Any thread.
#include "platform/MidiOut.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/RecordingMidiOut.h"
#include "platform/RtMidiOutPort.h"

namespace platform {
namespace {

// How many bytes a message of this status takes, the status included; 0 for what cannot be
// sent as a short message.
uint8_t ShortMessageSize(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xC0) return 3;
  if (status < 0xE0) return 2;
  if (status < 0xF0) return 3;
  switch (status) {
    case 0xF0:
    case 0xF7: return 0;
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
  }
}

// What a machine without a sequencer keeps of the messages sent to its recording port.
constexpr size_t kSystemRecordingKeep = 4096;

}  // namespace

ShortMessage MakeShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  ShortMessage m;
  m.size = ShortMessageSize(status);
  m.bytes[0] = status;
  m.bytes[1] = std::min<uint8_t>(data1, 127);
  m.bytes[2] = std::min<uint8_t>(data2, 127);
  return m;
}

std::unique_ptr<MidiOutPorts> MakeSystemMidiOutPorts(const std::string& sequencerDevice) {
  std::error_code ec;
  if (std::filesystem::exists(sequencerDevice, ec)) return std::make_unique<RtMidiOutPorts>();
  return std::make_unique<RecordingMidiPorts>(std::vector<std::string>{kRecordingPortName}, nullptr,
                                              kSystemRecordingKeep);
}

}  // namespace platform
