// The local catalogue database. Any thread; one connection per call.
#include <climits>
#include <filesystem>
#include <iterator>

#include "online/catalogue/CatalogueStore.h"
#include "platform/SqlDatabase.h"

namespace {

// Counted in characters by FirstCharacters, not in bytes, so a cut never splits a UTF-8 sequence.
constexpr size_t kUrlCharacters = 255;

// Gives false so that a caller can store the reason and leave in one statement; `error` may be
// null.
bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

// The table is made before the transaction begins; emptying and filling it happen inside. Each
// early return after that point leaves without Commit, and keeping the old rows depends on the
// transaction object ending that way.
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
  // One prepared statement serves all rows, bound afresh for each. The order of the values must
  // follow the column list of the INSERT.
  for (const CatalogueSong& r : rows) {
    if (!insert->Rebind({int64_t{r.idArtist}, r.nameArtist, int64_t{r.rankArtist},
                         FirstCharacters(r.urlArtist, kUrlCharacters), int64_t{r.idSong}, r.titleSong,
                         int64_t{r.rankSong}, FirstCharacters(r.urlSong, kUrlCharacters), r.FORMAT}))
      return Fail(error, db.LastError());
    // An INSERT gives no row, so Step's result says nothing here; Failed tells whether it worked.
    insert->Step();
    if (insert->Failed()) return Fail(error, db.LastError());
  }
  // The statement is let go before the commit, so none is still open on the connection then.
  insert.reset();
  if (!transaction.Commit()) return Fail(error, db.LastError());
  return true;
}

// The file is compacted into its temporary copy, which then replaces it by a rename of a
// second copy, so the temporary file stays as the refresh always left it.
bool Compact(const std::string& path, const std::string& compactPath, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The last successful run left its copy here. The result is not looked at: no file is the normal
  // case on a first run, and copy_file below sets `ec` anew.
  fs::remove(compactPath, ec);
  {
    std::string reason;
    // The connection lives in this block only, so it is closed before another file takes the place
    // of `path`.
    auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &reason);
    if (!db) return Fail(error, reason);
    if (!db->CompactInto(compactPath)) return Fail(error, db->LastError());
  }
  // The second copy lies in the same folder, so the rename stays within one directory and `path`
  // goes from the old file to the whole new one. Copying straight onto it could leave it half
  // written.
  const std::string next = path + ".next";
  fs::copy_file(compactPath, next, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(next, path, ec);
  if (ec) {
    // This overwrites `ec`, which has already been tested; the outcome of the removal does not
    // change the result.
    fs::remove(next, ec);
    return Fail(error, "cannot replace " + path);
  }
  return true;
}

}  // namespace

// Builds the statement without touching the database, for FillCatalogueGrid to run. What the user
// typed goes into `values` and is bound to the "?" places in order. An artist id comes before the
// filter texts, which are then ignored.
CatalogueSelection CatalogueStore::QueryCatalogue(const std::string& title, const std::string& artist,
                                                  const CatalogueOrder& order, const std::string& artistId) {
  // Indexed by CatalogueOrder::Column, so both lists must keep the same order.
  static constexpr const char* kOrderColumns[] = {"idSong", "titleSong", "nameArtist", "rankSong", "rankArtist"};
  CatalogueSelection s{"SELECT idArtist, nameArtist, rankArtist, urlArtist, idSong, titleSong, rankSong, urlSong, "
                       "FORMAT FROM cSongs",
                       {}};
  if (!artistId.empty()) {
    // The id is bound as text; the cast makes the comparison one of integers.
    s.sql += " WHERE idArtist = CAST(? AS INTEGER)";
    s.values = {artistId};
  } else if (!title.empty() && !artist.empty()) {
    std::string bare = artist;
    std::erase(bare, '\'');
    s.sql += " WHERE contains_pattern(titleSong, ?) AND contains_pattern(nameArtist, ?)";
    s.values = {title, bare};
  } else if (!title.empty()) {
    s.sql += " WHERE contains_pattern(titleSong, ?)";
    s.values = {title};
  } else if (!artist.empty()) {
    s.sql += " WHERE contains_pattern(nameArtist, ?)";
    s.values = {artist};
  }
  // Only a column of the fixed list ever reaches the statement's text.
  if (order.set && order.column < std::size(kOrderColumns))
    s.sql += std::string(" ORDER BY ") + kOrderColumns[order.column] +
             (order.column == CatalogueOrder::titleSong || order.column == CatalogueOrder::nameArtist ? " COLLATE NOCASE" : "") +
             (order.descending ? " DESC" : " ASC") + ", rowid";
  else s.sql += " ORDER BY rowid";
  // Title "love" without an artist, ordered by title descending, ends in "WHERE
  // contains_pattern(titleSong, ?) ORDER BY titleSong COLLATE NOCASE DESC, rowid". The rowid puts
  // songs with equal keys in the order they were inserted, which is the catalogue file's.
  return s;
}

bool CatalogueStore::FillCatalogueGrid(const CatalogueSelection& selection) {
  // A connection for each refill: nothing stays open between them.
  auto db = platform::SqlDatabase::Open(DatabasePath(), platform::SqlDatabase::Mode::Existing, nullptr);
  if (!db) return false;
  std::vector<platform::DbValue> values(selection.values.begin(), selection.values.end());
  auto statement = db->Prepare(selection.sql, values);
  if (!statement) return false;
  // Rows gather in a local list, so a failure on the way leaves rows_ untouched.
  CatalogueRows rows;
  // A value that is missing or out of range leaves its field as a new row has it.
  const auto number = [&](int column, int32_t& into) {
    const platform::DbValue v = statement->Column(column);
    // A NULL or a text gives no int64_t here, so the field keeps its 0.
    if (const auto* n = std::get_if<int64_t>(&v); n && *n >= INT32_MIN && *n <= INT32_MAX) into = int32_t(*n);
  };
  const auto text = [&](int column, std::string& into) {
    if (auto bytes = statement->ColumnBytes(column)) into = std::string(*bytes);
  };
  while (statement->Step()) {
    // The column numbers below follow the SELECT list in QueryCatalogue; a change to one needs the
    // same change in the other.
    CatalogueSong& r = rows.emplace_back();
    number(0, r.idArtist);
    text(1, r.nameArtist);
    number(2, r.rankArtist);
    text(3, r.urlArtist);
    number(4, r.idSong);
    text(5, r.titleSong);
    number(6, r.rankSong);
    text(7, r.urlSong);
    text(8, r.FORMAT);
  }
  // Step gives false at the end of the rows and on an error alike; only Failed tells them apart.
  if (statement->Failed()) return false;
  rows_ = std::move(rows);
  return true;
}

bool ReplaceCatalogueSongs(const std::string& path, const std::string& compactPath, const CatalogueRows& rows,
                           std::string* error) {
  {
    // The block ends the writing connection before Compact opens its own on the same file.
    // Compacting starts only after the new rows are committed.
    std::string reason;
    auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Create, &reason);
    if (!db) return Fail(error, reason);
    if (!WriteRows(*db, rows, error)) return false;
  }
  return Compact(path, compactPath, error);
}
