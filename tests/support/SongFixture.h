// A program installed in its folder, with its MIDI outputs open and the factory settings
// playing to them, songs written to a folder of their own and the hand-moved clock at 1 s, so
// that a load leaves a non-zero load time; songs load through the program's own OpenSong. What
// the engine shows is kept in `shown`.
// Not a SequencerFixture: the channels and drum tables come from the program's own channel
// reset, on the program's own synthesizer layer, where the sequencer fixture fills them in by
// hand around a recording synthesizer.
#pragma once

#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "support/RecordedDisplay.h"

class MidiEngine;

class SongFixture : public AppFixture {
 protected:
  // `change` alters the platform layers before the App is built (a video double, say).
  explicit SongFixture(LayerChange change = nullptr);

  MidiEngine& M();

  // Writes the song under `name` and returns its path.
  std::string Song(const std::string& name, const std::string& bytes);
  // Every message sent since the last ClearSent, and only those starting with `status` bytes
  // in [from, to] when given.
  std::vector<Sent> SentSince(int from = 0x00, int to = 0xFF);
  void ClearSent();

  TempFolder songs;
  RecordedDisplay shown{app().midi()};
};
