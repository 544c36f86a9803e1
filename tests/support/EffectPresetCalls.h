// The echo and reverb presets the program hands to the audio engine's effect hooks, recorded
// in place of the effects: (kind "echo" or "reverb", player, preset, level, effect exists).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "audio/AudioEngine.h"

struct EffectPresetCalls {
  using Call = std::tuple<std::string, int, int, int, bool>;
  std::vector<Call> calls;

  explicit EffectPresetCalls(AudioHooks& hooks) {
    hooks.ApplyEchoPreset = [this](int16_t player, uint8_t preset, uint8_t level, bool exists) {
      calls.emplace_back("echo", player, preset, level, exists);
    };
    hooks.ApplyReverbPreset = [this](int16_t player, uint8_t preset, uint8_t level, bool exists) {
      calls.emplace_back("reverb", player, preset, level, exists);
    };
  }
};
