/*
 * Runs a MIDI file through parsing and the song build, then copies the resulting event list out as
 * rows that tests can compare and print. The row queries build on one another, from a single slot
 * up to filtered times, and keep slot order.
 */
#include "LoadedSong.h"

#include <ostream>

#include "platform/Clock.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"

void LoadedSong::Load(const std::string& smf, Stage stage) {
  // A file that does not parse ends Load before anything is built, but the calling code still runs
  // on.
  ASSERT_TRUE(app().midi().midiFile().Parse(smf)) << app().midi().midiFile().Error();
  BuildOpenSong(app(), stage);
}

void LoadedSong::LoadAtStart(const std::string& smf) {
  Load(smf);
  int32_t start = 0;
  engine().SeekTo(start, false);
  clock().set(0);
  // Cleared last, so that whatever the load and the seek send is dropped too.
  ClearSent();
}

MidiEventList& LoadedSong::list() { return app().midi().eventList(); }

int32_t LoadedSong::LastTime() { return list().Time[list().Count]; }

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
  // Read as unsigned, so that the byte E9 prints as \xe9 and not as a negative number widened to
  // ffffffe9.
  for (unsigned char c : r.text) {
    if (c >= 0x20 && c < 0x7F) os << c;
    else os << "\\x" << std::hex << static_cast<int>(c) << std::dec;
  }
  return os << "\"}";
}
