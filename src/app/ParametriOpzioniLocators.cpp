// The song locators from the database: the current song's into its locators, the booked
// song's into the booked copy. User-interface thread, while the sequencer timer is stopped.
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "playlist/SongCell.h"
#include "songdb/LocatorStore.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongRowCodec.h"
#include "songdb/SongSettings.h"

namespace {

std::string WorkingDatabase(App& app) { return JoinPath(app.folders().Database(), SongDatabase::kWorkingFileName); }

}  // namespace

// The booked song's copy is not the current song's: it stays as booked.
void ParametriOpzioni::ClearSongLocators() {
  SongLocators& loc = app_.songLocators();
  SongLocators cleared;
  cleared.NextSlots = loc.NextSlots;
  cleared.NextStartSlot = loc.NextStartSlot;
  cleared.NextEndSlot = loc.NextEndSlot;
  loc = cleared;
}

void ParametriOpzioni::LoadSongLocators() {
  SongLocators& loc = app_.songLocators();
  const int32_t id = app_.playlist().CurrentSong.cell.id;
  const std::optional<LocatorStore::LocatorRow> row = LocatorStore::ReadLocatorRow(WorkingDatabase(app_), id, true);
  if (row) {
    for (size_t n = 1; n <= 10; ++n) {
      loc.Slots[n].Position = row->position[n];
      loc.Slots[n].Label = row->label[n];
    }
    loc.StartSlot = row->startSlot;
    loc.EndSlot = row->endSlot;
  }
  // A song without a usable row, or without twenty marks, makes no jumps.
  const auto marks = SongRowCodec::DecodeLocStruct(row ? row->locStruct : std::string());
  for (size_t n = 1; n <= 10; ++n) {
    loc.Slots[n].JumpOnce = marks[n].once;
    loc.Slots[n].JumpAlways = marks[n].always;
  }
  const std::string images = JoinPath(app_.folders().Store(), std::to_string(id) + ".locimg");
  if (app_.utility().FileExists(images)) LocatorStore::ReadLocatorImages(images, loc.MediaPath, loc.Key);
}

void ParametriOpzioni::LoadBookedSongLocators() {
  SongLocators& loc = app_.songLocators();
  loc.NextSlots = {};
  loc.NextStartSlot = 0;
  loc.NextEndSlot = 0;
  const int32_t id = app_.playlist().NextSong.cell.id;
  const std::optional<LocatorStore::LocatorRow> row = LocatorStore::ReadLocatorRow(WorkingDatabase(app_), id, false);
  if (!row) return;
  for (size_t n = 1; n <= 10; ++n) {
    loc.NextSlots[n].Position = row->position[n];
    loc.NextSlots[n].Label = row->label[n];
  }
  loc.NextStartSlot = row->startSlot;
  loc.NextEndSlot = row->endSlot;
}
