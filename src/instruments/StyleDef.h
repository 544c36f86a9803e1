// The built-in drum styles and metronomes that the drum-style panel offers: twelve groups, one
// per style button of the panel (group 0 the metronomes), each preset naming its style file in
// the program's `styles` folder, its meter and its starting tempo.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct StylePreset {
  std::string name;  // some end in a blank, as they are shown
  std::string meter;  // "4/4", "3/8" ...: the number before "/" is the player's beats per bar
  std::string file;   // name inside `styles`
  uint8_t entry = 0;
  int32_t tempo = 0;  // beats per minute at load
  int32_t resolution = 0;
  bool metronome = false;
  bool groupHead = false;
  int16_t extra = 0;
};

class StyleDef {
 public:
  static constexpr int kGroups = 16;
  static constexpr int kEntries = 64;
  static constexpr int kRowSlots = 1025;

  // The row table: the built-in rows, one text of ten comma-separated fields each, in slots
  // from 0; every other slot empty.
  void FillStylePresets();
  // Rebuilds the preset table from the built-in rows.
  void ParseStylePresets();

  const StylePreset& Preset(int group, int entry) const { return presets_[group][entry]; }
  const std::array<std::string, kRowSlots>& Rows() const { return rows_; }

 private:
  std::array<std::string, kRowSlots> rows_;
  std::array<std::array<StylePreset, kEntries>, kGroups> presets_;
};
