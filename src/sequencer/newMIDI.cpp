// MIDI output routing and the port table. The Send members run on any thread; counting,
// opening and closing ports on the user-interface thread.
#include "sequencer/newMIDI.h"

#include <algorithm>
#include <cctype>

#include "app/App.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/MidiOut.h"
#include "songdb/ChannelOverrides.h"
#include "synth/SynthOut.h"

namespace {

constexpr char kSynthDeviceTag[] = "LVD";
constexpr char kSynthDeviceInit[] = "D7 9E 0A 3B 84 D9";
// Devices need a moment after they open before they take messages.
constexpr double kPauseAfterOpenMs = 20;
constexpr size_t kSongSysExMin = 3;
constexpr size_t kSongSysExMax = 126;

bool IsChannelMessage(uint8_t status) { return status >= 0x80 && status <= 0xEF; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of one piece: hexadecimal digits up to the first other character, tabs and line
// ends inside skipped; 0 when it does not begin with a digit; -1 when it is worth more than FF.
int PieceValue(std::string_view piece) {
  int value = 0;
  for (char c : piece) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    const int d = HexDigit(c);
    if (d < 0) break;
    value = value * 16 + d;
    if (value > 0xFF) return -1;
  }
  return value;
}

}  // namespace

newMIDI::newMIDI(App& app, platform::MidiOutPorts& platformPorts, SynthOut& synth)
    : app_(app), platformPorts_(platformPorts), synth_(synth) {}

newMIDI::~newMIDI() = default;

// ---- Sending ----

void newMIDI::SendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  const Settings& s = app_.settings();
  const platform::ShortMessage m = platform::MakeShortMessage(status, data1, data2);
  if (s.SoundFonts) {
    synth_.SendSynthShortMessage(status, m.bytes[1], m.bytes[2]);
    if (s.MidiLse) SendToPort(s.MidiDevice, m.bytes, m.size);
    return;
  }
  if (s.Vstiout) {
    synth_.SendVstiShortMessage(status, m.bytes[1], m.bytes[2]);
    return;
  }
  const int32_t port = IsChannelMessage(status)
                           ? app_.channelOverrides().Channel((status & 0x0F) + 1).OutputPort.load()
                           : s.MidiDevice;
  SendToPort(port, m.bytes, m.size);
}

void newMIDI::SendShortMessageToPort(uint8_t status, uint8_t data1, uint8_t data2, uint8_t port) {
  const platform::ShortMessage m = platform::MakeShortMessage(status, data1, data2);
  if (app_.settings().SoundFonts) {
    synth_.SendSynthShortMessage(status, m.bytes[1], m.bytes[2]);
    return;
  }
  if (IsChannelMessage(status)) SendToPort(port, m.bytes, m.size);
}

void newMIDI::SendSongSysEx(std::string_view bytes) {
  const Settings& s = app_.settings();
  if (bytes.size() < kSongSysExMin || bytes.size() > kSongSysExMax) return;
  if (!s.SendSYSEX || s.SoundFonts || s.Vstiout) return;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (s.SysexMode == 0) {
    SendToPort(s.MidiDevice, data, bytes.size());
  } else if (s.SysexMode == 1) {
    const int32_t count = ports_.count;
    for (int32_t port = 0; port < count; ++port) SendToPort(port, data, bytes.size());
  }
}

void newMIDI::SendHexSysEx(int32_t port, std::string_view text) {
  const std::vector<uint8_t> bytes = HexSysExBytes(text);
  SendToPort(port, bytes.data(), bytes.size());
}

void newMIDI::SendResetSysEx(int32_t port) {
  const std::string_view text = ResetMessageText(app_.settings().ResetMode);
  if (!text.empty()) SendHexSysEx(port, text);
}

void newMIDI::SendResetAllPorts() {
  const int32_t count = ports_.count;
  for (int32_t port = 0; port < count; ++port) SendResetSysEx(port);
}

// A port that is closed, never opened or beyond the table takes nothing.
void newMIDI::SendToPort(int32_t port, const uint8_t* bytes, size_t size) {
  if (port < 0 || port >= kMaxMidiOutputPorts || size == 0) return;
  Handle& h = handles_[port];
  std::lock_guard lock(h.mutex);
  if (h.out) h.out->Send(bytes, size);
}

std::vector<uint8_t> newMIDI::HexSysExBytes(std::string_view text) {
  // Blanks at the end would each add a 00 after the closing F7.
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::vector<uint8_t> bytes;
  if (text.empty()) return bytes;
  size_t start = 0;
  for (;;) {
    const size_t blank = text.find(' ', start);
    const int value = PieceValue(text.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (value < 0) return {};
    bytes.push_back(static_cast<uint8_t>(value));
    if (blank == std::string_view::npos) return bytes;
    start = blank + 1;
  }
}

std::string_view newMIDI::ResetMessageText(int resetMode) {
  switch (resetMode) {
    case 0: return "F0 41 10 42 12 40 00 7F 00 41 F7";  // GS reset
    case 1: return "F0 7E 7F 09 01 F7";                 // General MIDI System On
    case 2: return "F0 43 10 4C 00 00 7E 00 F7";        // XG System On
    case 3: return "F0 7E 7F 09 03 F7";                 // General MIDI 2 System On
    case 4: return "F0 7E 7F 09 02 F7";                 // General MIDI System Off
    case 5: return "F0 7E 7F 09 00 F7";                 // the user's choice
    default: return {};
  }
}

// ---- Ports ----

// While the synthesizer alone is the output engine the ports are left alone.
bool newMIDI::PortsInUse() const {
  const Settings& s = app_.settings();
  return !s.SoundFonts || s.MidiLse;
}

int32_t newMIDI::CountMidiOutputs() {
  const auto names = platformPorts_.PortNames();
  ports_.count = static_cast<int32_t>(std::min<size_t>(names.size(), kMaxMidiOutputPorts));
  return ports_.count;
}

void newMIDI::OpenMidiOutput(int32_t port) {
  if (!PortsInUse()) return;
  if (port >= 0 && port < kMaxMidiOutputPorts) {
    std::unique_ptr<platform::MidiOut> out = platformPorts_.Open(port);
    if (out) {
      {
        std::lock_guard lock(handles_[port].mutex);
        std::swap(handles_[port].out, out);
      }
      ports_.state[port] = 1;
    }
    if (ports_.state[port] == 1 && app_.settings().ResetGSBeforeSong) SendResetSysEx(port);
  }
  app_.clock().SleepMs(kPauseAfterOpenMs);
}

void newMIDI::CloseAllMidiOutputs() {
  if (!PortsInUse()) return;
  for (int32_t port = 0; port < kMaxMidiOutputPorts; ++port) {
    std::unique_ptr<platform::MidiOut> closing;
    {
      std::lock_guard lock(handles_[port].mutex);
      closing = std::move(handles_[port].out);
    }
    ports_.state[port] = 0;
  }
}

std::string newMIDI::MidiOutputState(int32_t port) const {
  const bool open = port >= 0 && port < kMaxMidiOutputPorts && ports_.state[port] == 1;
  return open ? "OPEN" : "CLOSE";
}

void newMIDI::SendSynthDeviceInit() {
  if (!PortsInUse()) return;
  const int32_t count = ports_.count;
  for (int32_t port = 0; port < count; ++port) {
    std::string text = ports_.deviceTable[port].text;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (text.find(kSynthDeviceTag) != std::string::npos) SendHexSysEx(port, kSynthDeviceInit);
  }
}
