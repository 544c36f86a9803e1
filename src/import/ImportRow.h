// The Songs row of one imported file, as the import run's writer and the import window write
// it. Any thread, on a connection of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/ImportAnalysis.h"

namespace platform {
class SqlDatabase;
}

struct ImportRow {
  // Appends one Songs row for the file at `storePath` named `fileName`, with Ordine its own
  // ID, in one transaction of its own. The new ID; nothing when the table refused the row,
  // with the reason in the database's LastError().
  static std::optional<int64_t> AddImportedRow(platform::SqlDatabase& db, const ImportAnalysis& analysis,
                                               const ImportRowOptions& options, const std::string& storePath,
                                               const std::string& fileName);
  // The same inside a transaction the caller holds.
  static std::optional<int64_t> InsertImportedRow(platform::SqlDatabase& db, const ImportAnalysis& analysis,
                                                  const ImportRowOptions& options, const std::string& storePath,
                                                  const std::string& fileName);
  // The title a row gets: the file name less its last four characters when the analysis
  // found none or the options say so.
  static std::string ImportedTitle(const ImportAnalysis& analysis, const ImportRowOptions& options,
                                   const std::string& fileName);
};
