// Builds an App on a temporary program folder with scripted dialogs, a hand-moved clock and
// an instance lock of its own, through the same code the program uses.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/App.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "support/TempFolder.h"

class AppFixture : public ::testing::Test {
 protected:
  AppFixture();
  ~AppFixture() override;
  void TearDown() override;

  // Throws the App away and builds a new one on the same folder (a restart of the program).
  void Restart();

  App& app() { return *app_; }
  platform::ScriptedDialogs& dialogs() { return *dialogs_; }
  platform::ManualClock& clock() { return *clock_; }
  // The audio device, pulled by hand, and the one that takes over when it goes away.
  platform::NullAudioDevice& audio() { return *audio_; }
  platform::NullAudioDevice& audioFallback() { return *audioFallback_; }
  const std::string& home() const { return home_.path(); }
  // Where this App's instance lock and hand-off socket live.
  const std::string& runtimeFolder() const { return runtime_.path(); }

 private:
  void Build();

  TempFolder home_;
  TempFolder runtime_;
  platform::ScriptedDialogs* dialogs_ = nullptr;
  platform::ManualClock* clock_ = nullptr;
  platform::NullAudioDevice* audio_ = nullptr;
  platform::NullAudioDevice* audioFallback_ = nullptr;
  std::unique_ptr<App> app_;
};
