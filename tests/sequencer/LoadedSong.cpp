#include "LoadedSong.h"

#include <ostream>

#include "app/MergeSort.h"
#include "app/ParametriOpzioni.h"
#include "karaoke/LyricModel.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

LoadedSong::LoadedSong() { app().options().SetDefaultOptions(); }

void LoadedSong::Load(const std::string& smf, Stage stage) {
  MidiEngine& m = app().midi();
  platform::MidiFile& file = m.midiFile();
  ASSERT_TRUE(file.Parse(smf)) << file.Error();
  m.eventList().Clear();
  app().lyricModel() = LyricModel();
  app().chordTable() = ChordTable();
  app().lyricModel().Cc31TimingMode = true;
  if (file.Tempo() == 0) file.SetTempo(480000);
  if (file.TicksPerQuarter() == 0) file.SetTicksPerQuarter(480);
  const double msPerTick = file.Tempo() / 1000.0 / file.TicksPerQuarter();
  app().songClock().SongBpm = 120;
  app().songClock().MsPerTick = msPerTick;
  m.tempoMap().InitialMsPerTick = msPerTick;
  m.tempoMap().Bpm[0] = 120;
  m.tempoMap().MsPerQuarter[0] = msPerTick * file.TicksPerQuarter();
  m.BuildEventList();
  if (stage == Stage::Built) return;
  app().mergeSort().MergeSortEvents(list(), 0, list().Count);
  if (stage == Stage::Converted && list().MultiTrack) m.ConvertTickTimes();
}

MidiEventList& LoadedSong::list() { return app().midi().eventList(); }

LoadedSong::Row LoadedSong::At(int32_t slot) {
  const MidiEventList& l = list();
  return {l.Time[slot], l.Status[slot], l.Data1[slot], l.Data2[slot], l.Text[slot]};
}

std::vector<LoadedSong::Row> LoadedSong::Rows() {
  std::vector<Row> rows;
  for (int32_t s = 1; s <= list().Count; ++s) rows.push_back(At(s));
  return rows;
}

std::vector<LoadedSong::Row> LoadedSong::RowsOf(int status, int data1) {
  std::vector<Row> rows;
  for (const Row& r : Rows())
    if (r.status == status && (data1 < 0 || r.data1 == data1)) rows.push_back(r);
  return rows;
}

std::vector<int32_t> LoadedSong::TimesOf(int status, int data1) {
  std::vector<int32_t> times;
  for (const Row& r : RowsOf(status, data1)) times.push_back(r.time);
  return times;
}

std::ostream& operator<<(std::ostream& os, const EventRow& r) {
  os << "{" << r.time << ", 0x" << std::hex << r.status << ", " << std::dec << r.data1 << ", " << r.data2 << ", \"";
  for (unsigned char c : r.text) {
    if (c >= 0x20 && c < 0x7F) os << c;
    else os << "\\x" << std::hex << static_cast<int>(c) << std::dec;
  }
  return os << "\"}";
}
