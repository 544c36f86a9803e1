// A machine without a MIDI sequencer still starts and plays to the recording port.
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "instruments/Midi_Input.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiIn.h"
#include "platform/MidiOut.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "support/TempFolder.h"

namespace {

TEST(ProgramWithoutSequencer, ListsAndOpensTheRecordingPort) {
  TempFolder home;
  PlatformLayers layers;
  layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
  layers.clock = std::make_unique<platform::ManualClock>();
  layers.midiOutPorts = platform::MakeSystemMidiOutPorts("/nonexistent/snd/seq");
  layers.midiInPorts = platform::MakeSystemMidiInPorts("/nonexistent/snd/seq");
  App app(home.path(), std::move(layers));
  app.options().SetDefaultOptions();
  app.settings().SoundFonts = false;

  EXPECT_EQ(app.newMidi().CountMidiOutputs(), 1);
  app.midi().ListMidiOutputs();
  app.midi().OpenMidiOutputs();
  EXPECT_EQ(app.newMidi().ports().deviceTable[0].text, std::string("1: ") + platform::kRecordingPortName);
  EXPECT_EQ(app.newMidi().MidiOutputState(0), "OPEN");

  app.settings().MidiIn = 1;
  app.midiInput().OpenMidiInput();  // there is no input port: nothing opens, nothing breaks
  app.midi().MidiPanic();
  EXPECT_EQ(app.newMidi().MidiOutputState(0), "OPEN");
}

}  // namespace
