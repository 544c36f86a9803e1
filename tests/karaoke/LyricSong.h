// A program with its MIDI outputs open, no autostart, no karaoke offset and text events not
// taken for chords, that loads songs through its own OpenSong, with the lyric model, the chord
// table and the event list at hand.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/SongFixture.h"

class KarEngine;
struct ChordTable;
struct LyricModel;
struct MidiEventList;

class LyricSong : public SongFixture {
 protected:
  LyricSong();

  // Writes the song's bytes to a file of that name and opens it as the program does.
  void Open(const std::string& bytes, const std::string& name = "song.kar");

  LyricModel& Lyrics();
  ChordTable& Chords();
  KarEngine& Kar();
  MidiEventList& Events();

  // Lines 0 to count - 1.
  std::vector<std::string> Lines(int count);
  // The texts of the meta events of this type, in list order.
  std::vector<std::string> TextsOf(int type);
  // Chords 1 to the count: name and time.
  std::vector<std::pair<std::string, int>> ChordList();
  // The index of the first event at this time.
  int IndexAt(int time);
};
