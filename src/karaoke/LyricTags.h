// The timing tag blocks that the lyric sync tool puts inside audio song files — a syllable
// block between "<LX5SYNCT>" and "/<LX5SYNCT>", a chord block between "<LX5CHORD>" and
// "/<LX5CHORD>" — their writer, removers and readers, and the removal of lyric or chord
// events from a MIDI song's event list; and the lyric sync engine that times a text to the
// playing song and writes the timing into it (src/songtools/SyncroKaraoke*.cpp).
// User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class App;
class SyncWindowView;
class zzSYLLABX;

// What the lyric sync tool has timed: syllables or chords, entries 0 to Count.
inline constexpr int32_t kSyncTableSlots = 4097;
// Units a recording can show (1 to 4,096), entries a collector stores (0 to 4,095).
inline constexpr int32_t kMaxSyncUnits = 4096;
inline constexpr int32_t kMaxCollectedEntries = 4096;

struct SyncTable {
  std::vector<std::string> Texts = std::vector<std::string>(kSyncTableSlots);  // UTF-8
  std::vector<int32_t> Times = std::vector<int32_t>(kSyncTableSlots);          // ms
  // Entries stamped so far, the index of the next; the writers take entries 0 to Count, the
  // last of them the unstamped one after a recording.
  int32_t Count = 0;
  // -1: the table holds chords; 0: syllables.
  int16_t ChordMode = 0;
  // The recording's units as the text box shows them: their number, the length of unit i
  // (1 to UnitCount) in characters, the characters of the units stamped so far, and whether
  // the audio entry just stamped ended a line.
  int32_t UnitCount = 0;
  std::vector<int32_t> UnitLengths = std::vector<int32_t>(kSyncTableSlots);
  int32_t CharTotal = 0;
  bool LineBreakCarry = false;

  // Every entry text and time emptied.
  void EraseEntries();
};

class SyncroKaraoke {
 public:
  explicit SyncroKaraoke(App& app);
  ~SyncroKaraoke();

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
  // A recording or the sync window holds the song: the key poll and the shortcut keys leave
  // their keys alone, a song end finishes the sync, the audio start does not seek.
  bool SyncActive = false;
  // What a collector gives for a song that cannot be synchronized.
  static constexpr std::string_view kNotSyncable = "n-1";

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
  // How many events one of the two drops would leave (before any baking).
  int32_t EventsKeptByDrop(bool chords);

  // The recording (SyncroKaraokeRecord.cpp)
  // The sync window while it is loaded; nullptr when it is not.
  void SetWindow(SyncWindowView* window) { window_ = window; }
  SyncWindowView* Window() const { return window_; }
  // The text's units (method 0 lines, 1 words, 2 syllables; always lines in chord mode) into
  // the text box, each first letter red, "&" lines bold. A text of more than 4,096 units is
  // refused with a message and nothing changes: false.
  bool ShowSyllables(const std::string& text, uint8_t method);
  // Stamps the next unit (the first tap of a recording stamps the start entry); the tap
  // after the last unit stops the song and finishes the sync.
  void TapSyllable();
  // Entry `index` from the unit's text and the song's time: of a MIDI song the time of the
  // last event sent (entries 2 on at least 10 ms after the one before), of an audio song the
  // display tick's last position, with its line feed moved to the next unit's front.
  void StampEntry(std::string& text, int32_t index);
  // The entries, unit lengths and the audio song's syllables emptied, the counts at 0.
  void ResetSyncState();
  // The sync window's buttons idle.
  void ResetSyncButtons();

  // The song's lyrics and chords (SyncroKaraokeCollect.cpp). The next song is un-booked.
  // The current song's lyric text; with `fillTable` its first 4,096 timed syllables become
  // the entries. "n-1" with a message for a song that cannot be synchronized.
  std::string CollectSongLyrics(bool fillTable);
  // The current song's chords, one a line, at most 16 characters each; "n-1" for a song that
  // is neither MIDI nor audio.
  std::string CollectSongChords();
  // A MIDI file loaded in place of the song (not started) and its lyrics, or its chords,
  // made the entries; the number of entries.
  int32_t LyricsFromMidiFile(const std::string& path);
  int32_t ChordsFromMidiFile(const std::string& path);

  // Saving (SyncroKaraokeSave.cpp)
  // Ends the recording: asks where to save, saves into the MIDI song or as the audio song's
  // block, marks the song as karaoke in the database when its own file was saved, reloads it
  // and closes the recording. A recording with no unit stamped closes without saving; a
  // failing save keeps the entries and the recording open.
  void FinishSync();
  // The entries as lyric events (or chord events) in place of the song's own; `count` above 0
  // only merges that many (and the start entry) into the event list and writes nothing.
  // Refused with a message, nothing changed, when the list has no room. True when done.
  bool SaveSyncToMidi(const std::string& path, int32_t count);
  // The timing of a MIDI file (its lyrics, or its chords in chord mode) written into the
  // audio song that is loaded. Outside the export's carry, a file with none says so, writes
  // nothing and loads the audio song again.
  void CarryLyricsToAudio(const std::string& midiPath);
  // The same from another audio file's lyric timing (its side files or its blocks).
  void ImportFromAudioFile(const std::string& path);

  // The sync window's text helpers (SyncroKaraokeText.cpp).
  // Every line cut to its first `width` characters and ended by a line feed.
  static std::string CutLines(const std::string& text, uint8_t width);
  // Lines of more than 35 characters broken at their next space or comma, which goes. With
  // `askOnly` only the question whether to, at the first such place: "6" Yes, "7" No, ""
  // when there is none.
  std::string WrapLongLines(const std::string& text, bool askOnly);

 private:
  // The block's bytes from the table.
  std::string BuildBlock() const;
  bool RemoveBlock(const std::string& path, std::string_view open, std::string_view close);
  // The content between the markers without its last byte; false when out of bounds.
  bool ReadBlock(const std::string& path, std::string_view open, std::string_view close, std::string& content);
  // Runs `edit` on a working copy of the song file and puts the result in place of `target`.
  bool ThroughWorkingCopy(const std::string& target, const std::function<bool(const std::string&)>& edit);
  void Failed(const std::string& what);

  // Recording and saving helpers.
  bool IsMidiSong() const;
  bool IsAudioSong() const;
  void UnbookNextSong();
  // A lyric or text event of the loaded song that a collector takes.
  bool TakesLyricEvent(int32_t slot) const;
  bool SaveFailed();
  bool SaveMidiSong();
  bool SaveAudioSong();
  bool WriteAudioBlock(const std::string& target);
  // Asks the save dialog for another file (and whether to overwrite it); nothing when the
  // user gave up.
  std::optional<std::string> AskOtherFile(const std::string& filter, const std::string& ext);
  bool MarkKaraoke(bool ownFileSaved, uint8_t lyricKind);
  void CloseRecording();
  // Saves imported entries, or says that the source had none and loads the song again.
  void FinishImport(bool found, int32_t count);

  App& app_;
  SyncWindowView* window_ = nullptr;
  std::unique_ptr<zzSYLLABX> syllabifier_;
  // The units shown, as characters, that the taps read.
  std::u32string shown_;
  // A recording's units are shown (not an import's or a carry's entries).
  bool recording_ = false;
};
