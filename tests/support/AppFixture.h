// Builds an App on a temporary program folder with scripted dialogs, a hand-moved clock,
// recording MIDI ports and synthesizer, sequencer timers fired by hand, a file manager that
// only records and an instance lock of its own, through the same code the program uses.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"
#include "platform/Keyboard.h"
#include "platform/NullAudioDevice.h"
#include "platform/RecordingMidiOut.h"
#include "support/HandTicks.h"
#include "support/MidiDoubles.h"
#include "support/TempFolder.h"
#include "support/TimerDoubles.h"

struct Settings;

class AppFixture : public ::testing::Test {
 protected:
  // What a test changes in the platform layers before each App is built.
  using LayerChange = std::function<void(PlatformLayers&)>;

  AppFixture();
  explicit AppFixture(LayerChange change);
  ~AppFixture() override;
  void TearDown() override;

  // Throws the App away and builds a new one on the same folder (a restart of the program).
  void Restart();
  // The same, with the texts of the language code the start-up reads from lang.def: a code it
  // does not know leaves every text empty.
  void RestartInLanguage(const std::string& code);

  // A settings file as the options dialog would have saved it: the defaults, then `change`.
  void SaveSettings(const std::function<void(Settings&)>& change);
  // The program started as `main` starts it, after those settings were saved: false when the
  // start-up failed.
  bool StartWithSettings(const std::function<void(Settings&)>& change);
  // The program's folders with a new working song database, as an installed program has
  // them, so that the main window loads without asking for a database.
  void InstallProgramFolders();
  // True when a dialog with this title and text was shown.
  bool ShowedDialog(const std::string& title, const std::string& text) const;

  App& app() { return *app_; }
  Settings& S();
  platform::ScriptedDialogs& dialogs() { return *dialogs_; }
  platform::ManualClock& clock() { return *clock_; }
  // The audio device, pulled by hand (while the layer change leaves a null device), and the
  // one that takes over when it goes away.
  platform::NullAudioDevice& audio() { return *audio_; }
  platform::NullAudioDevice& audioFallback() { return *audioFallback_; }
  // Two recording output ports, stamped with the hand-moved clock.
  platform::RecordingMidiPorts& midiPorts() { return *midiPorts_; }
  RecordingMidiInPorts& midiInPorts() { return *midiInPorts_; }
  // Only while the layer change leaves it in place; without it MIDI output reaches the
  // program's own synthesizer engine.
  RecordingSynthOut& synth() { return *synth_; }
  // The modifier keys the program sees held.
  platform::HeldKeys& keys() { return *keys_; }
  // The files the program asked the desktop's file manager to show.
  platform::RecordingFileManager& fileManager() { return *fileManager_; }
  // The sequencer timer's back-ends: nothing ticks until the test fires one. Only while the
  // layer change leaves them in place.
  ScriptedTimerService& timers() { return *timers_; }
  // What went to one recording port so far, each message as hex: "90 3C 64".
  std::vector<std::string> Port(int port);

  // The sequencer tick driven by hand (only while the timers are the scripted ones).
  HandTicks Ticks() { return {app(), clock(), timers()}; }
  // Starts the sequencer timer in mode 0 at `periodMs`; the test fails when it does not run.
  void StartTimer(int periodMs = 10);
  // Moves the hand-moved clock on by the period and fires the timer's back-end, `count` times;
  // with the timer stopped nothing ticks.
  void Tick(int count = 1);
  // Ticks until `done` holds, at most `limit` times; the ticks it took.
  int TickUntil(const std::function<bool()>& done, int limit = 100000);

  const std::string& home() const { return home_.path(); }
  // Where this App's instance lock and hand-off socket live.
  const std::string& runtimeFolder() const { return runtime_.path(); }

 private:
  void Build();

  LayerChange change_;
  std::string language_ = "EN";
  TempFolder home_;
  TempFolder runtime_;
  platform::ScriptedDialogs* dialogs_ = nullptr;
  platform::ManualClock* clock_ = nullptr;
  platform::NullAudioDevice* audio_ = nullptr;
  platform::NullAudioDevice* audioFallback_ = nullptr;
  platform::RecordingMidiPorts* midiPorts_ = nullptr;
  RecordingMidiInPorts* midiInPorts_ = nullptr;
  RecordingSynthOut* synth_ = nullptr;
  platform::HeldKeys* keys_ = nullptr;
  platform::RecordingFileManager* fileManager_ = nullptr;
  ScriptedTimerService* timers_ = nullptr;
  std::unique_ptr<App> app_;
};
