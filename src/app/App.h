// The one object that owns the state of every module and window. Modules hold a reference
// to it and reach each other through it. Built on the user-interface thread.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Clock;
class Dialogs;
class MidiInPorts;
class MidiOutPorts;
class SynthOut;
class TimerService;
}  // namespace platform

class ConstLang;
class MidiEngine;
class Midi_Input;
class modMultimediaTimer;
class newMIDI;
class ParametriOpzioni;
class Utility;
struct ChannelOverrides;
struct Settings;

// The outside layers the program runs on; tests hand in their doubles.
struct PlatformLayers {
  std::unique_ptr<platform::Dialogs> dialogs;
  std::unique_ptr<platform::Clock> clock;
  std::unique_ptr<platform::MidiOutPorts> midiOutPorts;
  std::unique_ptr<platform::MidiInPorts> midiInPorts;
  std::unique_ptr<platform::SynthOut> synth;
  std::unique_ptr<platform::TimerService> timers;

  // The real dialogs, the machine's steady clock, MIDI ports and timers.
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
  platform::SynthOut& synth() { return *layers_.synth; }

  // Start-up, settings and common services
  ConstLang& lang() { return *lang_; }
  const std::string& LangText(int n) const;
  ParametriOpzioni& options() { return *options_; }
  Settings& settings();
  Utility& utility() { return *utility_; }

  // MIDI sequencer
  MidiEngine& midi() { return *midi_; }
  newMIDI& newMidi() { return *newMidi_; }
  modMultimediaTimer& timer() { return *timer_; }

  // Song database and per-song settings
  ChannelOverrides& channelOverrides() { return *channelOverrides_; }

  // Channel strip, MIDI input, drum styles and tuner
  Midi_Input& midiInput() { return *midiInput_; }

 private:
  std::string programFolder_;
  PlatformLayers layers_;
  std::unique_ptr<ConstLang> lang_;
  std::unique_ptr<ParametriOpzioni> options_;
  std::unique_ptr<Utility> utility_;
  std::unique_ptr<ChannelOverrides> channelOverrides_;
  std::unique_ptr<Midi_Input> midiInput_;
  std::unique_ptr<newMIDI> newMidi_;
  std::unique_ptr<MidiEngine> midi_;
  // Last, so that it is destroyed first: no tick runs while the modules go.
  std::unique_ptr<modMultimediaTimer> timer_;
};
