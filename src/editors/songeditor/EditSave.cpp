// The song editor's save of the current song's locators into its row of table Locatori.
// User-interface thread. The jump marks are read as the user set them: a jump-once mark used
// in this playback is kept apart (SongLocators::JumpOnceDone) and is stored all the same.
#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "editors/songeditor/Edit.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "songdb/LocatorStore.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongRowCodec.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int kTextSaved = 204;
constexpr int kTextNotSaved = 206;
constexpr int kTextImportFirst = 207;
constexpr int kTextErrorSaving = 247;

LocatorStore::LocatorRow RowOf(const SongLocators& loc) {
  LocatorStore::LocatorRow row;
  std::array<SongRowCodec::JumpMarks, 11> marks{};
  for (size_t n = 1; n <= 10; ++n) {
    row.position[n] = loc.Slots[n].Position;
    row.label[n] = loc.Slots[n].Label;
    marks[n] = {loc.Slots[n].JumpOnce, loc.Slots[n].JumpAlways};
  }
  row.startSlot = loc.StartSlot;
  row.endSlot = loc.EndSlot;
  row.locStruct = SongRowCodec::EncodeLocStruct(marks);
  return row;
}

}  // namespace

void Edit::SaveLOCATORS() {
  const SongCell& song = app_.playlist().CurrentSong.cell;
  Mainw* w = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  if (song.id == 0) {
    if (w) w->ShowStatusInKaraokeColour(Text(kTextNotSaved) + " ' " + song.title + " ' " + Text(kTextImportFirst));
    return;
  }
  const std::string database = JoinPath(app_.folders().Database(), SongDatabase::kWorkingFileName);
  std::string error;
  if (!LocatorStore::WriteLocatorRow(database, song.id, RowOf(app_.songLocators()), &error)) {
    app_.dialogs().Error("Error!", Text(kTextErrorSaving));
    return;
  }
  if (w) w->ShowStatusInKaraokeColour(Text(kTextSaved) + " : " + song.title + "  ID: " + std::to_string(song.id));
}
