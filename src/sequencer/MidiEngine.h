// The MIDI sequencer: song loading, the event list, the tick and its timers, transport and
// MIDI output. One class; its members live in topic files (MidiEngineLoad.cpp, ...), each of
// which says which thread its code runs on.
#pragma once

class App;

class MidiEngine {
 public:
  explicit MidiEngine(App& app);
  ~MidiEngine();
  MidiEngine(const MidiEngine&) = delete;
  MidiEngine& operator=(const MidiEngine&) = delete;

  // Sequencer state

  // Timer back-ends

  // MIDI output ports and messages

  // Event list, tempo map and the builder

  // Notes-off, resets and channel overrides

 private:
  App& app_;
};
