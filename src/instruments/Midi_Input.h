// MIDI input, as far as the program opens and closes the input device chosen in the settings.
// User-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class App;
class QComboBox;
namespace platform {
class MidiIn;
class MidiInPorts;
}  // namespace platform

class Midi_Input {
 public:
  Midi_Input(App& app, platform::MidiInPorts& ports);
  ~Midi_Input();
  Midi_Input(const Midi_Input&) = delete;
  Midi_Input& operator=(const Midi_Input&) = delete;

  // Opens input port "MidiIn" - 1, closing the one open before; nothing when that is negative.
  // A port the platform refuses stays closed, unsaid.
  void OpenMidiInput();
  void CloseMidiInput();
  bool IsOpen() const { return in_ != nullptr; }
  // The list of the options' input choice, emptied first: "<off>", then each input port by
  // name, so that entry n is the setting "MidiIn" n (src/instruments/windows/Midi_InputList.cpp).
  void FillMidiInputList(QComboBox& list);

  // The input device in use: "MidiIn" - 1 once opened, the options' choice while they are
  // open; -1 for none.
  int16_t OpenDevice = -1;

  // -1 once a message arrived from the input port; the display tick shows it and clears it.
  std::atomic<int16_t> InputReceived{0};

 private:
  App& app_;
  platform::MidiInPorts& ports_;
  std::unique_ptr<platform::MidiIn> in_;
};
