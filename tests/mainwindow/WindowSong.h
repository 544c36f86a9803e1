// A program installed in its folder with the main window loaded (so its song presenter is set
// on the engine and its MIDI outputs are open), the factory settings playing to the outputs,
// no start on load, the hand-moved clock at 1 s and songs written to a folder of their own:
// for tests that read what the window shows of the engine's notices and what its controls
// ask of the engine.
#pragma once

#include <string>
#include <vector>

#include "support/AppFixture.h"

class Mainw;
class MidiEngine;
struct Settings;

class WindowSong : public AppFixture {
 protected:
  WindowSong();

  Mainw& W();
  MidiEngine& M();
  Settings& S();
  // Writes the song under `name` and returns its path.
  std::string Song(const std::string& name, const std::string& bytes);
  // Loads the song as the program does and forgets what the load sent.
  void Open(const std::string& path);
  // What went to port 0 since the last Forget, as hex.
  std::vector<std::string> Port0();
  void Forget();
  // The sequencer timer in mode 0 at `periodMs`; each tick moves the clock on by the period
  // and fires the timer's back-end.
  void StartTimer(int periodMs = 10);
  void Tick(int count = 1);

  TempFolder songs;
};
