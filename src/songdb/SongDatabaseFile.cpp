#include "songdb/SongDatabaseFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/SqlDatabase.h"
#include "songdb/SongDatabase.h"

namespace SongDatabase {
namespace {

namespace fs = std::filesystem;

// The columns the program reads, table by table.
std::vector<std::pair<const char*, std::vector<std::string>>> ReadColumns() {
  std::vector<std::string> songs(kSongColumns.begin(), kSongColumns.end());
  std::vector<std::string> locators{"ID_Song"};
  for (int n = 1; n <= 10; ++n) locators.push_back("Loc" + std::to_string(n));
  for (int n = 1; n <= 10; ++n) locators.push_back("Name" + std::to_string(n));
  locators.insert(locators.end(), {"StartLoc", "EndLoc"});
  return {{"Songs", songs}, {"Locatori", locators}, {"SongList", {"Nome", "ID", "OPZIONI"}},
          {"SAMPLES", {"Bank", "Chan", "Vol", "Perc"}}};
}

// A file URI, so that SQLite (built to read them) opens the file read-only. Every byte but
// the plainest is escaped: a path may hold "?", "#" or "%".
std::string ReadOnlyUri(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : absolute.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += char(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?mode=ro";
}

bool SameWithoutCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The file's content on disk: a copy that only the page cache holds is lost with the power.
bool Flush(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// The rename, which is durable only once the folder's entry is on disk.
void FlushFolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Attaches, checks and detaches again; the reason when the file is no song database.
std::string CheckFile(platform::SqlDatabase& db, const std::string& path) {
  if (!AttachReadOnly(db, path, "checked")) return db.LastError();
  std::string why = WhyNotASongDatabase(db, "checked");
  if (!db.Execute("DETACH DATABASE checked") && why.empty()) why = db.LastError();
  return why;
}

}  // namespace

bool AttachReadOnly(platform::SqlDatabase& db, const std::string& path, const char* schema) {
  return db.Execute(std::string("ATTACH DATABASE ? AS ") + schema, {ReadOnlyUri(path)});
}

std::string WhyNotASongDatabase(platform::SqlDatabase& db, const char* schema) {
  const std::optional<platform::RecordSet> check = db.Query(std::string("PRAGMA ") + schema + ".quick_check");
  if (!check) return db.LastError();
  if (check->RecordCount() != 1 || platform::DbText(check->Rows()[0][0]) != "ok") {
    // The first finding, past the line naming the schema.
    std::string finding;
    for (const auto& row : check->Rows())
      if (finding.empty() && platform::DbText(row[0]).rfind("***", 0) != 0) finding = platform::DbText(row[0]);
    return "The file is damaged" + (finding.empty() ? std::string() : ": " + finding) + ".";
  }
  for (const auto& [table, columns] : ReadColumns()) {
    const auto found = db.Query("SELECT name FROM pragma_table_info(?, ?)", {std::string(table), std::string(schema)});
    if (!found) return db.LastError();
    if (found->RecordCount() == 0) return std::string("The table ") + table + " is missing.";
    for (const std::string& column : columns) {
      bool there = false;
      for (const auto& row : found->Rows()) there = there || SameWithoutCase(platform::DbText(row[0]), column);
      if (!there) return std::string("The table ") + table + " has no column " + column + ".";
    }
  }
  return {};
}

bool ReplaceWithCopy(const std::string& source, const std::string& target, std::string* error) {
  std::string reason;
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::unique_ptr<platform::SqlDatabase> db =
      platform::SqlDatabase::Open(":memory:", platform::SqlDatabase::Mode::Create, &reason);
  if (!db) return fail(reason);
  if (!AttachReadOnly(*db, source, "source")) return fail(db->LastError());
  reason = WhyNotASongDatabase(*db, "source");
  const std::string building = target + ".new";
  std::error_code ec;
  fs::remove(building, ec);
  if (reason.empty() && !db->Execute("VACUUM source INTO ?", {building})) reason = db->LastError();
  if (!db->Execute("DETACH DATABASE source") && reason.empty()) reason = db->LastError();
  if (reason.empty()) reason = CheckFile(*db, building);
  if (reason.empty() && !Flush(building)) reason = "The copy could not be written to disk.";
  if (reason.empty()) {
    fs::rename(building, target, ec);
    if (ec) reason = ec.message();
  }
  if (!reason.empty()) {
    // A compaction that failed half-way leaves SQLite's journal of the copy beside it too.
    for (const char* suffix : {"", "-journal", "-wal"}) fs::remove(building + suffix, ec);
    return fail(reason);
  }
  FlushFolderOf(target);
  return true;
}

}  // namespace SongDatabase
