// The timed syllables of the current audio song, whichever source filled them (the timing tag
// block, the ID3v2 synchronised lyrics, the Lyrics3 lines), and how far the display has
// passed them. User-interface thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kAudioSyllableSlots = 4097;  // indexes 0 to 4,096
inline constexpr int32_t kMaxAudioSyllables = 4096;
// The melody bar keeps a mark for the first 4,000 syllables.
inline constexpr int32_t kMelodyBarMarks = 4000;

struct AudioSyllableTable {
  // UTF-8; a line feed in a text starts a new lyric line.
  std::vector<std::string> Texts = std::vector<std::string>(kAudioSyllableSlots);
  // Milliseconds from the start of the song.
  std::vector<int32_t> Times = std::vector<int32_t>(kAudioSyllableSlots);
  // The highest index the advance visits.
  int32_t Count = 0;
  // The next syllable to pass.
  int32_t CurrentSyllable = 0;
  // What is sung so far on the current display line, without line feeds.
  std::string SungPart;

  void Erase() {
    for (auto& t : Texts) t.clear();
    std::fill(Times.begin(), Times.end(), 0);
  }
};
