// The timing tag blocks that the lyric sync tool puts inside audio song files — a syllable
// block between "<LX5SYNCT>" and "/<LX5SYNCT>", a chord block between "<LX5CHORD>" and
// "/<LX5CHORD>" — their writer, removers and readers, and the removal of lyric or chord
// events from a MIDI song's event list. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class App;

// What the lyric sync tool has timed: syllables or chords, entries 0 to Count.
inline constexpr int32_t kSyncTableSlots = 4097;

struct SyncTable {
  std::vector<std::string> Texts = std::vector<std::string>(kSyncTableSlots);  // UTF-8
  std::vector<int32_t> Times = std::vector<int32_t>(kSyncTableSlots);          // ms
  int32_t Count = 0;  // the last index in use
  // -1: the table holds chords; 0: syllables.
  int16_t ChordMode = 0;
};

class SyncroKaraoke {
 public:
  explicit SyncroKaraoke(App& app) : app_(app) {}

  static constexpr std::string_view kSyncOpen = "<LX5SYNCT>";
  static constexpr std::string_view kSyncClose = "/<LX5SYNCT>";
  static constexpr std::string_view kChordOpen = "<LX5CHORD>";
  static constexpr std::string_view kChordClose = "/<LX5CHORD>";
  // A block with its markers spans 20 to this many bytes for the removers to take it out.
  static constexpr int64_t kMaxBlockSpan = 32000;
  // What a reader takes between the markers.
  static constexpr int64_t kMinContent = 2;
  static constexpr int64_t kMaxContent = 32001;

  SyncTable Table;

  // Writes the table's block (of its mode) into `target`, from the current audio song's
  // bytes, and reloads the song. `count` above 0 becomes the table's count first. The file
  // is replaced whole or not at all; a failure or a block too large to be removed later
  // leaves it as it was and shows a message. True when written.
  bool WriteSyncTag(const std::string& target, int32_t count);
  // Takes both blocks out of the current audio song's file and reloads it.
  bool RemoveSyncTags();
  // Takes the first block of its kind out of the file; false when it could not be written.
  bool RemoveSyncBlock(const std::string& path);
  bool RemoveChordBlock(const std::string& path);
  // Inserts the block (UTF-8, written in the 8-bit code page) in front of the file's last
  // byte; a file whose name does not end in "mp3" is left unchanged.
  bool AppendTagBlock(const std::string& path, const std::string& block);
  // The syllable block into the audio syllable table: true when one was read.
  bool ReadSyncTag(const std::string& path);
  // The chord block into the chord table: true when one was read.
  bool ReadChordTag(const std::string& path);

  // Lyric events (not chords, and text events when the lyrics came from them) out of the
  // loaded MIDI song's event list.
  void DropLyricEvents();
  // Chord events ("%" lyric events) out of it, after baking a controller-31 song's marks.
  void DropChordEvents();

 private:
  // The block's bytes from the table.
  std::string BuildBlock() const;
  bool RemoveBlock(const std::string& path, std::string_view open, std::string_view close);
  // The content between the markers without its last byte; false when out of bounds.
  bool ReadBlock(const std::string& path, std::string_view open, std::string_view close, std::string& content);
  // Runs `edit` on a working copy of the song file and puts the result in place of `target`.
  bool ThroughWorkingCopy(const std::string& target, const std::function<bool(const std::string&)>& edit);
  void Failed(const std::string& what);

  App& app_;
};
