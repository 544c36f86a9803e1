// The run state of a cross-fade or fade-out between two songs, and the per-channel level scales
// the tick multiplies note velocities by. The curves and the mixing time are the settings "MixI",
// "MixO" and "FadeOutTime" (Settings), read at each step, so an edit acts on a running fade.
// Written by the fade steps and the loaders on the user-interface thread; the tick reads the
// scales and `MixingActive`, so those are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "sequencer/SequencerState.h"

struct CrossfadeState {
  // Time left of the running cross-fade or fade-out, ms; the full mixing time when none runs.
  double MixRemainingMs = 3000;
  // 1 MIDI to MIDI, 2 MIDI to audio, 3 audio to audio, 4 audio to MIDI; 0 before the first.
  // Kept when a cross-fade ends.
  uint8_t MixCase = 0;
  // A cross-fade runs, from its start to the end of the settle pause after its end step.
  SharedFlag MixingActive;
  bool ManualMixActive = false;  // the running cross-fade is stepped by hand
  bool MixFinishing = false;     // the end step ran; the settle pause runs
  bool FadingOut = false;        // a fade-out runs
  // When the settle pause ends, on the App clock; 0 while none runs.
  double SettleUntilMs = 0;
  // The component volume the active deck had when the fade-out began (-1: none kept), given
  // back when the fade ends in a stop or is cancelled, so the same song plays audibly again.
  float FadeDeckVolume = -1;
  // channel 1..16 at [channel - 1]; 1.0 plays notes as the song has them
  std::array<std::atomic<double>, 16> ChannelFadeScale{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
