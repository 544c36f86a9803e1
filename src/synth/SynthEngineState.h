// The state of the synthesizer engine for the whole run: the font handles, the last short
// message handed over, and the reverb and chorus preset tables. The synthesizer settings
// themselves (polyphony, volume, the effect parameters and levels) are values of Settings.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// Preset names are fixed 32-character texts, filled with blanks.
inline constexpr size_t kEffectPresetNameLength = 32;

struct ReverbPreset {
  std::string Name;
  int32_t Time = 0, Delay = 0, LowPass = 0, HiPass = 0;
};

struct ChorusPreset {
  std::string Name;
  int32_t Delay = 0, Depth = 0, Rate = 0, FeedBack = 0, ChoRev = 0;
};

struct SynthEngineState {
  // User-interface thread.
  int32_t instrumentFont = 0;  // 0 before the first start
  int32_t drumFont = 0;        // 0 before the first start with the default banks
  // The last start bound a drum bank of its own; without one the instrument SoundFont holds
  // the kits.
  bool drumBankBound = false;
  int32_t vstiHandle = 0;
  std::array<ReverbPreset, 16> reverbPresets{};
  std::array<ChorusPreset, 20> chorusPresets{};

  // The last short message handed to the synthesizer: status, data 1 and data 2 in bits
  // 0-7, 8-15 and 16-23. Written by whichever thread sends; the debug console reads it.
  std::atomic<uint32_t> shortMessage{0};
  // Where that message lives, for the debug console.
  uintptr_t shortMessageAddress = 0;
};
