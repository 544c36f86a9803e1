// The title, artist and composer that an audio file's tags give, for the song import: ID3v2
// before ID3v1 in an MP3, ID3v2 before the RIFF INFO list in a WAV. Any thread; no state.
#pragma once

#include <string>

namespace platform {

struct AudioTagText {
  std::string title;     // UTF-8; empty when no tag gives one
  std::string artist;
  std::string composer;
};

// What the tags of the file give; all empty when it has none or cannot be read. An MP3's
// ID3v1 fields and a WAV's INFO texts are Windows-1252.
AudioTagText ReadAudioTagText(const std::string& path);

}  // namespace platform
