// The local catalogue database. Any thread; one connection per call.
#include <filesystem>

#include "online/catalogue/CatalogueStore.h"
#include "platform/SqlDatabase.h"

namespace {

constexpr size_t kUrlCharacters = 255;

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

bool WriteRows(platform::SqlDatabase& db, const CatalogueRows& rows, std::string* error) {
  if (!db.Execute("CREATE TABLE IF NOT EXISTS cSongs (idArtist INTEGER, nameArtist TEXT, rankArtist INTEGER, "
                  "urlArtist TEXT, idSong INTEGER, titleSong TEXT, rankSong INTEGER, urlSong TEXT, FORMAT TEXT)"))
    return Fail(error, db.LastError());
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started() || !db.Execute("DELETE FROM cSongs")) return Fail(error, db.LastError());
  auto insert = db.Prepare(
      "INSERT INTO cSongs (idArtist, nameArtist, rankArtist, urlArtist, idSong, titleSong, rankSong, urlSong, FORMAT) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  if (!insert) return Fail(error, db.LastError());
  for (const CatalogueSong& r : rows) {
    if (!insert->Rebind({int64_t{r.idArtist}, r.nameArtist, int64_t{r.rankArtist},
                         FirstCharacters(r.urlArtist, kUrlCharacters), int64_t{r.idSong}, r.titleSong,
                         int64_t{r.rankSong}, FirstCharacters(r.urlSong, kUrlCharacters), r.FORMAT}))
      return Fail(error, db.LastError());
    insert->Step();
    if (insert->Failed()) return Fail(error, db.LastError());
  }
  insert.reset();
  if (!transaction.Commit()) return Fail(error, db.LastError());
  return true;
}

// The file is compacted into its temporary copy, which then replaces it by a rename of a
// second copy, so the temporary file stays as the refresh always left it.
bool Compact(const std::string& path, const std::string& compactPath, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove(compactPath, ec);
  {
    std::string reason;
    auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &reason);
    if (!db) return Fail(error, reason);
    if (!db->CompactInto(compactPath)) return Fail(error, db->LastError());
  }
  const std::string next = path + ".next";
  fs::copy_file(compactPath, next, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(next, path, ec);
  if (ec) {
    fs::remove(next, ec);
    return Fail(error, "cannot replace " + path);
  }
  return true;
}

}  // namespace

bool ReplaceCatalogueSongs(const std::string& path, const std::string& compactPath, const CatalogueRows& rows,
                           std::string* error) {
  {
    std::string reason;
    auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Create, &reason);
    if (!db) return Fail(error, reason);
    if (!WriteRows(*db, rows, error)) return false;
  }
  return Compact(path, compactPath, error);
}
