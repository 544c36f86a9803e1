// MIDI input: the input port chosen in the settings, played through to the MIDI outputs.
// Opening and closing: user-interface thread; the callback: the input port's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instruments/KeyboardLayers.h"

class App;
class QComboBox;
class SynthMidiOut;
namespace platform {
class MidiIn;
class MidiInPorts;
}  // namespace platform

struct MidiInputState {
  // The input device in use: "MidiIn" - 1 once opened, the options' choice while they are
  // open; -1 for none. User-interface thread.
  int16_t OpenDevice = -1;
  // -1 once a message arrived from the input port; the display tick shows it and clears it.
  std::atomic<int16_t> InputReceived{0};
  // "KeySens" as read at the last open: 0 full range, 1 optimal corrections, 2 hard keys,
  // 3 soft keys.
  std::atomic<uint8_t> VelocityCurve{1};
};

// A note-on velocity shaped by a curve; 0 stays 0, an unknown curve changes nothing.
uint8_t CurvedVelocity(uint8_t velocity, uint8_t curve);

class Midi_Input : public MidiInputState {
 public:
  Midi_Input(App& app, platform::MidiInPorts& ports);
  ~Midi_Input();
  Midi_Input(const Midi_Input&) = delete;
  Midi_Input& operator=(const Midi_Input&) = delete;

  // Opens input port "MidiIn" - 1, closing the one open before; nothing when that is negative.
  // A port the platform refuses stays closed, unsaid.
  void OpenMidiInput();
  // Returns once no callback runs any more.
  void CloseMidiInput();
  bool IsOpen() const { return in_ != nullptr; }
  // The list of the options' input choice, emptied first: "<off>", then each input port by
  // name, so that entry n is the setting "MidiIn" n (src/instruments/windows/Midi_InputList.cpp).
  void FillMidiInputList(QComboBox& list);

  KeyboardLayers& keyboardLayers() { return layers_; }

  // One incoming message, packed status | data1 << 8 | data2 << 16, shaped and sent to `out`
  // in thru or layered mode; raises the activity flag. Any thread; waits for nothing.
  static void MidiInCallback(uint32_t message, MidiInputState& state, const KeyboardLayers& layers,
                             SynthMidiOut& out);
  // One channel message through layer 0 to 3 of `combi`.
  static void PlayLayeredNote(int layer, uint8_t velocity, uint8_t note, uint8_t status, const CombiRecord& combi,
                              SynthMidiOut& out);

 private:
  // The platform's numbers of the ports the list shows: all but the program's own.
  static std::vector<int> ShownPorts(const std::vector<std::string>& names);

  App& app_;
  platform::MidiInPorts& ports_;
  KeyboardLayers layers_;
  std::unique_ptr<platform::MidiIn> in_;
};
