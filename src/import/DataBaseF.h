// The import of files into table Songs: the row one analysed file becomes.
// User-interface thread (the thread that owns the database connection).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/ImportAnalysis.h"

namespace platform {
class SqlDatabase;
}

// What a run puts into every row besides the analysis.
struct ImportRowOptions {
  int16_t targetList = 1;
  bool nameAsTitle = false;
  std::string mutedChannels;  // as 1,5,10; stored for MIDI songs only
};

class DataBaseF {
 public:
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
