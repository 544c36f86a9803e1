// Rows that a test writes into an installed program's working song database through bound
// statements, so that a song loaded by its ID reads its settings from a row of its own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/SqlDatabase.h"

class App;

class SongRows {
 public:
  using Columns = std::vector<std::pair<std::string, platform::DbValue>>;

  // The working database of `app`, whose program folders are installed.
  explicit SongRows(App& app);
  ~SongRows();

  platform::SqlDatabase& Db() { return *db_; }
  // A Songs row as the import makes it (every byte-coded column unset), with `columns` set
  // over it; its ID.
  int32_t Add(const Columns& columns);
  // A Songs row holding nothing but its ID.
  int32_t AddEmpty();
  void AddLocator(int32_t songId, const Columns& columns);

  static platform::DbBytes Unset(size_t width) { return {std::string(width, '\xFF')}; }
  // `width` unset bytes with `codes` from position `at` (0-based).
  static platform::DbBytes Coded(size_t width, size_t at, std::initializer_list<int> codes);

 private:
  int32_t Insert(const Columns& columns);
  std::unique_ptr<platform::SqlDatabase> db_;
};
