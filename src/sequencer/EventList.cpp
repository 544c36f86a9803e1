// Emptying the song data. User-interface thread, sequencer timer stopped.
#include "sequencer/EventList.h"

#include <algorithm>

void MidiEventList::Clear() {
  std::fill(Status.begin(), Status.end(), 0);
  std::fill(Data1.begin(), Data1.end(), 0);
  std::fill(Data2.begin(), Data2.end(), 0);
  std::fill(Time.begin(), Time.end(), 0);
  std::fill(Delta.begin(), Delta.end(), 0.0);
  for (auto& t : Text) t.clear();
  Count = 0;
  MultiTrack = false;
}

void MelodyNoteTable::Clear() {
  std::fill(NoteOnTime.begin(), NoteOnTime.end(), 0);
  std::fill(NoteNumber.begin(), NoteNumber.end(), 0);
  std::fill(NoteOffTime.begin(), NoteOffTime.end(), 0);
  NoteIndex = 0;
}
