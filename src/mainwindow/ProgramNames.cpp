// Which name a channel label shows for its program and bank. User-interface thread.
#include "mainwindow/ProgramNames.h"

namespace {

const std::string& Entry(const std::array<std::string, ProgramNameTables::kEntries>& table, int32_t program) {
  static const std::string kNone;
  return program >= 0 && static_cast<size_t>(program) < table.size() ? table[static_cast<size_t>(program)] : kNone;
}

std::string ExtraVoice(const ProgramNameTables& names, int32_t program, uint8_t msb, uint8_t lsb) {
  return names.extraVoiceName ? names.extraVoiceName(program, msb, lsb) : std::string("*_empty");
}

}  // namespace

std::string ChannelProgramName(int channel, int32_t program, uint8_t msb, uint8_t lsb, const ProgramNameTables& names) {
  const bool bankZero = msb + lsb == 0;
  if (channel == 10) return bankZero ? Entry(names.kitNames, program) : ExtraVoice(names, program, msb, lsb);
  if (!bankZero && program <= 127) return ExtraVoice(names, program, msb, lsb);
  return Entry(names.instrumentNames, program);
}
