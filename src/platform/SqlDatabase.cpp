/*
 * Runs SQL on one SQLite connection and hands the results back as plain values. PrepareBound
 * compiles a text and BindAll fills its parameters; Execute, Query and Scalar finalize that
 * statement before they return, while Prepare passes it to an SqlStatement that the caller steps.
 * Failures come back as false, null or an empty optional, with the reason copied into the
 * database's one error text, which a later failure overwrites. Open also registers the collation
 * and the search functions, so SQL that relies on them needs a connection made here.
 */
#include "platform/SqlDatabase.h"

#include <sqlite3.h>

#include <QString>

#include "platform/SqlPattern.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

constexpr int kBusyTimeoutMs = 2000;
// 256 * 1,048,576 = 268,435,456 bytes. SQLite maps at most this much of the file and reads what
// lies beyond it in the usual way.
constexpr int64_t kMappedBytes = 256ll << 20;

// Compares byte by byte, for column names. The casts matter: tolower is undefined for a negative
// char.
bool SameWithoutCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// SQLite's own NOCASE folds only A to Z; ours folds every letter, so "É" and "é" are one.
// ASCII runs are compared byte by byte; the rest from the first other byte, which starts a
// character in both texts, by Unicode case folding.
int CompareWithoutCase(void*, int lengthA, const void* a, int lengthB, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  // Sorting a whole table calls this millions of times: the ASCII fold is inline, and the same
  // whatever locale the process runs in, as an order stored in an index must be.
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
  int i = 0;
  for (; i < lengthA && i < lengthB; ++i) {
    // The OR has its high bit set when either byte is outside ASCII, so one test covers both
    // texts.
    if ((x[i] | y[i]) >= 0x80) break;
    if (x[i] == y[i]) continue;
    const int cx = fold(x[i]);
    const int cy = fold(y[i]);
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  // One text is a prefix of the other, or they are equal: the shorter sorts first. "abc" against
  // "ABCD" stops at i = 3 and gives 0 - 1 = -1.
  if (i == lengthA || i == lengthB) return (lengthA - i > 0) - (lengthB - i > 0);
  const QString restA = QString::fromUtf8(reinterpret_cast<const char*>(x + i), lengthA - i);
  const QString restB = QString::fromUtf8(reinterpret_cast<const char*>(y + i), lengthB - i);
  const int order = restA.compare(restB, Qt::CaseInsensitive);
  return (order > 0) - (order < 0);
}

// contains_folded(text, part): 1 when `text` with its blanks taken out holds `part` (given
// without blanks) in any letter case; an empty part is held by any text that is not empty.
// contains_nocase(text, part): 1 when `text` holds `part` as written, in any letter case; an
// empty part is held by any text. Every letter folds, not only A to Z as LIKE does. ASCII is
// folded byte by byte, as a search over a whole table calls these for every row.
template <bool kWithoutBlanks>
void Contains(sqlite3_context* context, int, sqlite3_value** args) {
  // The text is asked for before its length, since fetching it may convert the value and so change
  // the byte count.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  const auto* part = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
  const int textBytes = sqlite3_value_bytes(args[0]);
  const int partBytes = sqlite3_value_bytes(args[1]);
  // NULL on either side finds nothing, even when the part is empty.
  if (!text || !part) {
    sqlite3_result_int(context, 0);
    return;
  }
  // Kept between calls so that its capacity is reused from row to row; it must be cleared first.
  thread_local std::string folded;
  folded.clear();
  bool ascii = true;
  for (int i = 0; i < textBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Only the space character is dropped; tabs and other white space stay. With blanks out, "Ab
    // C" becomes "abc", which holds the part "BC" once that is folded too.
    if (kWithoutBlanks && c == ' ') continue;
    ascii = ascii && c < 0x80;
    folded += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  // One byte outside ASCII in either text rules out the byte search: a letter beyond ASCII can
  // fold to one inside it, as the Kelvin sign does to "k".
  for (int i = 0; i < partBytes; ++i) ascii = ascii && static_cast<unsigned char>(part[i]) < 0x80;
  if (partBytes == 0) {
    sqlite3_result_int(context, kWithoutBlanks && folded.empty() ? 0 : 1);
    return;
  }
  if (ascii) {
    std::string needle(part, size_t(partBytes));
    for (char& c : needle) c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    sqlite3_result_int(context, folded.find(needle) != std::string::npos ? 1 : 0);
    return;
  }
  // Lowering A to Z above left the multi-byte characters whole, because their bytes are all 0x80
  // or higher.
  const QString haystack = QString::fromUtf8(folded);
  sqlite3_result_int(context, haystack.contains(QString::fromUtf8(part, partBytes), Qt::CaseInsensitive) ? 1 : 0);
}

// contains_pattern(text, pattern): 1 when some part of `text` matches the wildcard pattern
// (platform/SqlPattern.h); a pattern that is not well formed fails the statement. The pattern
// is compiled once per statement.
void ContainsPattern(sqlite3_context* context, int, sqlite3_value** args) {
  const auto view = [](sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(text ? text : "", text ? size_t(sqlite3_value_bytes(v)) : 0);
  };
  // A missing value holds nothing, not even an empty part.
  const bool missing = sqlite3_value_type(args[0]) == SQLITE_NULL;
  // Present from the second row on while SQLite keeps it, which it does only for an argument that
  // is constant in the statement. The pattern argument is then not looked at again.
  if (const auto* kept = static_cast<const WildcardPattern*>(sqlite3_get_auxdata(context, 1))) {
    if (missing) {
      sqlite3_result_int(context, 0);
      return;
    }
    sqlite3_result_int(context, kept->FoundIn(view(args[0])) ? 1 : 0);
    return;
  }
  // Compiled even when the text is NULL, so a malformed pattern fails the statement on the first
  // row, whatever that row holds.
  auto compiled = WildcardPattern::Compile(view(args[1]));
  if (!compiled) {
    sqlite3_result_error(context, "not a valid pattern", -1);
    return;
  }
  auto* pattern = new WildcardPattern(std::move(*compiled));
  // The match is made before the pattern is handed over: SQLite may call the deleter at once,
  // after which `pattern` must not be touched.
  sqlite3_result_int(context, !missing && pattern->FoundIn(view(args[0])) ? 1 : 0);
  // SQLite owns it from here, for the later rows of the statement.
  sqlite3_set_auxdata(context, 1, pattern, [](void* p) { delete static_cast<WildcardPattern*>(p); });
}

// One lasting null, so that Field can return a reference even where there is no cell.
const DbValue& NullValue() {
  static const DbValue null;
  return null;
}

// Copies the cell by its stored type, so the result outlives the next step. The type is read first
// because a conversion could change it.
DbValue ColumnValue(sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT:
      return sqlite3_column_double(s, i);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, i)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(s, i));
      const auto size = static_cast<size_t>(sqlite3_column_bytes(s, i));
      // SQLite gives a null pointer for a blob of length zero; that becomes empty bytes, still
      // distinct from NULL.
      return DbBytes{data ? std::string(data, size) : std::string()};
    }
    default:
      return DbValue{};
  }
}

}  // namespace

// Builds the ids into one JSON text: 4, 7, 9 give "[4,7,9]", and a count of 0 gives "[]" without
// reading `ids`.
std::string JsonIdArray(const int64_t* ids, size_t count) {
  std::string json = "[";
  for (size_t i = 0; i < count; ++i) {
    if (i) json += ',';
    json += std::to_string(ids[i]);
  }
  return json + "]";
}

std::string DbText(const DbValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* b = std::get_if<DbBytes>(&v)) return b->bytes;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    std::string text = std::to_string(*d);
    // to_string writes six decimals, so the trailing zeros go first, then a bare point: 2.5 is
    // "2.500000" and ends as "2.5"; 100 is "100.000000", then "100.", then "100". The point keeps
    // the zeros of 100 from being trimmed.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }
  return {};
}

// A real loses its fraction toward zero (2.9 gives 2, -2.9 gives -2). Text counts as far as it
// starts with a number: "12abc" gives 12, "abc" gives 0. Null gives 0.
int64_t DbInt(const DbValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  const std::string text = DbText(v);
  return text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10);
}

double DbReal(const DbValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  const std::string text = DbText(v);
  return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
}

bool DbIsNull(const DbValue& v) { return std::holds_alternative<std::monostate>(v); }

// ---- RecordSet ----

RecordSet::RecordSet(std::vector<std::string> names, std::vector<std::vector<DbValue>> rows)
    : names_(std::move(names)), rows_(std::move(rows)) {}

// The first match wins when two columns share a name. The -1 for an unknown name may go straight
// to Field, which answers it with null.
int RecordSet::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (SameWithoutCase(names_[i], name)) return static_cast<int>(i);
  return -1;
}

const DbValue& RecordSet::Field(int index) const {
  if (position_ >= rows_.size() || index < 0 || static_cast<size_t>(index) >= names_.size()) return NullValue();
  return rows_[position_][static_cast<size_t>(index)];
}

// ---- SqlStatement ----

SqlStatement::~SqlStatement() { sqlite3_finalize(statement_); }

// False means either the end of the rows or a failure; failed_ tells the two apart.
bool SqlStatement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    failed_ = true;
    db_.TakeError();
  }
  return false;
}

bool SqlStatement::Rebind(const std::vector<DbValue>& values) {
  // SQLite refuses new bindings on a statement that is still stepping, so the reset comes first.
  // Clearing then makes a parameter without a new value NULL rather than keeping its last one.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  failed_ = false;
  return db_.BindAll(statement_, values);
}

int SqlStatement::ColumnCount() const { return sqlite3_column_count(statement_); }

std::string SqlStatement::ColumnName(int index) const {
  const char* name = sqlite3_column_name(statement_, index);
  return name ? name : "";
}

DbValue SqlStatement::Column(int index) const { return ColumnValue(statement_, index); }

// The view points into SQLite's own memory, so it ends with the next Step, a Rebind or the
// statement itself. Numbers and NULL give nullopt, an empty text or blob an empty view.
std::optional<std::string_view> SqlStatement::ColumnBytes(int index) const {
  const char* data = nullptr;
  switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_TEXT: data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index)); break;
    case SQLITE_BLOB: data = static_cast<const char*>(sqlite3_column_blob(statement_, index)); break;
    default: return std::nullopt;
  }
  const auto size = static_cast<size_t>(sqlite3_column_bytes(statement_, index));
  return data ? std::string_view(data, size) : std::string_view();
}

// ---- SqlDatabase ----

std::unique_ptr<SqlDatabase> SqlDatabase::Open(const std::string& path, Mode mode, std::string* error) {
  const auto fail = [&](const std::string& reason) -> std::unique_ptr<SqlDatabase> {
    if (error) *error = reason;
    return nullptr;
  };
  std::error_code ec;
  if (mode == Mode::Existing && !std::filesystem::is_regular_file(path, ec)) return fail("The file does not exist.");
  // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it at the same
  // time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == Mode::Create) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // A failed open usually still returns a handle. It holds the reason, which must be copied
    // before the handle is closed.
    const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return fail(reason);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Replaces the built-in NOCASE on this connection. Indexes on such columns are stored in this
  // order, so changing the comparison would leave existing ones out of order until rebuilt.
  sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, CompareWithoutCase, nullptr);
  sqlite3_create_function_v2(db, "contains_folded", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             Contains<true>, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "contains_nocase", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             Contains<false>, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "contains_pattern", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             ContainsPattern, nullptr, nullptr, nullptr);
  sqlite3_extended_result_codes(db, 1);
  // From here `opened` owns the handle, and a later failure closes it on return.
  std::unique_ptr<SqlDatabase> opened(new SqlDatabase(db, path));
  // A file that is not a database is only found out by reading it.
  if (!opened->Query("SELECT count(*) FROM sqlite_schema")) return fail(opened->LastError());
  // A list's songs lie scattered over the file: reading them through a mapping of the file
  // rather than a read per page makes a list of thousands three times as fast.
  opened->Execute("PRAGMA mmap_size = " + std::to_string(kMappedBytes));
  return opened;
}

// With statements still unfinalized, close_v2 puts off the real close until the last of them is
// finalized.
SqlDatabase::~SqlDatabase() { sqlite3_close_v2(db_); }

// Can be true although Open asks for writing: SQLite falls back to reading when the file is
// write-protected.
bool SqlDatabase::ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

// Copies the message at once, as the next call on the connection may replace it.
void SqlDatabase::TakeError() { error_ = sqlite3_errmsg(db_); }

sqlite3_stmt* SqlDatabase::PrepareBound(const std::string& sql, const std::vector<DbValue>& values) {
  sqlite3_stmt* s = nullptr;
  // Only the first statement in `sql` is compiled. Blank or comment-only text compiles to no
  // statement and counts as a failure.
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK || !s) {
    TakeError();
    sqlite3_finalize(s);
    return nullptr;
  }
  if (!BindAll(s, values)) {
    sqlite3_finalize(s);
    return nullptr;
  }
  return s;
}

bool SqlDatabase::BindAll(sqlite3_stmt* s, const std::vector<DbValue>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    // SQL parameters count from 1. Values beyond the last parameter fail the bind; parameters
    // beyond the last value stay NULL.
    const int place = static_cast<int>(i) + 1;
    const DbValue& v = values[i];
    int rc = SQLITE_OK;
    if (const auto* n = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(s, place, *n);
    else if (const auto* d = std::get_if<double>(&v)) rc = sqlite3_bind_double(s, place, *d);
    else if (const auto* t = std::get_if<std::string>(&v))
      rc = sqlite3_bind_text64(s, place, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else if (const auto* b = std::get_if<DbBytes>(&v))
      rc = sqlite3_bind_blob64(s, place, b->bytes.data(), b->bytes.size(), SQLITE_TRANSIENT);
    else rc = sqlite3_bind_null(s, place);
    if (rc != SQLITE_OK) {
      TakeError();
      return false;
    }
  }
  return true;
}

bool SqlDatabase::Execute(const std::string& sql, const std::vector<DbValue>& values) {
  sqlite3_stmt* s = PrepareBound(sql, values);
  if (!s) return false;
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) TakeError();
  sqlite3_finalize(s);
  return rc == SQLITE_DONE;
}

std::optional<RecordSet> SqlDatabase::Query(const std::string& sql, const std::vector<DbValue>& values) {
  sqlite3_stmt* s = PrepareBound(sql, values);
  if (!s) return std::nullopt;
  std::vector<std::string> names;
  const int columns = sqlite3_column_count(s);
  for (int i = 0; i < columns; ++i) names.emplace_back(sqlite3_column_name(s, i));
  std::vector<std::vector<DbValue>> rows;
  int rc = 0;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::vector<DbValue> row;
    row.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) row.push_back(ColumnValue(s, i));
    rows.push_back(std::move(row));
  }
  // A failure part way discards the rows already read; a result without rows is still a RecordSet,
  // with its column names.
  if (rc != SQLITE_DONE) {
    TakeError();
    sqlite3_finalize(s);
    return std::nullopt;
  }
  sqlite3_finalize(s);
  return RecordSet(std::move(names), std::move(rows));
}

std::unique_ptr<SqlStatement> SqlDatabase::Prepare(const std::string& sql, const std::vector<DbValue>& values) {
  sqlite3_stmt* s = PrepareBound(sql, values);
  if (!s) return nullptr;
  return std::unique_ptr<SqlStatement>(new SqlStatement(*this, s));
}

// The first column of the first row. No row and a failure both give nullopt, while a NULL cell
// gives a value that holds null.
std::optional<DbValue> SqlDatabase::Scalar(const std::string& sql, const std::vector<DbValue>& values) {
  sqlite3_stmt* s = PrepareBound(sql, values);
  if (!s) return std::nullopt;
  std::optional<DbValue> value;
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) value = ColumnValue(s, 0);
  else if (rc != SQLITE_DONE) TakeError();
  sqlite3_finalize(s);
  return value;
}

int64_t SqlDatabase::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int64_t SqlDatabase::Changes() const { return sqlite3_changes64(db_); }

bool SqlDatabase::CompactInto(const std::string& target) {
  std::error_code ec;
  // Stricter than SQLite, which would accept an existing file if it is empty.
  if (std::filesystem::exists(target, ec)) {
    error_ = "The target file already exists.";
    return false;
  }
  // The path is bound as a parameter, so quotes in it need no escaping. SQLite refuses VACUUM
  // inside a transaction.
  return Execute("VACUUM INTO ?", {target});
}

// IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at a
// write half way through. BEGIN does not nest: inside an open transaction it fails and started_
// stays false.
SqlDatabase::Transaction::Transaction(SqlDatabase& db) : db_(db) { started_ = db_.Execute("BEGIN IMMEDIATE"); }

SqlDatabase::Transaction::~Transaction() {
  if (started_ && !done_) {
    // The reason of the failure that ended it early stays the one to report.
    const std::string reason = db_.error_;
    // After some errors SQLite has already rolled back by itself; this then fails with a message
    // of its own, which the next line replaces.
    db_.Execute("ROLLBACK");
    db_.error_ = reason;
  }
}

bool SqlDatabase::Transaction::Commit() {
  if (!started_ || done_) return false;
  // A failed COMMIT leaves done_ false, so it can be tried again, or else the destructor rolls
  // back.
  done_ = db_.Execute("COMMIT");
  return done_;
}

}  // namespace platform
