// A loaded song on open recording ports, for the seek, tempo, locator and muting tests: the
// synthesizer off, every channel without a known program (as at start-up), the main window
// loaded, and what the opening of the ports and the window's load sent forgotten.
#pragma once

#include <string>
#include <vector>

#include "LoadedSong.h"

struct Settings;

class PlayingSong : public LoadedSong {
 protected:
  PlayingSong();

  // Defaults, the synthesizer off, no program known, the ports open; again after Restart().
  void Prepare();
  Settings& S();
  // The messages sent to port 0 and to the synthesizer since the last Forget, as hex.
  std::vector<std::string> Port0();
  std::vector<std::string> Synth();
  void Forget();
  // Marks a note as sounding, as the tick leaves it after a note-on.
  void Sounding(int channel, int note);
  int32_t LastTime();
};
