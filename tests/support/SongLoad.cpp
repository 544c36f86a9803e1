#include "support/SongLoad.h"

#include "app/App.h"
#include "app/MergeSort.h"
#include "karaoke/LyricModel.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

void BuildOpenSong(App& app, LoadStage stage) {
  MidiEngine& m = app.midi();
  platform::MidiFile& file = m.midiFile();
  MidiEventList& list = m.eventList();
  list.Clear();
  app.lyricModel().ClearLines();
  app.lyricModel().Cc31TimingMode = true;
  app.chordTable() = ChordTable();
  if (file.Tempo() == 0) file.SetTempo(480000);
  if (file.TicksPerQuarter() == 0) file.SetTicksPerQuarter(480);
  const double msPerTick = file.Tempo() / 1000.0 / file.TicksPerQuarter();
  app.songClock().SongBpm = 120;
  app.songClock().MsPerTick = msPerTick;
  m.tempoMap().InitialMsPerTick = msPerTick;
  m.tempoMap().Bpm[0] = 120;
  m.tempoMap().MsPerQuarter[0] = msPerTick * file.TicksPerQuarter();
  m.BuildEventList();
  if (stage == LoadStage::Built) return;
  app.mergeSort().MergeSortEvents(list, 0, list.Count);
  if (stage == LoadStage::Converted && list.MultiTrack) m.ConvertTickTimes();
}
