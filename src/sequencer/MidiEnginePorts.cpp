// Listing, opening and closing the MIDI outputs, and the panic. User-interface thread.
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/Midi_Input.h"
#include "platform/MidiOut.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/newMIDI.h"
#include "synth/SynthOut.h"

void MidiEngine::ListMidiOutputs() {
  newMIDI& out = app_.newMidi();
  MidiOutputPorts& ports = out.ports();
  const auto names = out.platformPorts().PortNames();
  const int32_t count = ports.count;
  // A port that can no longer be read ends the listing; what was filled stays.
  for (int32_t port = 0; port < count && port < static_cast<int32_t>(names.size()); ++port) {
    MidiDeviceEntry& entry = ports.deviceTable[port];
    entry.number = port + 1;
    entry.text = std::to_string(entry.number) + ": " + names[port];
  }
  CallHook(hooks_->ListDeviceItems);
}

void MidiEngine::OpenMidiOutputs() {
  newMIDI& out = app_.newMidi();
  const int32_t count = out.ports().count;
  for (int32_t port = 0; port == 0 || port < count; ++port)
    if (out.MidiOutputState(port) != "OPEN") out.OpenMidiOutput(port);
}

// The input goes first: a note it plays must not meet an output half closed.
void MidiEngine::CloseMidiOutputs() {
  app_.midiInput().CloseMidiInput();
  app_.newMidi().CloseAllMidiOutputs();
  if (app_.settings().SoundFonts) app_.synth().CloseStream();
}

// Closing takes MIDI input and the synthesizer's stream down with the ports; both come back,
// so that the keyboard and the synthesizer work after the panic.
void MidiEngine::MidiPanic() {
  AllNotesOff();
  const bool inputWasOpen = app_.midiInput().IsOpen();
  const bool synthStreamClosed = app_.settings().SoundFonts;
  CloseMidiOutputs();
  OpenMidiOutputs();
  if (synthStreamClosed) app_.synth().ReopenStream();
  if (inputWasOpen) app_.midiInput().OpenMidiInput();
}
