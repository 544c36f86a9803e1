// Writes a small database file of the older (Jet 4, 4096-byte pages) format for the reader's
// tests: the header page, the page usage maps, the system catalog and the given tables, with
// no indexes and no long values. Texts are stored as UTF-16.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace oldformat {

enum class ColumnType { Text, LongInteger };

struct Column {
  std::string name;
  ColumnType type = ColumnType::Text;
};

struct Table {
  std::string name;
  std::vector<Column> columns;
  // UTF-8 texts; a long integer's value as decimal digits; nothing for a null.
  std::vector<std::vector<std::optional<std::string>>> rows;
};

// The file's bytes. The rows of one table may fill several data pages; a single row must fit
// in one.
std::string FileBytes(const std::vector<Table>& tables);

// Where the fields the reader trusts sit in FileBytes's output: page 2 is the catalog's
// table definition, each user table's definition follows its catalog entry's order.
inline constexpr size_t kPageSize = 4096;
inline constexpr size_t kCatalogPage = 2;
inline constexpr size_t kTdefNumRows = 16;
inline constexpr size_t kTdefNumVarCols = 43;
inline constexpr size_t kTdefNumCols = 45;
inline constexpr size_t kTdefUsageMap = 55;
inline constexpr size_t kDataRowCount = 12;

}  // namespace oldformat
