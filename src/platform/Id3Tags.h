// Reading the ID3v2 tag of an audio file: its version, title and artist, and its synchronised
// lyrics frames with their texts already decoded. Any thread; no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One timed text of a synchronised lyrics frame: the stamp as stored, the text in UTF-8.
struct SyncedText {
  uint32_t time = 0;
  std::string text;
};

// A synchronised lyrics frame. `timestampFormat` 2 counts milliseconds, 1 MPEG frames;
// `contentType` 1 is lyrics.
struct SyncedLyricsFrame {
  int timestampFormat = 2;
  int contentType = 1;
  std::string language;
  std::string description;
  std::vector<SyncedText> entries;
};

struct Id3TagData {
  bool hasTag = false;
  int majorVersion = 0;  // 3 or 4 (2 for the oldest tags)
  std::string title;     // UTF-8
  std::string artist;    // UTF-8
  // In the order the tag holds them.
  std::vector<SyncedLyricsFrame> syncedLyrics;
};

class Id3Tags {
 public:
  virtual ~Id3Tags() = default;
  // The file's ID3v2 tag; an empty record when it has none or cannot be read.
  virtual Id3TagData Read(const std::string& path) const = 0;
};

// TagLib reads the tag: v2.2 to v2.4, syncsafe sizes, unsynchronisation and every text
// encoding of the frames. MP3 and WAV files, and a bare tag saved as a file of its own.
class TagLibId3Tags : public Id3Tags {
 public:
  Id3TagData Read(const std::string& path) const override;
};

}  // namespace platform
