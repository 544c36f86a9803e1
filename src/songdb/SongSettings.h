// The current song's stored settings and locators, as the loaders leave them. The loaders
// write them on the user-interface thread while the sequencer timer is stopped; the tick reads
// them through its inputs (TickInputs) on its own thread. The fields marked as shared are also
// written while the timer runs, by the threads their comments name.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// A value that the tick and the user-interface thread share: each load and store is atomic,
// and the record holding it stays copyable (a copy is not atomic as a whole; records are
// copied and cleared only while the sequencer timer is stopped).
template <typename T>
class SharedValue {
 public:
  SharedValue(T value = T{}) : value_(value) {}
  SharedValue(const SharedValue& other) : value_(other.value_.load()) {}
  SharedValue& operator=(const SharedValue& other) {
    value_.store(other.value_.load());
    return *this;
  }
  SharedValue& operator=(T value) {
    value_.store(value);
    return *this;
  }
  operator T() const { return value_.load(); }

 private:
  std::atomic<T> value_;
};

struct SongSettings {
  // Wanted BPM / song BPM; 1.0 plays the song as written.
  double TempoFactor = 1.0;
  std::string Title;
  std::string Author;
  std::string Interpreter;
  // BackgroundVideo: the song's media (MediaPath below) is a video.
  bool BackgroundVideo = false;
  // A TXT or RTF document shown on the text stand.
  std::string TextFilePath;
  // A background video plays behind the song.
  bool BackgroundVideoOn = false;
  // Percent, 0..100. Shared: the tick and the seek scale the song's volume controllers by it.
  SharedValue<uint8_t> SongVolume{100};
  // Semitones; the transposition commands keep them within -12..+12. Shared: the tick adds the
  // MIDI transposition to the notes it sends; the transposition commands (user-interface
  // thread) and a locator's key (inside the tick) change it.
  SharedValue<int32_t> MidiTransposition;
  int32_t AudioTransposition = 0;
  // The transposition stored with the song, to which the locators' keys apply.
  int32_t BaseTransposition = 0;
  // The song's picture or document shown on the main window (UTF-8 path).
  std::string MediaPath;
  // -1: the next song loaded starts with its melody channel (4) muted.
  int16_t NextSongMelodyOff = 0;

  // The song's key name as stored with it; "-" when the row holds none.
  std::string KeyName;
  // The file's tempo stored with the song, BPM; 0 when none is stored (or no chosen tempo).
  int32_t BaseTempo = 0;
  // The channels muted with the song ("1,5,10"), which a key applies again.
  std::string StoredMuteList;
  bool LocatorsLoaded = false;
  // The master transposition, semitones: added to every song's stored transposition as it
  // loads or is booked, taken out again when it is saved.
  int32_t MasterTranspose = 0;
  // Sixteen per-channel flags split from the song's Extra2 mask, channel i at [i], -1 set.
  // A song without a mask leaves them as the song before left them.
  std::array<int16_t, 17> Extra2Flags{};
  // The second audio track a song's media names, and its levels (percent).
  std::string SecondTrackPath;
  bool SecondTrackIsMidi = false;
  uint8_t SecondTrackVolume = 100;
  uint8_t MidiSecondTrackVolume = 100;

  // The booked song's stored tempo factor and transposition (master transposition included),
  // read when it is booked. While that song loads in place of the current one, TakeOver is -1
  // and the loaders apply these (and the booked melody flag and start and end locators)
  // instead of its row's; the loader clears TakeOver.
  std::string BookedInterpreter;
  std::string BookedAuthor;
  double BookedTempoFactor = 1.0;
  int32_t BookedTransposition = 0;
  int16_t TakeOver = 0;
  // The booked song's media is a video: it is never cross-faded or faded into. Kept apart
  // from BackgroundVideo, which belongs to the song that plays. The loaders set it with
  // BackgroundVideo; a booking sets it from the booked row.
  bool BookedVideoFlag = false;
};

struct LocatorSlot {
  int32_t Position = 0;  // ms from the song start; 0 = empty slot
  std::string Label;     // UTF-8
  // 'x' for none, otherwise the target slot as a digit.
  char JumpOnce = 'x';
  char JumpAlways = 'x';
};

inline constexpr int kLocatorSlots = 12;  // 0 to 11; 1 to 10 are on the buttons

struct SongLocators {
  std::array<LocatorSlot, kLocatorSlots> Slots{};
  // The locators came from the database; the song's markers then make none.
  bool StoredLocators = false;
  uint8_t StartSlot = 0;  // 0 = none, else 1..11: playback starts at that slot
  uint8_t EndSlot = 0;
  // Where playback is. Shared: the tick moves it as it follows the clock and jumps; the
  // user-interface thread by the locator buttons and at the start of play.
  SharedValue<uint8_t> CurrentSlot;
  SharedValue<uint8_t> PreviousCurrentSlot;  // shared: the tick, as it follows the clock
  // The slot whose media was shown last (user-interface thread).
  uint8_t MediaSlot = 0;
  uint8_t PreviousMediaSlot = 0;
  // -1 once the slot's jump-once mark has been used in this load. Shared: the tick uses the
  // marks up.
  std::array<SharedValue<int16_t>, kLocatorSlots> JumpOnceDone{};
  // -1: the next jump-always is not made (the exit-loop key). Shared: the tick clears it.
  SharedValue<int16_t> SkipNextJump;
  // Picture or document per slot ("" = none), and key offset text relative to the base
  // transposition ("0" when cleared).
  std::array<std::string, kLocatorSlots> MediaPath{};
  std::array<std::string, kLocatorSlots> Key{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  std::array<int16_t, kLocatorSlots> MediaShown{};
  // The change of the MIDI transposition a locator's key made, left for the display tick to
  // show; 0 = nothing pending. Shared: the tick sets it, the display tick (user-interface
  // thread) clears it.
  SharedValue<int32_t> KeyLabelRefresh;

  // The booked song's locators (slots 1..10) and the start and end slot picked for it.
  std::array<LocatorSlot, 11> NextSlots{};
  uint8_t NextStartSlot = 0;
  uint8_t NextEndSlot = 0;
};
