// The reverb and echo presets of the audio effects: their names in the effect lists (the
// same in every language) and what each sets. The preset number is the list position + 1.
#pragma once

#include <array>
#include <cstdint>

struct VocalReverbPreset {
  const char* name;
  int32_t timeMs;
};

struct VocalEchoPreset {
  const char* name;
  int32_t leftDelayMs;
  int32_t rightDelayMs;
  int32_t feedbackPercent;
};

inline constexpr std::array<VocalReverbPreset, 8> kReverbPresets = {{
    {"Vocal", 2200}, {"Small reverb", 700}, {"Med. reverb", 1500}, {"Large reverb", 2500},
    {"Concert", 3000}, {"Gate 1", 70}, {"Gate 2", 140}, {"Dubbler", 10},
}};

inline constexpr std::array<VocalEchoPreset, 12> kEchoPresets = {{
    {"Vocal Delay", 500, 500, 25}, {"Stereo Delay", 495, 515, 25}, {"Small echo", 200, 200, 20},
    {"Stereo small echo", 100, 200, 20}, {"Med. small echo", 400, 400, 30}, {"Delay master 1", 333, 333, 50},
    {"Delay master 2", 440, 440, 45}, {"Stereo master Dly", 600, 620, 40}, {"Mono repeat", 600, 600, 0},
    {"Stereo repeat", 600, 620, 0}, {"Dubbling stereo", 30, 30, 40}, {"Dubbler", 30, 45, 40},
}};
