// Opening and closing MIDI input. User-interface thread.
#include "instruments/Midi_Input.h"

#include <algorithm>

#include "app/App.h"
#include "app/Settings.h"
#include "platform/MidiIn.h"

Midi_Input::Midi_Input(App& app, platform::MidiInPorts& ports) : app_(app), ports_(ports) {}

Midi_Input::~Midi_Input() = default;

void Midi_Input::OpenMidiInput() {
  const int32_t port = app_.settings().MidiIn - 1;
  OpenDevice = int16_t(std::max(port, -1));
  if (port < 0) return;
  in_.reset();
  in_ = ports_.Open(port);
}

void Midi_Input::CloseMidiInput() { in_.reset(); }
