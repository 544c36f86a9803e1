// The names a channel label shows for a program and bank: the instrument and drum-kit name
// tables (24-character names, trailing blanks kept; 0..127 the General MIDI programs, 127 + n
// user sound or kit n) and the extra voices found by program and bank. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct ProgramNameTables {
  static constexpr size_t kEntries = 258;
  std::array<std::string, kEntries> instrumentNames{};
  std::array<std::string, kEntries> kitNames{};
  // The first extra voice with exactly this program, MSB and LSB, else "*_empty".
  std::function<std::string(int32_t program, uint8_t msb, uint8_t lsb)> extraVoiceName;
};

// Pads or cuts a name to the tables' fixed 24 characters.
std::string FixedName(const std::string& name);

// The General MIDI instrument names (0..127, "* UNKNOWN" at 256, blanks at 257) and the kit
// names: the GM kits, or with `alternateKits` the larger kit set, "* UNKNOWN KIT" elsewhere
// in 0..127. User sounds and kits above 127 are left as they are.
void FillGeneralMidiNames(ProgramNameTables& names, bool alternateKits);

// Channel 10 shows its kit name at bank 0 and the extra voice otherwise; the other channels
// show the extra voice under a bank select for a General MIDI program, else the instrument
// name (user sounds lie above 127).
std::string ChannelProgramName(int channel, int32_t program, uint8_t msb, uint8_t lsb, const ProgramNameTables& names);
