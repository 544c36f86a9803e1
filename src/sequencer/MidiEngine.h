// The MIDI sequencer: song loading, the event list, the tick and its timers, transport and
// MIDI output. One class; its members live in topic files (MidiEngineLoad.cpp, ...), each of
// which says which thread its code runs on.
#pragma once

#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/NoteOnTable.h"
#include "sequencer/SequencerState.h"
#include <memory>
#include <string>

class App;
struct MelodyNoteTable;
struct MidiEventList;
struct TempoMap;
namespace platform {
class MidiFile;
}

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
  // Reads the song open in midiFile() into the event list, the tempo map, the meter, the
  // melody notes, M-Live lyric lines and chords and marker locators. The loader has emptied the
  // list, reset the lyrics with their CC31 timing mode on, and set the ms per tick (current and
  // initial), tempo entry 0 and the song BPM. User-interface thread, sequencer timer stopped.
  void BuildEventList();
  // Turns the tick times of a multi-track song into milliseconds, once the list is sorted.
  void ConvertTickTimes();
  // The MIDI-file component the loader opens songs in.
  platform::MidiFile& midiFile() { return *midiFile_; }
  MidiEventList& eventList() { return *eventList_; }
  TempoMap& tempoMap() { return *tempoMap_; }
  MelodyNoteTable& melodyNotes() { return *melodyNotes_; }
  // What the last build had to leave out of a song too large for the list, for the status
  // label; empty when the whole song fit.
  const std::string& BuildNotice() const { return buildNotice_; }

  // Notes-off, resets and channel overrides
  NoteOnTable& noteOnTable() { return noteOnTable_; }
  ChannelRuntimeState& channelRuntime() { return channelRuntime_; }
  // Note-off for every marked note, notes ascending and channels ascending within a note.
  void ReleaseAllNotes();
  // ReleaseAllNotes, then all-sound-off on every channel when "Modalita noteOff" is 1.
  void AllNotesOff();
  void SoundOffAllChannels();

  // Channel muting and cover presets
  // Fills the main window's cover list with the names of presets 0 to 10, in the interface
  // language. User-interface thread.
  void FillCoverCombo();

 private:
  App& app_;
  SongClock songClock_;
  PlayState playState_;
  NoteOnTable noteOnTable_;
  ChannelRuntimeState channelRuntime_;

  // Event list, tempo map and the builder
  std::unique_ptr<platform::MidiFile> midiFile_;
  std::unique_ptr<MidiEventList> eventList_;
  std::unique_ptr<TempoMap> tempoMap_;
  std::unique_ptr<MelodyNoteTable> melodyNotes_;
  std::string buildNotice_;
  // Locator slots 1 to this hold marker positions in ticks until the times are converted.
  int markerLocatorsInTicks_ = 0;
};
