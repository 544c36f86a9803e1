// The timed syllables of the current audio song, as the audio lyric readers leave them for the
// display advance. User-interface thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kSyllableSlots = 4097;  // syllables 0 to 4,096
inline constexpr int32_t kMaxSyllables = 4096;
// The melody bar marks the first 4,000 syllables.
inline constexpr int32_t kMelodyBarMarkSlots = 4000;

struct AudioSyllableTable {
  // UTF-8 text of each syllable; a line feed in it starts a new lyric line.
  std::vector<std::string> Texts = std::vector<std::string>(kSyllableSlots);
  // Milliseconds from the start of the song.
  std::vector<int32_t> Times = std::vector<int32_t>(kSyllableSlots);
  // The highest index the advance visits.
  int32_t Count = 0;
  int32_t CurrentSyllable = 0;
  int32_t CurrentLine = 0;
  std::string SungPart;

  void Empty() {
    for (auto& t : Texts) t.clear();
    std::fill(Times.begin(), Times.end(), 0);
  }
};
