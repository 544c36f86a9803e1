// The MIDI sequencer: song loading, the event list, the tick and its timers, transport and
// MIDI output. One class; its members live in topic files (MidiEngineLoad.cpp, ...), each of
// which says which thread its code runs on.
#pragma once

#include "sequencer/NoteOnTable.h"
#include "sequencer/SequencerState.h"

class App;

class MidiEngine {
 public:
  explicit MidiEngine(App& app);
  ~MidiEngine();
  MidiEngine(const MidiEngine&) = delete;
  MidiEngine& operator=(const MidiEngine&) = delete;

  // Sequencer state
  SongClock& songClock() { return songClock_; }
  PlayState& playState() { return playState_; }

  // Timer back-ends

  // MIDI output ports and messages (user-interface thread)
  // Fills the device table from the platform's port names, ports 0..count-1.
  void ListMidiOutputs();
  // Opens every port that is not open, port 0 first even when none is counted.
  void OpenMidiOutputs();
  // Closes the ports, the synthesizer's stream and MIDI input.
  void CloseMidiOutputs();
  // Every note off, then every output closed and opened again, with what was open of MIDI
  // input and the synthesizer's stream.
  void MidiPanic();

  // Event list, tempo map and the builder

  // Notes-off, resets and channel overrides
  NoteOnTable& noteOnTable() { return noteOnTable_; }
  // Note-off for every marked note, notes ascending and channels ascending within a note.
  void ReleaseAllNotes();
  // ReleaseAllNotes, then all-sound-off on every channel when "Modalita noteOff" is 1.
  void AllNotesOff();
  void SoundOffAllChannels();

 private:
  App& app_;
  SongClock songClock_;
  PlayState playState_;
  NoteOnTable noteOnTable_;
};
