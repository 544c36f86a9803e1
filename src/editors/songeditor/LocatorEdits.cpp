// The locator changes, each a few assignments made with the sequencer tick held off.
// User-interface thread.
#include "editors/songeditor/LocatorEdits.h"

#include <algorithm>
#include <string>

#include "app/App.h"
#include "audio/AudioSongState.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

// Treats a position of 1 or more as a set locator and 0 as an empty one. The changes end in short
// writes under a BusyScope: AddAt finds a slot and leaves the write to RecordAt, and Move works
// out the target and hands it to Place or Clear. Slots outside 1 to 10 are ignored, except by
// SetStart and SetEnd, which store 0 for them.
enum SongKind : uint8_t { kMidiSong = 1, kAudioSong = 2, kVideo = 3 };

bool IsLocator(int slot) { return slot >= 1 && slot <= 10; }

}  // namespace

std::optional<int32_t> LocatorEdits::PlayingPosition() const {
  switch (app_.playlist().CurrentSong.kind) {
    case kMidiSong: {
      const MidiEventList& events = app_.midi().eventList();
      const int32_t last = std::clamp(events.Count, 0, kMaxEvents);
      // The index is held between 0 and Count, so an EventIndex past the end reads the entry at
      // Count.
      return events.Time[std::clamp<int32_t>(app_.midi().songClock().EventIndex, 0, last)];
    }
    case kAudioSong: return app_.audioState().AudioPosition;
    case kVideo: return app_.audioState().VideoPosition;
    default: return std::nullopt;
  }
}

int LocatorEdits::AddAt(int32_t position) {
  const SongLocators& loc = app_.songLocators();
  int n = 1;
  while (n < 11 && loc.Slots[n].Position >= 1) ++n;
  if (n < 11) RecordAt(n, position);
  return n;
}

void LocatorEdits::RecordAt(int slot, int32_t position) {
  if (!IsLocator(slot)) return;
  BusyScope hold(app_.midi().playState());
  LocatorSlot& s = app_.songLocators().Slots[slot];
  s.Position = std::max(position, 0);
  s.Label = "Loc" + std::to_string(slot);
}

void LocatorEdits::Place(int slot, int32_t position) {
  if (!IsLocator(slot)) return;
  BusyScope hold(app_.midi().playState());
  app_.songLocators().Slots[slot].Position = std::max(position, 0);
}

void LocatorEdits::Move(int slot, int32_t by, int32_t songLength) {
  if (!IsLocator(slot)) return;
  // Summed in 64 bits so that a large shift cannot overflow. From 5000, a shift of -6000 gives
  // -1000 and clears the locator, while -5000 gives 0 and places it there; in a song of 180000,
  // 179500 plus 1000 stops at 180000.
  const int64_t moved = int64_t{app_.songLocators().Slots[slot].Position} + by;
  if (moved < 0) {
    Clear(slot);
    return;
  }
  Place(slot, int32_t(std::min<int64_t>(moved, std::max(songLength, 0))));
}

void LocatorEdits::Clear(int slot) {
  if (!IsLocator(slot)) return;
  BusyScope hold(app_.midi().playState());
  LocatorSlot& s = app_.songLocators().Slots[slot];
  s.Position = 0;
  s.Label.clear();
}

void LocatorEdits::SetMarks(int slot, char once, char always) {
  if (!IsLocator(slot)) return;
  // Digits pass unchanged; every other character becomes 'x'.
  const auto mark = [](char c) { return c >= '0' && c <= '9' ? c : 'x'; };
  BusyScope hold(app_.midi().playState());
  LocatorSlot& s = app_.songLocators().Slots[slot];
  s.JumpOnce = mark(once);
  s.JumpAlways = mark(always);
}

void LocatorEdits::SetStart(int slot) {
  BusyScope hold(app_.midi().playState());
  app_.songLocators().StartSlot = uint8_t(IsLocator(slot) ? slot : 0);
}

void LocatorEdits::SetEnd(int slot) {
  BusyScope hold(app_.midi().playState());
  app_.songLocators().EndSlot = uint8_t(IsLocator(slot) ? slot : 0);
}
