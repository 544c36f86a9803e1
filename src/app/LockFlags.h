// The locked set-up: what loading a song may not change. Restored from the lock files at
// start-up and when the options are applied; read by the song loaders and the display tick.
// User-interface thread.
#pragma once

#include <cstdint>

struct LockFlags {
  bool deviceLock = false;        // the 16 channels keep their output ports
  bool volumeLock = false;        // an audio song's stored volume is not applied
  bool eqLock = false;            // an audio or video song's stored EQ bands are not applied
  bool coverLock = false;         // every MIDI song gets coverPreset; off, the preset returns to 0
  int32_t coverPreset = 0;        // 0..10, the cover preset in the main window's list
  bool autolockKeyboard = false;  // the display tick locks the keyboard after idle ticks
};
