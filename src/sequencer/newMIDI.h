// Every MIDI message of the program leaves here: routing of short messages and SysEx to the
// software synthesizer, the VSTi instrument or a MIDI output port, and the table of ports.
// Senders run on any thread (the tick's, the user-interface thread, MIDI-input thru); ports are
// counted, opened and closed on the user-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "synth/SynthOut.h"

class App;
namespace platform {
class MidiOut;
class MidiOutPorts;
}  // namespace platform

inline constexpr int kMaxMidiOutputPorts = 32;

struct MidiDeviceEntry {
  int32_t number = 0;  // port + 1; 0 while the entry was never listed
  std::string text;    // the number, ": " and the device's name
};

// The table of MIDI output ports, numbered from 0 in the platform's order.
struct MidiOutputPorts {
  std::atomic<int32_t> count{0};                     // ports the platform reports, at most 32
  std::array<std::atomic<uint8_t>, kMaxMidiOutputPorts> state{};  // 1 open, 0 closed
  std::array<MidiDeviceEntry, kMaxMidiOutputPorts> deviceTable;  // user-interface thread
};

// Reaches the synthesizer only as a `SynthOut`, and is the synthesizer engine's `SynthMidiOut`.
class newMIDI final : public SynthMidiOut {
 public:
  newMIDI(App& app, platform::MidiOutPorts& platformPorts, SynthOut& synth);
  ~newMIDI() override;
  newMIDI(const newMIDI&) = delete;
  newMIDI& operator=(const newMIDI&) = delete;

  // Sending; any thread
  void SendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void SendShortMessageToPort(uint8_t status, uint8_t data1, uint8_t data2, uint8_t port);
  // One SysEx event of the song: its bytes as the event list holds them, F0 first.
  void SendSongSysEx(std::string_view bytes);
  void SendHexSysEx(int32_t port, std::string_view text);
  void SendResetSysEx(int32_t port);
  void SendResetAllPorts();

  // Ports; user-interface thread
  // Reads how many output ports the platform has, at most 32, into the table.
  int32_t CountMidiOutputs();
  void OpenMidiOutput(int32_t port);
  void CloseAllMidiOutputs();
  // "OPEN" or "CLOSE".
  std::string MidiOutputState(int32_t port) const;
  void SendSynthDeviceInit();

  MidiOutputPorts& ports() { return ports_; }
  platform::MidiOutPorts& platformPorts() { return platformPorts_; }

  // The bytes a hexadecimal text stands for: one byte per blank-separated piece, an empty
  // piece a 00, except blanks at the end, which add nothing. Nothing when a piece is worth
  // more than FF.
  static std::vector<uint8_t> HexSysExBytes(std::string_view text);
  // The hexadecimal text of the reset message of "ResetMode"; empty for a mode above 5.
  static std::string_view ResetMessageText(int resetMode);

 private:
  bool PortsInUse() const;
  void SendToPort(int32_t port, const uint8_t* bytes, size_t size);

  struct Handle {
    std::mutex mutex;  // held while sending, so that messages to one port never interleave
    std::unique_ptr<platform::MidiOut> out;
  };

  App& app_;
  platform::MidiOutPorts& platformPorts_;
  SynthOut& synth_;
  MidiOutputPorts ports_;
  std::array<Handle, kMaxMidiOutputPorts> handles_;
};
