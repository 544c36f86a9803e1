/*
 * Drives the MIDI engine through its load steps in order; tick times are converted only for
 * Converted with MultiTrack set.
 */
#include "support/SongLoad.h"

#include "app/App.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"

void BuildOpenSong(App& app, LoadStage stage) {
  MidiEngine& m = app.midi();
  m.ResetForBuild();
  m.TakeFileTiming();
  m.BuildEventList();
  if (stage == LoadStage::Built) return;
  m.SortEventList();
  if (stage == LoadStage::Converted && m.eventList().MultiTrack) m.ConvertTickTimes();
}
