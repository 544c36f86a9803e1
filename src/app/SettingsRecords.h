// The record table of lxopt.ini: key, type, member and factory default of each of the 286
// lines, in file order. Any thread; constant.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

// The first record of that key, or null. Keys are labels: "txtf" names two records (the text
// colour first), which record n reaches.
const SettingRecord* SettingRecordByKey(std::string_view key);
// A numeric record's value as a number, a Boolean as -1 (true) or 0; a text record gives 0.
double SettingNumber(const FieldRef& field);
// Stores a number in a numeric record, a Boolean as true for anything but 0. False, and the
// record unchanged, when the number does not fit the record's type (a whole-number record
// takes only whole numbers in its range; a text record takes none).
bool SetSettingNumber(const FieldRef& field, double value);
