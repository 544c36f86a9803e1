// An App with its two recording ports open, a recording synthesizer and the sequencer's
// settings at their defaults (drum tables filled, every drum group sounding, the synthesizer,
// VSTi and MIDI-through-synthesizer off), for tests that read what the sequencer sends:
// messages as hexadecimal text, with the port and the time of the hand-moved clock when asked.
// What opening the ports sent is forgotten before the test starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "support/SynthDoubles.h"

class MidiEngine;

using Strings = std::vector<std::string>;

class SequencerFixture : public AppFixture {
 protected:
  // `more` changes the platform layers further, before each App is built.
  explicit SequencerFixture(LayerChange more = nullptr);
  // A new App on the same folder, set up as the fixture set up its first.
  void Fresh();

  MidiEngine& engine();
  // What the synthesizer engine did to the synthesizer.
  RecordingSynthesizer& synthesizer();

  // Lists and opens the ports again (after their names changed) and forgets what it sent.
  void OpenPorts();
  // Every message since the last ClearSent, in order: "90 3C 64".
  Strings Messages();
  // The same, each with its port: "1: 90 3C 64".
  Strings SentWithPorts();
  // The same with the hand-moved clock's time of each; only one port's when `port` is given.
  std::vector<Sent> SentTimed(int port = -1);
  // Forgets what the ports, the synthesizer output and the synthesizer got so far.
  void ClearSent();

  // Marks notes as sounding, as the tick leaves them after a note-on: {channel, note} pairs.
  void Mark(std::initializer_list<std::pair<int, int>> notes);
  // The marked notes, channel by channel: {channel, note}.
  std::vector<std::pair<int, int>> Marked();

  // Default options and drum tables, no synthesizer, the ports open: after each new App.
  // A rung above adds its own setup here, so that Fresh() repeats it.
  virtual void SetUpSequencer();
};
