// Songs written straight into a working database for the grid's tests and benchmarks.
#pragma once

#include <string>
#include <vector>

#include "platform/SqlDatabase.h"

struct SongRowFields {
  int64_t id = 0;
  int64_t list = 1;
  std::string title;
  std::string interpreter;
  std::string author;
  std::string file;
  std::string type = "KAR";
  std::string karaoke = "Y";
  int64_t ordine = 0;
};

// One transaction; false on the first failure.
inline bool InsertSongs(platform::SqlDatabase& db, const std::vector<SongRowFields>& songs) {
  platform::SqlDatabase::Transaction transaction(db);
  for (const SongRowFields& s : songs) {
    if (!db.Execute("INSERT INTO Songs (ID, Songlist, Title, Interpreter, Author, File, Type, Karaoke, Ordine) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {s.id, s.list, s.title, s.interpreter, s.author, s.file, s.type, s.karaoke, s.ordine}))
      return false;
  }
  return transaction.Commit();
}
