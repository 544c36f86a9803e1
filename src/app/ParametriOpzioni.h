// The settings store: `Settings` in memory and its file lxopt.ini in the program folder.
// User-interface thread only, and Load/SetDefault only while the sequencer timer is stopped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "app/SongListLayout.h"
#include "platform/SqlDatabase.h"
#include "songdb/SongRowCodec.h"

class App;
struct Settings;

// Run-time values the load derives for other modules; they are not stored in the file.
struct DerivedOptions {
  int lyricSizeStep = 0;
  int32_t label11ForeColor = 0;
  int32_t pcngOpenBackColor = 0;
  int32_t pcngClosedBackColor = 0;
  int vocalRemoverParam = 0;
};

class ParametriOpzioni {
 public:
  explicit ParametriOpzioni(App& app);
  ~ParametriOpzioni();

  // Load, save and factory defaults
  void LoadOptions();
  // The file read on its own, and what it held made the settings: LoadOptions in two halves,
  // for a caller that holds the sequencer tick off for the second only.
  bool ReadOptionsFile(Settings& out, bool& fileExisted) const;
  void TakeOptions(Settings&& loaded);
  // False when the file could not be written (the error box shows once).
  bool SaveOptions();
  void SetDefaultOptions();
  // Held alone while the settings in memory are replaced or a device of theirs rewritten, and
  // shared by the threads besides the tick's that route by them (the MIDI input's): the tick
  // keeps out through the sequencer's busy flag instead.
  std::shared_mutex& SwapLock() { return swapLock_; }

  // Default drum tables
  void InitDrumKitTable();
  // Channel defaults (src/songdb/ChannelDefaults.cpp): the live drum-note tables, the eight
  // drum parts, the booked song's locators, and a 16-channel mask split into flags 1..16
  // (-1 set) and joined back. MaskToFlags leaves in `mask` what is left above the 16 bits.
  void InitNoteTables();
  void InitDrumPads();
  void ClearBookedLocators();
  static void MaskToFlags(int32_t& mask, std::array<int16_t, 17>& flags);
  static int32_t FlagsToMask(const std::array<int16_t, 17>& flags);

  // Per-song settings: the current song's row of table Songs into the channels, the drum
  // parts, the song's settings, its locators and the main window's controls. A song without a
  // row (ID 0, or a row that is gone) gets the channel defaults. The booked song taking over
  // keeps what was chosen for it when it was booked.
  void LoadMidiSongSettings();
  // Every locator of the current song cleared.
  void ClearSongLocators();
  // The current song's row of table Locatori into its locators, with the jump marks and the
  // locators' pictures and keys; and the booked song's positions, labels and start and end
  // locators. Nothing is reported: what cannot be read stays cleared.
  void LoadSongLocators();
  void LoadBookedSongLocators();
  // The booked song's stored header (texts, key, tempo factor, transposition, melody flag,
  // locators and media) into NextSong's settings and the next-song labels. A song that is not
  // in the database shows the defaults. Nothing is reported.
  void LoadBookedSongHeader();
  // An audio or video song's stored settings, for the song just placed on the active deck:
  // texts, transposition (applied), tempo factor, volume, gain, EQ, vocal remover, the four
  // effect slots (applied), locators and media. The booked song taking over keeps what was
  // chosen for it when it was booked.
  void LoadAudioSongSettings();

  // Channel settings back to their defaults: the 16 channels (no stored program, every channel
  // unmuted), the drum tables, the song's tempo factor and MIDI volume.
  void ResetChannelState();

  // Song-list layout and EQ appliers: settings carried into the main window. Neither catches
  // a failure: it goes to the caller. The layout's counts are checked first, as at load: the
  // options hand their choices in through here.
  void ApplySongListLayout();
  // Applies the current song's three EQ bands to both audio decks and the EQ sliders; a band
  // value outside -32768..32767 throws std::out_of_range, the bands before it applied.
  void ApplyEqSettings();
  const SongGridLayout& songGridLayout() const { return songGridLayout_; }
  SongEqBands& songEqBands() { return songEqBands_; }

  Settings& settings() { return *settings_; }
  const DerivedOptions& derived() const { return derived_; }
  DerivedOptions& derived() { return derived_; }
  std::string FilePath() const;

  // Text settings: a value holding a double quote, CR or LF cannot stand in the file, so it
  // is refused with a message and the setting keeps its value. True when stored.
  bool SetTextSetting(std::string& setting, const std::string& value);
  static bool CanStoreText(std::string_view value);

  // The file's text for these settings, and its reader; false when the text is not a whole
  // valid settings file. Exposed for the options export and import.
  static std::string FormatFile(const Settings& settings);
  static bool ParseFile(std::string_view bytes, Settings& out);

  // The settings that are divided by, index a table or run the clock: a value that would
  // divide by zero, index outside its table or stop the clock takes its default; the rest
  // stays as stored. Every reader of the settings runs it; the file is not rewritten by it.
  static void CheckSettings(Settings& s);

 private:
  void LoadDefaultsAfterReadError(bool fileExisted);
  void DeriveValues();

  // Steps of the song-settings load
  std::optional<platform::RecordSet> ReadSongRow(int32_t id);
  void ClearSecondTrack();
  void ResetChannelSounds();
  std::string ApplySongRow(const platform::RecordSet& row);
  void ApplyChannelColumns(const platform::RecordSet& row);
  void ApplyDrumEdit(const SongRowCodec::DrumParts& parts);
  void ApplyEffectHeader(const SongRowCodec::EffectHeader& header);
  void ShowSongTempo();
  void ApplyBookedSettings(int32_t baseTempo);
  void TakeSongMedia();
  void TakeSecondTrack(const std::string& path, bool midi);
  // Steps of the audio song's load
  void ResetAudioSongSettings();
  void ApplyAudioDefaults();
  void ApplyAudioSongRow(const platform::RecordSet& row);
  void ApplyAudioEffects(const std::string& header);
  void TakeAudioSongMedia();
  // While a sample pad holds the stands, its picture stays the background through a load,
  // unless the new song brings a video of its own.
  void KeepPadPicture(const std::optional<std::string>& padPicture);

  App& app_;
  std::unique_ptr<Settings> settings_;
  std::shared_mutex swapLock_;
  DerivedOptions derived_;
  bool saveFailureShown_ = false;
  SongGridLayout songGridLayout_;
  SongEqBands songEqBands_;
};
