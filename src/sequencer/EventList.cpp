// Emptying the song data. User-interface thread, sequencer timer stopped.
#include "sequencer/EventList.h"

#include <algorithm>

// Empties the slots but keeps the columns' length, so a list grown by Resize stays grown until
// KeepListSize.
void MidiEventList::Clear() {
  std::fill(Status.begin(), Status.end(), 0);
  std::fill(Data1.begin(), Data1.end(), 0);
  std::fill(Data2.begin(), Data2.end(), 0);
  std::fill(Time.begin(), Time.end(), 0);
  std::fill(Delta.begin(), Delta.end(), 0.0);
  // Most slots hold no text: reading is cheaper than writing every string again.
  for (auto& t : Text)
    if (!t.empty()) t.clear();
  Count = 0;
  MultiTrack = false;
}

// One index addresses all six columns, so they must change length together; new slots come zeroed
// or empty, and shrinking drops the slots from `count` on.
void MidiEventList::Resize(int32_t count) {
  const auto n = static_cast<size_t>(count);
  Status.resize(n);
  Data1.resize(n);
  Data2.resize(n);
  Time.resize(n);
  Text.resize(n);
  Delta.resize(n);
}

void MidiEventList::KeepListSize() {
  // Capped even when the size is already right: 120,000 becomes 99,999, the index of the last slot
  // kept.
  Count = std::min(Count, kMaxEvents);
  if (Time.size() == static_cast<size_t>(kEventSlots)) return;
  Resize(kEventSlots);
  Status.shrink_to_fit();
  Data1.shrink_to_fit();
  Data2.shrink_to_fit();
  Time.shrink_to_fit();
  Text.shrink_to_fit();
  Delta.shrink_to_fit();
}

void MelodyNoteTable::Clear() {
  std::fill(NoteOnTime.begin(), NoteOnTime.end(), 0);
  std::fill(NoteNumber.begin(), NoteNumber.end(), 0);
  std::fill(NoteOffTime.begin(), NoteOffTime.end(), 0);
  NoteIndex = 0;
}
