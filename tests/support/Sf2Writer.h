// A tiny SoundFont made by the test: one short looped sample, one instrument playing it, and
// the presets asked for, each a name at a program and a bank, all playing that instrument.
// Enough for a synthesizer to load it and answer its preset names.
#pragma once

#include <string>
#include <vector>

struct Sf2Preset {
  std::string name;  // at most 19 characters are kept
  int program = 0;
  int bank = 0;
};

// The whole file's bytes.
std::string TinySoundFont(const std::vector<Sf2Preset>& presets);
