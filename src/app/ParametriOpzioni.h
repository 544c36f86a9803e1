// The settings store: `Settings` in memory and its file lxopt.ini in the program folder.
// User-interface thread only, and Load/SetDefault only while the sequencer timer is stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
  void SaveOptions();
  void SetDefaultOptions();

  // Default drum tables
  void InitDrumKitTable();

  // The current song's stored settings
  // Loads the current song's settings for a MIDI song. Until the song database is built no
  // song has a stored row, so each song starts from the channel defaults and no locators.
  void LoadMidiSongSettings();
  // Every channel's stored settings back to the defaults, every channel unmuted.
  void ResetChannelState();
  // Every locator of the current song cleared.
  void ClearSongLocators();

  Settings& settings() { return *settings_; }
  const DerivedOptions& derived() const { return derived_; }
  std::string FilePath() const;

  // Text settings: a value holding a double quote, CR or LF cannot stand in the file, so it
  // is refused with a message and the setting keeps its value. True when stored.
  bool SetTextSetting(std::string& setting, const std::string& value);
  static bool CanStoreText(std::string_view value);

  // The file's text for these settings, and its reader; false when the text is not a whole
  // valid settings file. Exposed for the options export and import.
  static std::string FormatFile(const Settings& settings);
  static bool ParseFile(std::string_view bytes, Settings& out);

 private:
  void LoadDefaultsAfterReadError(bool fileExisted);
  void DeriveValues();

  App& app_;
  std::unique_ptr<Settings> settings_;
  DerivedOptions derived_;
  bool saveFailureShown_ = false;
};
