// Run-wide flags and the user-interface language, one record for the whole run.
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>

// Flags are -1 when set and 0 when clear; all start clear.
struct StartupFlags {
  std::string LanguageCode;        // "IT", "EN", "DE", "FR" or "ES"
  int16_t SafeMode = 0;
  int16_t SkipExitConfirmation = 0;
  int16_t MainWindowLoaded = 0;    // the main window exists and receives hand-offs
  int16_t StyledMenusActive = 0;
  // The options window presses its first page button at its first activation in the run only.
  int16_t OptionsActivatedOnce = 0;
};

// What this build offers beyond the basics (-1 on). The start-up leaves all three off; the
// options window and the audio set-up read them.
struct FeatureSwitches {
  int16_t MidiInput = 0;        // the MIDI input list of the options
  int16_t Asio = 0;             // the low-latency driver switch
  int16_t SynthControls = 0;    // the synthesizer's controls
};
