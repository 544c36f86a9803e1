// An App with its two recording ports open, a recording synthesizer and the sequencer's
// settings at their defaults, for tests that read what the sequencer sends: messages as
// hexadecimal text, with the port and the time of the hand-moved clock when asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HandTicks.h"
#include "support/AppFixture.h"
#include "support/SynthDoubles.h"

class MidiEngine;
struct Settings;

using Strings = std::vector<std::string>;

class SequencerFixture : public AppFixture {
 protected:
  // `more` changes the platform layers further, before each App is built.
  explicit SequencerFixture(LayerChange more = nullptr);
  // A new App on the same folder, set up as the fixture sets up its first.
  void Fresh();

  Settings& S();
  MidiEngine& engine();
  // What the synthesizer engine did to the synthesizer.
  RecordingSynthesizer& synthesizer();

  // Lists and opens the ports again (after their names changed) and forgets what it sent.
  void OpenPorts();
  // Every message since the last ClearSent, in order: "90 3C 64".
  Strings Messages();
  // The same, each with its port: "1: 90 3C 64".
  Strings SentWithPorts();
  std::vector<Sent> SentTimed();
  void ClearSent();

  // Loads the song into the event list and puts it at its start, clock 0, as playing it would;
  // the hand-moved clock starts again at 0 and nothing sent so far is kept.
  void Load(const std::string& smf);
  // Starts the sequencer timer in mode 0 at `periodMs`; its back-end ticks when Tick fires it.
  void StartTimer(int periodMs = 10);
  // Moves the hand-moved clock on by the period and fires the timer's back-end, `count` times;
  // with the timer stopped nothing ticks.
  HandTicks Ticks() { return {app(), clock(), timers()}; }
  void Tick(int count = 1);
  // Ticks until `done` holds, at most `limit` times; the ticks it took.
  int TickUntil(const std::function<bool()>& done, int limit = 100000);

  // Marks notes as sounding: {channel, note} pairs.
  void Mark(std::initializer_list<std::pair<int, int>> notes);
  // The marked notes, channel by channel: {channel, note}.
  std::vector<std::pair<int, int>> Marked();

  // Default options and drum tables, no synthesizer, the ports open: after each new App.
  void SetUpSequencer();
};
