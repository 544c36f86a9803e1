// An App whose MIDI output reaches the program's own engine, with the plug-in instrument (on
// the real LV2 host) as the sound engine: for tests that load instruments and hear them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "sequencer/newMIDI.h"
#include "support/AppFixture.h"
#include "synth/SoundFontseVSTi.h"

class VstiEngine : public AppFixture {
 protected:
  VstiEngine() : AppFixture([](PlatformLayers& layers) { layers.synth = nullptr; }) {}

  void SetUp() override {
    S().SoundFonts = false;
    S().MidiLse = false;
    S().Vstiout = true;
  }

  void Send(uint8_t status, uint8_t data1, uint8_t data2 = 0) { app().newMidi().SendShortMessage(status, data1, data2); }
  int32_t Handle() { return app().synthEngine().state().vstiHandle; }
  // The engine's start, with what the box said when it failed.
  ::testing::AssertionResult Start(const std::string& plugin) {
    const size_t shown = dialogs().shown().size();
    if (app().synthEngine().StartVstiEngine(plugin) != 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (dialogs().shown().size() > shown ? dialogs().shown().back().text : "no box");
  }
};
