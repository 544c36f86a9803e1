// A machine without a MIDI sequencer still starts and plays to the recording port.
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiIn.h"
#include "platform/MidiOut.h"
#include "platform/RecordingMidiOut.h"
#include "platform/SingleInstance.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "support/TempFolder.h"

namespace {

TEST(ProgramWithoutSequencer, StartsAndListsAndOpensTheRecordingPort) {
  TempFolder home, runtime;
  ASSERT_TRUE(ProgramFolders(home.path()).Prepare());
  PlatformLayers layers;
  layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
  layers.clock = std::make_unique<platform::ManualClock>();
  layers.midiOutPorts = platform::MakeSystemMidiOutPorts("/nonexistent/snd/seq");
  layers.midiInPorts = platform::MakeSystemMidiInPorts("/nonexistent/snd/seq");
  platform::SingleInstance::Options instance;
  instance.folder = runtime.path();
  layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
  App app(home.path(), std::move(layers));
  // Settings saved with the MIDI ports in use, as the start-up reads them.
  app.options().SetDefaultOptions();
  app.settings().SoundFonts = false;
  app.options().SaveOptions();

  ASSERT_TRUE(SUB_MAIN::StartUp(app));
  EXPECT_EQ(app.newMidi().ports().count, 1);
  EXPECT_EQ(app.newMidi().ports().deviceTable[0].text, std::string("1: ") + platform::kRecordingPortName);
  EXPECT_EQ(app.newMidi().MidiOutputState(0), "OPEN");

  app.settings().MidiIn = 1;
  app.midi().MidiPanic();  // there is no input port to reopen: nothing breaks
  EXPECT_EQ(app.newMidi().MidiOutputState(0), "OPEN");
}

}  // namespace
