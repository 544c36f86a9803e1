// Tables of a database file of the older format, read whole and only read: the reader over
// libmdb, and rows held in memory for tests. Any thread (one source per thread).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OldDatabase {

// A value as the file gives it, as UTF-8 text; no value for a null.
using Value = std::optional<std::string>;

struct Table {
  std::vector<std::string> columns;  // in the table's column order
  std::vector<std::vector<Value>> rows;

  // The column's position (names compared without regard to case), -1 when there is none.
  int Position(const std::string& name) const;
  // Null when the table has no such column.
  const Value* At(size_t row, int position) const;
  const Value* At(size_t row, const std::string& name) const { return At(row, Position(name)); }
};

class Source {
 public:
  virtual ~Source() = default;
  // The whole table, or nothing with the reason in `error`.
  virtual std::optional<Table> ReadTable(const std::string& name, std::string& error) = 0;
};

// Rows held in memory.
class MemorySource : public Source {
 public:
  std::map<std::string, Table> tables;
  std::optional<Table> ReadTable(const std::string& name, std::string& error) override;
};

// True when the file starts as a file of the older format does (its first page names the
// engine), whatever its name.
bool HasOldHeader(const std::string& path);

// Opens the file at `path` read-only; nothing, with the reason in `error`, when it is not a
// whole file of the older format.
std::unique_ptr<Source> OpenFile(const std::string& path, std::string& error);

}  // namespace OldDatabase
