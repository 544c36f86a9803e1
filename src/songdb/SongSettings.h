// The current song's stored settings and locators, as the loaders leave them.
// User-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

struct SongSettings {
  // Wanted BPM / song BPM; 1.0 plays the song as written.
  double TempoFactor = 1.0;
  // Read by the sequencer tick as it plays, so atomic.
  std::atomic<uint8_t> SongVolume{100};        // percent, 0..100
  std::atomic<int32_t> MidiTransposition{0};  // semitones added to the notes of the song
  std::string Title;
  std::string Author;
  std::string Interpreter;
  // A picture or video shown with the song; BackgroundVideo: the media is a video.
  std::string MediaPath;
  bool BackgroundVideo = false;
  // A TXT or RTF document shown on the text stand.
  std::string TextFilePath;
  // A background video plays behind the song.
  bool BackgroundVideoOn = false;
};

struct LocatorSlot {
  int32_t Position = 0;  // ms from the song start; 0 = empty slot
  std::string Label;     // UTF-8
};

struct SongLocators {
  std::array<LocatorSlot, 12> Slots{};  // 0 to 11; 1 to 10 are on the buttons
  // The locators came from the database; the song's markers then make none.
  bool StoredLocators = false;
  uint8_t StartSlot = 0;  // 0 = none, else 1..11: playback starts at that slot
  uint8_t EndSlot = 0;    // 0 = none, else 1..11: the song ends at that slot
  uint8_t CurrentSlot = 0;
  uint8_t MediaSlot = 0;
  std::array<bool, 12> MediaShown{};  // the slot's picture was shown in this run of the song
};
