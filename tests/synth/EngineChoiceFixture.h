// A song fixture with the main window built, songs not started on their own, and the engine
// chosen as the user chooses it: synthesizer or MIDI port.
#pragma once

#include <gtest/gtest.h>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "support/SongFixture.h"

class EngineChoiceFixture : public SongFixture {
 protected:
  EngineChoiceFixture() {
    S().Autostart = 0;
    app().mainw();
  }
  // The settings file as the options window saves it, read as the program reads it.
  void SynthIsTheEngine(bool on) {
    SaveSettings([&](Settings& s) {
      s.SoundFonts = on;
      s.Autostart = 0;
      s.DelayMS = 0;
      s.SysExSleep = 0;
    });
    app().options().LoadOptions();
    ASSERT_EQ(bool(S().SoundFonts), on);
  }
};
