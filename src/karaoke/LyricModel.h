// The lyric lines and chords of the current song, as the MIDI loader leaves them for the
// karaoke display. User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kLyricLineSlots = 4097;  // lines 0 to 4,096

struct LyricModel {
  // UTF-8 text of each line.
  std::vector<std::string> Lines = std::vector<std::string>(kLyricLineSlots);
  // Lines come from M-Live SysEx events and are timed by controller 31.
  bool Cc31TimingMode = false;
  // A controller 31 with value 127 was seen.
  bool Cc31Seen127 = false;
  // The first line mark of a song does not advance the line counter.
  bool FirstLineMark = false;
  bool HasChords = false;
  // Rows of the lyric area per page (at most 11), and the line being sung.
  int32_t RowsPerPage = 0;
  int32_t CurrentLine = 0;

  // Erases every line.
  void ClearLines() {
    for (auto& line : Lines) line.clear();
  }
};

// Chord n (from 1) has its time at Times[n] and its lyric line at Lines[n], and its name one
// slot above, at Names[n + 1]; the time after the last chord is the sentinel 99999999.
inline constexpr int32_t kChordSlots = 4098;  // names and times 0 to 4,097
inline constexpr int32_t kChordEndSentinel = 99999999;

struct ChordTable {
  std::vector<std::string> Names = std::vector<std::string>(kChordSlots);
  std::vector<int32_t> Times = std::vector<int32_t>(kChordSlots);
  std::vector<int32_t> Lines = std::vector<int32_t>(kChordSlots - 1);
  int32_t Count = 0;
};
