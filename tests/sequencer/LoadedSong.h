// A fixture that puts a MIDI file through what the song loader does around the event-list
// builder: open, default tempo and division, reset lyrics, build, sort, convert.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "support/SongLoad.h"

struct MidiEventList;

// One slot of the event list, as tests compare it.
struct EventRow {
  int32_t time;
  int status, data1, data2;
  std::string text;
  bool operator==(const EventRow&) const = default;
};
std::ostream& operator<<(std::ostream& os, const EventRow& r);

class LoadedSong : public AppFixture {
 protected:
  LoadedSong();

  using Stage = LoadStage;
  // Loads the file's bytes up to `stage` (a one-track song has no conversion).
  void Load(const std::string& smf, Stage stage = Stage::Converted);

  MidiEventList& list();

  using Row = EventRow;
  Row At(int32_t slot);
  // Slots 1 to the count.
  std::vector<Row> Rows();
  // The rows whose status is `status` (and data 1 is `data1` when given).
  std::vector<Row> RowsOf(int status, int data1 = -1);
  // The times of those rows.
  std::vector<int32_t> TimesOf(int status, int data1 = -1);
};
