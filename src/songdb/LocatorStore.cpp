/*
 * Keeps a song's ten locators, with their labels, start and end slots and a structure text, as one
 * row of the Locatori table, and the locators' pictures and keys in a separate text file of one
 * line per slot. Reading and writing both pick the song's lowest rowid, so a row written here is
 * the one read back. Column names and row values are built by two helpers that must agree in
 * order. Values read from either store are checked or converted before use, since a cell may hold
 * a whole number, a real or text.
 */
#include "songdb/LocatorStore.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/SqlDatabase.h"
#include "platform/ValueLineFile.h"

namespace LocatorStore {
namespace {

using platform::DbValue;

// A real loses its fraction toward zero, so 3.9 gives 3. Text counts only when the whole of it is
// digits with an optional minus: "12" gives 12, while "12 " and "" give nothing.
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

// 0 stands for no slot: null, unreadable text and numbers outside 1 to 10 all end there.
uint8_t SlotNumber(const DbValue& v) {
  const int64_t n = Number(v).value_or(0);
  return n >= 1 && n <= 10 ? static_cast<uint8_t>(n) : 0;
}

// The comparison ignores case because SQLite column names do; an exact match could miss
// "locstruct", and adding the column again would fail.
bool HasColumn(platform::SqlDatabase& db, const char* table, const char* column) {
  auto rows = db.Query("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", {std::string(table), std::string(column)});
  return rows && !rows->Eof() && platform::DbInt(rows->Field(0)) > 0;
}

}  // namespace

// Nothing comes back both when the database does not open and when the song has no row. With
// `withLocStruct`, reading can alter the table.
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
    // An unreadable position keeps the row's default. The clamp comes before the narrowing:
    // 3000000000 becomes 2147483647 rather than wrapping to a negative.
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

namespace {

// The columns of a stored row in the order they are written, and their values.
std::vector<std::string> RowColumns() {
  std::vector<std::string> columns;
  for (int n = 1; n <= 10; ++n) columns.push_back("Loc" + std::to_string(n));
  for (int n = 1; n <= 10; ++n) columns.push_back("Name" + std::to_string(n));
  columns.insert(columns.end(), {"StartLoc", "EndLoc", "LocStruct"});
  return columns;
}

// Follows the order of `RowColumns` exactly, as the SQL pairs the two by position only. Negative
// positions and slots outside 1 to 10 are stored as 0.
std::vector<DbValue> RowValues(const LocatorRow& row) {
  const auto slot = [](uint8_t n) { return int64_t{n >= 1 && n <= 10 ? n : 0}; };
  std::vector<DbValue> values;
  for (size_t n = 1; n <= 10; ++n) values.emplace_back(int64_t{std::max(row.position[n], 0)});
  for (size_t n = 1; n <= 10; ++n) values.emplace_back(row.label[n]);
  values.emplace_back(slot(row.startSlot));
  values.emplace_back(slot(row.endSlot));
  values.emplace_back(row.locStruct);
  return values;
}

// Returns false so that a caller can report and leave in one statement; the message is fetched
// before the caller's transaction goes out of scope.
bool Failed(platform::SqlDatabase& db, std::string* error) {
  if (error) *error = db.LastError();
  return false;
}

}  // namespace

bool WriteLocatorRow(const std::string& path, int64_t songId, const LocatorRow& row, std::string* error) {
  auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, error);
  if (!db) return false;
  platform::SqlDatabase::Transaction transaction(*db);
  if (!transaction.Started()) return Failed(*db, error);
  if (!HasColumn(*db, "Locatori", "LocStruct") && !db->Execute("ALTER TABLE Locatori ADD COLUMN LocStruct TEXT"))
    return Failed(*db, error);
  const std::vector<std::string> columns = RowColumns();
  std::vector<DbValue> values = RowValues(row);
  // The loaders read the song's first row: an older one left without the Songs mark is the
  // one to change, or the new row would never be read.
  const std::optional<DbValue> first =
      db->Scalar("SELECT rowid FROM Locatori WHERE ID_Song = ? ORDER BY rowid LIMIT 1", {songId});
  std::string sql;
  if (first && !platform::DbIsNull(*first)) {
    sql = "UPDATE Locatori SET ";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i] + " = ?";
    sql += " WHERE rowid = ?";
    // The rowid fills the last placeholder, after the 23 column values; in the insert below the
    // song's ID goes first instead.
    values.push_back(*first);
  } else {
    sql = "INSERT INTO Locatori (ID_Song";
    for (const std::string& column : columns) sql += ", " + column;
    sql += ") VALUES (?";
    for (size_t i = 0; i < columns.size(); ++i) sql += ", ?";
    sql += ")";
    values.insert(values.begin(), DbValue{songId});
  }
  if (!db->Execute(sql, values)) return Failed(*db, error);
  // A null mark counts as unset, and a mark that is already nonzero stays as it is.
  if (!db->Execute("UPDATE Songs SET Locators = -1 WHERE ID = ? AND coalesce(Locators, 0) = 0", {songId}))
    return Failed(*db, error);
  if (!transaction.Commit()) return Failed(*db, error);
  return true;
}

bool ReadLocatorImages(const std::string& path, std::array<std::string, 12>& media, std::array<std::string, 12>& keys) {
  std::optional<platform::ValueLineReader> file = platform::ValueLineReader::FromFile(path);
  if (!file) return false;
  // The line number is the slot number, so a skipped line still uses up its slot. Entries of
  // skipped or absent lines keep what the caller had in them.
  for (size_t k = 1; k <= 10 && file->NextLine(); ++k) {
    const std::optional<std::string> picture = file->Value();
    // Values are taken in sequence, so the second must be read to reach the key.
    const std::optional<std::string> unused = file->Value();
    const std::optional<std::string> key = file->Value();
    if (!picture || !unused || !key) continue;
    int offset = 0;
    const char* end = key->data() + key->size();
    if (key->empty() || std::from_chars(key->data(), end, offset).ptr != end) continue;
    // Paths written on another system keep their backslashes; ours are joined with '/'.
    std::string utf8 = cp1252::DecodeFileText(*picture);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    media[k] = utf8;
    // Rewritten from the parsed number, which drops leading zeros: "07" becomes "7".
    keys[k] = std::to_string(offset);
  }
  return true;
}

bool Storable(const std::string& path) {
  bool lossless = true;
  cp1252::FromUtf8(path, &lossless);
  return lossless && path.find('"') == std::string::npos && path.find_first_of("\r\n") == std::string::npos;
}

bool WriteLocatorImages(const std::string& path, const std::array<std::string, 12>& media, const std::array<int, 12>& tones,
                        std::string* error) {
  platform::ValueLineWriter file;
  for (size_t k = 1; k <= 10; ++k) {
    // Checked before anything reaches the disk, so one refused path leaves the existing file
    // untouched.
    if (!Storable(media[k])) {
      if (error) *error = "a path cannot be kept in the file: " + media[k];
      return false;
    }
    file.Text(media[k]).Text("").Number(tones[k]).Number(0).Number(0).EndLine();
  }
  return platform::WriteFileAtomic(path, file.bytes(), error);
}

}  // namespace LocatorStore
