/*
 * Keeps one database connection and the rows last read through it. Refresh() obtains the
 * connection from Database(), which opens the file on first need and reuses it afterwards. A new
 * record source therefore shows only after the next Refresh().
 */
#include "platform/DataControl.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

bool IsTableName(const std::string& source) {
  return !source.empty() && std::all_of(source.begin(), source.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

void DataControl::SetDatabaseName(const std::string& path) {
  if (path != name_) Close();
  name_ = path;
}

SqlDatabase* DataControl::Database() {
  if (!db_ && !name_.empty()) db_ = SqlDatabase::Open(name_, SqlDatabase::Mode::Existing, &error_);
  return db_.get();
}

bool DataControl::Refresh() {
  // Emptied first, so that no failing return below leaves old rows behind.
  recordset_ = RecordSet();
  SqlDatabase* db = Database();
  if (!db) return false;
  // With no source set, opening the file is success enough.
  if (source_.empty()) return true;
  // A table name is quoted as an identifier; it can only be one of ours, never outside text.
  const std::string sql = IsTableName(source_) ? "SELECT * FROM \"" + source_ + "\"" : source_;
  std::optional<RecordSet> rows = db->Query(sql);
  if (!rows) {
    error_ = db->LastError();
    return false;
  }
  recordset_ = std::move(*rows);
  return true;
}

void DataControl::Close() {
  recordset_ = RecordSet();
  db_.reset();
}

}  // namespace platform
