// The record table of lxopt.ini: key, type, member and factory default of each of the 286
// lines, in file order. Any thread; constant.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

struct Settings;

enum class SettingType { Long, Integer, Byte, Boolean, Single, String };

using FieldRef = std::variant<int32_t*, int16_t*, uint8_t*, bool*, float*, std::string*>;

struct Default {
  enum class Kind { Number, Text, ProgramFolder } kind = Kind::Number;
  double number = 0;
  const char* text = "";
  static constexpr Default Number(double v) { return {Kind::Number, v, ""}; }
  static constexpr Default Text(const char* t) { return {Kind::Text, 0, t}; }
  static constexpr Default ProgramFolder() { return {Kind::ProgramFolder, 0, ""}; }
};

struct SettingRecord {
  const char* key;
  SettingType type;
  FieldRef (*field)(Settings&);
  Default def;
};

inline constexpr int kSettingRecordCount = 286;

// Record n of the file (1-based) is element n - 1.
const std::array<SettingRecord, kSettingRecordCount>& SettingRecords();
