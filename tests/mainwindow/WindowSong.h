// The installed program of SongFixture with the main window loaded, so its song presenter is
// set on the engine (and `shown` records nothing) and its MIDI outputs open, with no start on
// load: for tests that read what the window shows of the engine's notices and what its
// controls ask of the engine.
#pragma once

#include <string>

#include "support/SongFixture.h"

class Mainw;

class WindowSong : public SongFixture {
 protected:
  explicit WindowSong(LayerChange change = nullptr);

  Mainw& W();
  // Loads the song as the program does and forgets what the load sent.
  void Open(const std::string& path);
};
