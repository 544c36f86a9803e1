#include "songdb/LocatorStore.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/Cp1252.h"
#include "platform/SqlDatabase.h"

namespace LocatorStore {
namespace {

using platform::DbValue;

std::optional<int64_t> Number(const DbValue& v) {
  if (const int64_t* whole = std::get_if<int64_t>(&v)) return *whole;
  if (const double* real = std::get_if<double>(&v)) return static_cast<int64_t>(*real);
  if (const std::string* text = std::get_if<std::string>(&v)) {
    int64_t n = 0;
    const char* end = text->data() + text->size();
    if (std::from_chars(text->data(), end, n).ptr == end && !text->empty()) return n;
  }
  return std::nullopt;
}

uint8_t SlotNumber(const DbValue& v) {
  const int64_t n = Number(v).value_or(0);
  return n >= 1 && n <= 10 ? static_cast<uint8_t>(n) : 0;
}

bool HasColumn(platform::SqlDatabase& db, const char* table, const char* column) {
  auto rows = db.Query("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", {std::string(table), std::string(column)});
  return rows && !rows->Eof() && platform::DbInt(rows->Field(0)) > 0;
}

// One value of a locator-picture line: a quoted text or a bare number, up to the next comma.
bool NextValue(std::string_view& line, std::string& value) {
  value.clear();
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (line.empty()) return false;
  if (line.front() == '"') {
    const size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return false;
    value = line.substr(1, close - 1);
    line.remove_prefix(close + 1);
  } else {
    const size_t comma = line.find(',');
    value = line.substr(0, comma);
    line.remove_prefix(comma == std::string_view::npos ? line.size() : comma);
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (!line.empty() && line.front() == ',') line.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<LocatorRow> ReadLocatorRow(const std::string& path, int64_t songId, bool withLocStruct) {
  auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, nullptr);
  if (!db) return std::nullopt;
  if (withLocStruct && !HasColumn(*db, "Locatori", "LocStruct"))
    db->Execute("ALTER TABLE Locatori ADD COLUMN LocStruct TEXT");
  auto rows = db->Query("SELECT * FROM Locatori WHERE ID_Song = ? ORDER BY rowid LIMIT 1", {songId});
  if (!rows || rows->Eof()) return std::nullopt;
  LocatorRow row;
  for (size_t n = 1; n <= 10; ++n) {
    const std::string suffix = std::to_string(n);
    if (auto position = Number(rows->Field("Loc" + suffix)))
      row.position[n] = static_cast<int32_t>(std::clamp<int64_t>(*position, INT32_MIN, INT32_MAX));
    const DbValue& label = rows->Field("Name" + suffix);
    if (!platform::DbIsNull(label)) row.label[n] = platform::DbText(label);
  }
  row.startSlot = SlotNumber(rows->Field("StartLoc"));
  row.endSlot = SlotNumber(rows->Field("EndLoc"));
  if (withLocStruct) row.locStruct = platform::DbText(rows->Field("LocStruct"));
  return row;
}

bool ReadLocatorImages(const std::string& path, std::array<std::string, 12>& media, std::array<std::string, 12>& keys) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string line;
  for (size_t k = 1; k <= 10 && std::getline(file, line); ++k) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view rest(line);
    std::string picture, unused, key;
    if (!NextValue(rest, picture) || !NextValue(rest, unused) || !NextValue(rest, key)) continue;
    int offset = 0;
    const char* end = key.data() + key.size();
    if (key.empty() || std::from_chars(key.data(), end, offset).ptr != end) continue;
    // Paths written on another system keep their backslashes; ours are joined with '/'.
    std::string utf8 = cp1252::DecodeFileText(picture);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    media[k] = utf8;
    keys[k] = std::to_string(offset);
  }
  return true;
}

}  // namespace LocatorStore
