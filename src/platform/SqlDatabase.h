// A small layer over SQLite 3 for the song database: a connection, statements whose values
// are always bound (never pasted into the text), record sets read whole, transactions and
// compaction into a new file. One connection belongs to one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Bytes stored as they are: columns of byte codes 0 to 255 keep every byte.
struct DbBytes {
  std::string bytes;
  bool operator==(const DbBytes&) const = default;
};

// Null, a whole number, a number, UTF-8 text or bytes.
using DbValue = std::variant<std::monostate, int64_t, double, std::string, DbBytes>;

// IDs as one JSON array text ("[12,15]"), bound as one value where a query reads them with
// json_each(?), so no list of IDs is ever pasted into a statement.
std::string JsonIdArray(const int64_t* ids, size_t count);
inline std::string JsonIdArray(const std::vector<int64_t>& ids) { return JsonIdArray(ids.data(), ids.size()); }

// The value as text (bytes as they are, numbers in decimal, null empty).
std::string DbText(const DbValue& v);
// The value as a whole number (text read as a number, null 0).
int64_t DbInt(const DbValue& v);
double DbReal(const DbValue& v);
bool DbIsNull(const DbValue& v);

// The rows of a query, read whole, with a current row.
class RecordSet {
 public:
  RecordSet() = default;
  RecordSet(std::vector<std::string> names, std::vector<std::vector<DbValue>> rows);

  int FieldCount() const { return static_cast<int>(names_.size()); }
  const std::string& FieldName(int index) const { return names_[static_cast<size_t>(index)]; }
  // The column of that name, without regard to case; -1 when there is none.
  int FieldIndex(const std::string& name) const;

  int64_t RecordCount() const { return static_cast<int64_t>(rows_.size()); }
  bool Eof() const { return position_ >= rows_.size(); }
  void MoveFirst() { position_ = 0; }
  void MoveNext() {
    if (position_ < rows_.size()) ++position_;
  }
  void MoveLast() { position_ = rows_.empty() ? 0 : rows_.size() - 1; }

  // The current row's field; null past the end or for a column that does not exist.
  const DbValue& Field(int index) const;
  const DbValue& Field(const std::string& name) const { return Field(FieldIndex(name)); }
  const std::vector<std::vector<DbValue>>& Rows() const { return rows_; }

 private:
  std::vector<std::string> names_;
  std::vector<std::vector<DbValue>> rows_;
  size_t position_ = 0;
};

class SqlDatabase;

// A prepared statement stepped row by row, for reads too large to hold whole.
class SqlStatement {
 public:
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // True while a row is there to read; false at the end or on an error, which Failed() then
  // tells apart, with its reason in the database's LastError().
  bool Step();
  bool Failed() const { return failed_; }
  // Starts the statement again with new values bound to its ? places, so that a write repeated
  // for many rows is prepared once; false on a failure, whose reason LastError() gives.
  bool Rebind(const std::vector<DbValue>& values);
  int ColumnCount() const;
  std::string ColumnName(int index) const;
  DbValue Column(int index) const;
  // A text or byte column's bytes without a copy, valid until the next Step(); nothing for a
  // null or a number, which Column() reads. A fill of the whole table reads every cell this way.
  std::optional<std::string_view> ColumnBytes(int index) const;

 private:
  friend class SqlDatabase;
  SqlStatement(SqlDatabase& db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  SqlDatabase& db_;
  sqlite3_stmt* statement_;
  bool failed_ = false;
};

class SqlDatabase {
 public:
  enum class Mode { Existing, Create };

  // Opens the file at `path`: an existing one (read-only when it cannot be written), or with
  // Create a new or existing one. Null with the reason in `error` when it cannot be opened or
  // is no database. Text columns compare without case (collation NOCASE, every letter
  // folded), contains_folded(text, part) finds a part written without blanks in a text
  // whatever its blanks and letter case, contains_nocase(text, part) a part as written in
  // any letter case, and contains_pattern(text, pattern) a part that matches a wildcard
  // pattern (platform/SqlPattern.h; a pattern that is not well formed fails the statement).
  static std::unique_ptr<SqlDatabase> Open(const std::string& path, Mode mode, std::string* error);
  ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  const std::string& Path() const { return path_; }
  bool ReadOnly() const;

  // Runs one statement with its values bound to its ? places, in order; false on a failure,
  // whose reason LastError() gives.
  bool Execute(const std::string& sql, const std::vector<DbValue>& values = {});
  // Runs a query and reads its rows whole; nothing on a failure.
  std::optional<RecordSet> Query(const std::string& sql, const std::vector<DbValue>& values = {});
  // A statement to step through; null on a failure.
  std::unique_ptr<SqlStatement> Prepare(const std::string& sql, const std::vector<DbValue>& values = {});
  // The single value of a query's first row; nothing when there is no row or on a failure.
  std::optional<DbValue> Scalar(const std::string& sql, const std::vector<DbValue>& values = {});
  int64_t LastInsertId() const;
  // Rows changed by the last write.
  int64_t Changes() const;
  const std::string& LastError() const { return error_; }

  // Writes a compacted copy of the database to `target`, which must not exist yet.
  bool CompactInto(const std::string& target);

  // Everything between its start and Commit() happens whole or not at all: without Commit()
  // its end rolls back.
  class Transaction {
   public:
    explicit Transaction(SqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // False when the transaction did not start.
    bool Started() const { return started_; }
    bool Commit();

   private:
    SqlDatabase& db_;
    bool started_ = false;
    bool done_ = false;
  };

 private:
  SqlDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  sqlite3_stmt* PrepareBound(const std::string& sql, const std::vector<DbValue>& values);
  bool BindAll(sqlite3_stmt* s, const std::vector<DbValue>& values);
  void TakeError();
  friend class SqlStatement;

  sqlite3* db_;
  std::string path_;
  std::string error_;
};

}  // namespace platform
