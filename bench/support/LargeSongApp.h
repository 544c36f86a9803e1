// An App on a temporary folder with the large test song (16 tracks, about 99,000 events)
// loaded and converted, its MIDI output a recording port that keeps only the newest messages,
// so the port does not grow over the iterations.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "support/LargeSong.h"
#include "support/SongLoad.h"
#include "support/TempFolder.h"

struct LargeSongApp {
  TempFolder folder;
  std::unique_ptr<App> app;

  LargeSongApp() {
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    layers.midiOutPorts = std::make_unique<platform::RecordingMidiPorts>(
        std::vector<std::string>{platform::kRecordingPortName}, nullptr, 64);
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    app->newMidi().CountMidiOutputs();
    app->midi().ListMidiOutputs();
    app->midi().OpenMidiOutputs();
    if (!app->midi().midiFile().Parse(LargeSong())) std::abort();
    BuildOpenSong(*app, LoadStage::Converted);
  }
};
