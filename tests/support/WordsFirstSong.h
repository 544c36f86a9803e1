// A karaoke song whose first track, with the tempo and the words, ends seconds before the
// song's last note, as many karaoke files are made.
#pragma once

#include <string>

// The words' track ends at 900 ms; the notes' track (channel 1) plays to 3,000 ms and leaves a
// volume change at 3,500 ms after its last note. 120 BPM, 500 ticks a quarter.
std::string WordsEndFirstKar();
