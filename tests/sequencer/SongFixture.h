// A program installed in its folder, with its MIDI outputs open and the factory settings
// playing to them, with songs written to a folder of its own and the hand-moved clock at 1 s,
// so that a load leaves a non-zero load time. What the engine shows is kept in `shown`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "HandTicks.h"
#include "RecordedDisplay.h"
#include "support/AppFixture.h"

class MidiEngine;
struct Settings;

class SongFixture : public AppFixture {
 protected:
  SongFixture();

  Settings& S();
  MidiEngine& M();

  // Writes the song under `name` and returns its path.
  std::string Song(const std::string& name, const std::string& bytes);
  // Every message sent since the last ClearSent, and only those starting with `status` bytes
  // in [from, to] when given.
  std::vector<Sent> SentSince(int from = 0x00, int to = 0xFF);
  void ClearSent();
  // The tick driven by hand, as its timer drives it.
  HandTicks Ticks() { return {app(), clock(), timers()}; }

  TempFolder songs;
  RecordedDisplay shown{app().midi()};
};
