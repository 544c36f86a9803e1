// A song put through what the song loader does around the event-list builder (open, default
// tempo and division, reset lyrics, build, sort, convert) on the sequencer fixture, with the
// event list read back slot by slot. Nothing plays until the test starts the timer.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "support/SequencerFixture.h"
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

class LoadedSong : public SequencerFixture {
 protected:
  // `more` changes the platform layers further, before each App is built.
  explicit LoadedSong(LayerChange more = nullptr) : SequencerFixture(std::move(more)) {}

  using Stage = LoadStage;
  // Loads the file's bytes up to `stage` (a one-track song has no conversion); where the song
  // stands, the clock and what was sent stay as they were.
  void Load(const std::string& smf, Stage stage = Stage::Converted);
  // Loads the whole song and puts it at its start, clock 0, as playing it would; the hand-moved
  // clock starts again at 0 and nothing sent so far is kept.
  void LoadAtStart(const std::string& smf);

  MidiEventList& list();
  // The time of the song's last event.
  int32_t LastTime();

  using Row = EventRow;
  Row At(int32_t slot);
  // Slots 1 to the count.
  std::vector<Row> Rows();
  // The rows whose status is `status` (and data 1 is `data1` when given).
  std::vector<Row> RowsOf(int status, int data1 = -1);
  // The times of those rows.
  std::vector<int32_t> TimesOf(int status, int data1 = -1);
};
