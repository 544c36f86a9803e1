// A song database of 100,000 songs in 40 lists (2,500 each) for the benchmarks: made new in
// the temporary folder under the given file name, removed with the object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/SqlDatabase.h"
#include "songdb/SongDatabase.h"

// Gives the benchmarks a filled database whose rows follow from the row number alone, so each run
// meets the same data. The constructor deletes a file left at the path, has SongDatabase create a
// new one, opens it and inserts the rows inside one transaction, throwing std::runtime_error when
// creating or opening fails. The destructor closes the connection before it deletes the file.
// Copying is forbidden because two objects would delete the same file.
class BigSongDatabase {
 public:
  static constexpr int64_t kSongs = 100000;

  explicit BigSongDatabase(const std::string& fileName)
      : path_((std::filesystem::temp_directory_path() / fileName).string()) {
    static constexpr const char* kTypes[] = {"KAR", "MID", "MP3", "CDG", "WAV", "MP4", "TXT", "MGV"};
    std::filesystem::remove(path_);
    std::string error;
    if (!SongDatabase::Create(path_, &error)) throw std::runtime_error(error);
    db_ = platform::SqlDatabase::Open(path_, platform::SqlDatabase::Mode::Existing, &error);
    if (!db_) throw std::runtime_error(error);
    platform::SqlDatabase::Transaction fill(*db_);
    for (int64_t n = 0; n < kSongs; ++n) {
      const std::string type = kTypes[n % 8];
      // Row 41 goes to list 2 (41 % 40 + 1) with title number 24679 (41 * 7919 = 324679, modulo
      // 100000). As 7919 shares no factor with 100000, no title number repeats and titles do not
      // come in insertion order.
      db_->Execute(
          "INSERT INTO Songs (Songlist, Title, Interpreter, Author, File, Type, Karaoke, Ordine) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {n % 40 + 1, "Song title number " + std::to_string(n * 7919 % kSongs), "Artist " + std::to_string(n % 997),
           "Author " + std::to_string(n % 611), "/home/me/songs/" + std::to_string(n) + "." + type, type,
           std::string(n % 3 ? "N" : "Y"), n});
    }
    fill.Commit();
  }
  ~BigSongDatabase() {
    db_.reset();
    std::filesystem::remove(path_);
  }
  BigSongDatabase(const BigSongDatabase&) = delete;
  BigSongDatabase& operator=(const BigSongDatabase&) = delete;

  const std::string& Path() const { return path_; }
  platform::SqlDatabase& db() { return *db_; }

 private:
  std::string path_;
  std::unique_ptr<platform::SqlDatabase> db_;
};
