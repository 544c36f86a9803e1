// What the melody and chord bar shows of the lyrics, as far as the sequencer's seeks reset or
// advance it. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "karaoke/LyricModel.h"

struct MelodyBarState {
  int32_t PageCounter = 0;
  std::vector<std::string> Lines;  // UTF-8
  int32_t ShownChars = 0;          // characters of the current line shown so far
  std::array<std::string, kLyricRows> RowText{};
  // Where the chord bar's running text stands; a newly loaded song with chords starts it at 0.
  int32_t ChordCharPos = 0;
};
