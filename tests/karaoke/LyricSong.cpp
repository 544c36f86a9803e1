/*
 * Opens songs through the program's MIDI engine and hands back what loading left in its tables as
 * plain vectors that a test can compare in one go. The constructor changes the settings before a
 * test can open a song. The accessors return references to the app's live objects, so a test reads
 * and changes the same state the engine works on.
 */
#include "LyricSong.h"

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"

LyricSong::LyricSong() {
  S().Autostart = 0;
  S().OFFSETKAR = 0;
  S().ChrdGemFrmt = false;
}

void LyricSong::Open(const std::string& bytes, const std::string& name) {
  app().midi().OpenSong(Song(name, bytes), false, false);
}

LyricModel& LyricSong::Lyrics() { return app().lyricModel(); }
ChordTable& LyricSong::Chords() { return app().chordTable(); }
KarEngine& LyricSong::Kar() { return app().karEngine(); }
MidiEventList& LyricSong::Events() { return app().midi().eventList(); }

std::vector<std::string> LyricSong::Lines(int count) {
  // `count` must not exceed the size of Lines, as the range is not checked.
  return std::vector<std::string>(Lyrics().Lines.begin(), Lyrics().Lines.begin() + count);
}

std::vector<std::string> LyricSong::TextsOf(int type) {
  std::vector<std::string> out;
  const MidiEventList& l = Events();
  for (int i = 1; i <= l.Count; ++i)
    if (l.Status[i] == 0xFF && l.Data1[i] == type) out.push_back(l.Text[i]);
  return out;
}

std::vector<std::pair<std::string, int>> LyricSong::ChordList() {
  std::vector<std::pair<std::string, int>> out;
  for (int n = 1; n <= Chords().Count; ++n) out.emplace_back(Chords().Name(n), Chords().Time(n));
  return out;
}

int LyricSong::IndexAt(int time) {
  const MidiEventList& l = Events();
  for (int i = 1; i <= l.Count; ++i)
    if (l.Time[i] == time) return i;
  ADD_FAILURE() << "no event at " << time;
  // Events are numbered from 1, so 0 cannot be mistaken for a found one; the failure is recorded
  // and the test runs on.
  return 0;
}
