// The one object that owns the state of every module and window. Modules hold a reference
// to it and reach each other through it. Built on the user-interface thread.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Clock;
class Dialogs;
}  // namespace platform

class ConstLang;
class MidiEngine;
class Mod_mergeSort;
class ParametriOpzioni;
class Utility;
struct ChordTable;
struct LyricModel;
struct PlayState;
struct Settings;
struct SongClock;
struct SongLocators;
struct SongSettings;

// The outside layers the program runs on; tests hand in their doubles.
struct PlatformLayers {
  std::unique_ptr<platform::Dialogs> dialogs;
  std::unique_ptr<platform::Clock> clock;

  // The real dialogs and the machine's steady clock.
  static PlatformLayers Real();
  PlatformLayers();
  PlatformLayers(PlatformLayers&&) noexcept;
  PlatformLayers& operator=(PlatformLayers&&) noexcept;
  ~PlatformLayers();
};

class App {
 public:
  // `programFolder` must exist; see ResolveProgramFolder.
  App(std::string programFolder, PlatformLayers layers);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const std::string& ProgramFolder() const { return programFolder_; }
  // A file or folder inside the program folder.
  std::string InProgramFolder(const std::string& name) const;

  // Platform layers
  platform::Dialogs& dialogs() { return *layers_.dialogs; }
  platform::Clock& clock() { return *layers_.clock; }

  // Start-up, settings and common services
  ConstLang& lang() { return *lang_; }
  const std::string& LangText(int n) const;
  ParametriOpzioni& options() { return *options_; }
  Settings& settings();
  Utility& utility() { return *utility_; }
  Mod_mergeSort& mergeSort() { return *mergeSort_; }

  // MIDI sequencer
  MidiEngine& midi() { return *midi_; }
  SongClock& songClock() { return *songClock_; }
  PlayState& playState() { return *playState_; }

  // Karaoke lyrics (what the MIDI loader fills)
  LyricModel& lyricModel() { return *lyricModel_; }
  ChordTable& chordTable() { return *chordTable_; }

  // The current song's stored settings and locators
  SongSettings& songSettings() { return *songSettings_; }
  SongLocators& songLocators() { return *songLocators_; }

 private:
  std::string programFolder_;
  PlatformLayers layers_;
  std::unique_ptr<ConstLang> lang_;
  std::unique_ptr<ParametriOpzioni> options_;
  std::unique_ptr<Utility> utility_;
  std::unique_ptr<Mod_mergeSort> mergeSort_;
  std::unique_ptr<SongClock> songClock_;
  std::unique_ptr<PlayState> playState_;
  std::unique_ptr<LyricModel> lyricModel_;
  std::unique_ptr<ChordTable> chordTable_;
  std::unique_ptr<SongSettings> songSettings_;
  std::unique_ptr<SongLocators> songLocators_;
  std::unique_ptr<MidiEngine> midi_;
};
