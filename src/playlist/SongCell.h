// The song record of the grid, the play queue and the current and booked song.
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>

struct SongCell {
  std::string title;
  std::string path;
  std::string type;   // the file's upper-cased three-letter extension
  int32_t id = 0;     // database ID, 0 = none
  int16_t karaoke = 0;
  std::string line2;  // interpreter, author or type, by setting
};

// Song kind: 0 none, 1 MIDI song, 2 audio song, 3 video, 4 text or picture.
struct KindedSong {
  SongCell cell;
  uint8_t kind = 0;
};

// The playing song, the booked one and the booking's follow-on flag (-1 set).
struct PlaylistState {
  KindedSong CurrentSong;
  KindedSong NextSong;
  int16_t FollowOnFlag = 0;
};
