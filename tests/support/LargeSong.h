// A large MIDI song for benchmarks: a format-1 file of 16 tracks and about 99,000 events.
#pragma once

#include <string>

// A conductor track with the meter, 200 tempo changes and ten markers, a lyric track of 3,000
// syllables, and 14 tracks of 3,400 notes each with running status, programs and controllers.
std::string LargeSong();
