// A song database file as a whole: whether a file is one this program can work on, and the
// one way a whole file (the working file, the backup, a saved copy) is replaced by another.
// User-interface thread.
#pragma once

#include <string>

namespace platform {
class SqlDatabase;
}

namespace SongDatabase {

// Attaches the file at `path` to `db` read-only under the name `schema` (a name of ours, never
// outside text); false with the reason in db.LastError(). A file that does not exist is not
// made.
bool AttachReadOnly(platform::SqlDatabase& db, const std::string& path, const char* schema);

// Why the database attached as `schema` is not a song database: damaged, or without a table
// or a column the program reads (LocStruct of Locatori may be missing: the locator reader adds
// it). Empty when it is one.
std::string WhyNotASongDatabase(platform::SqlDatabase& db, const char* schema);

// Replaces the file at `target` by a compacted copy of the song database at `source`, which
// may be `target` itself. The source is read read-only and checked, the copy is built beside
// the target, checked, flushed to disk and renamed over it, so `target` is either as it was
// or the whole checked copy. False with the reason in `error`; nothing is then left beside
// the target.
bool ReplaceWithCopy(const std::string& source, const std::string& target, std::string* error);

}  // namespace SongDatabase
