// The one object that owns the state of every module and window. Modules hold a reference
// to it and reach each other through it. Built on the user-interface thread.
#pragma once

#include <memory>
#include <string>

namespace platform {
class AudioComponent;
class AudioDevice;
class Clock;
class Dialogs;
}  // namespace platform

class ConstLang;
class MidiEngine;
class ParametriOpzioni;
class Utility;
struct Settings;

// The outside layers the program runs on; tests hand in their doubles.
struct PlatformLayers {
  std::unique_ptr<platform::Dialogs> dialogs;
  std::unique_ptr<platform::Clock> clock;
  // Audio output, and the null device that takes over when it has no output or loses one.
  std::unique_ptr<platform::AudioDevice> audio;
  std::unique_ptr<platform::AudioDevice> audioFallback;

  // The real dialogs, the machine's steady clock and its sound card.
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

  // MIDI sequencer
  MidiEngine& midi() { return *midi_; }

  // Audio component
  platform::AudioComponent& audioComponent() { return *audioComponent_; }

 private:
  std::string programFolder_;
  PlatformLayers layers_;
  std::unique_ptr<ConstLang> lang_;
  std::unique_ptr<ParametriOpzioni> options_;
  std::unique_ptr<Utility> utility_;
  std::unique_ptr<MidiEngine> midi_;
  std::unique_ptr<platform::AudioComponent> audioComponent_;
};
