// An installed program on two null audio outputs with its main window shown and its timers stopped, for the panels the
// main window hosts: songs and sounds made in a folder of the test's, the null device pulled
// by hand with the component's events arriving, and a restart that reads the saved settings.
#pragma once

#include <string>

#include "support/AppFixture.h"
#include "support/TempFolder.h"

class Mainw;
class MidiEngine;

class PanelsOnWindow : public AppFixture {
 protected:
  static constexpr int kRate = 44100;
  static constexpr int kBlockMs = 10;

  PanelsOnWindow();

  Mainw& W();
  MidiEngine& M();
  // A start again, reading the settings the last run saved.
  void RestartShown();

  std::string Song(const std::string& name, const std::string& bytes);
  // A stereo WAV whose every sample is `value`, `ms` long.
  std::string Constant(const std::string& name, float value, int ms = 2000);
  // The sound moves on `ms` in blocks of 10 ms, the component's events arriving after each;
  // the left level of the last block's first frame on device 0.
  float Pull(int ms);
  bool Plays(int player);

  TempFolder songs;

 private:
  void Prepare();
};
