// Cutting bytes out of a file and inserting bytes into it (the lyric-sync tool's tag blocks
// inside MP3 songs). User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class App;

class ModuleFilesUtils {
 public:
  // Bytes are moved through one buffer of this size, never by reading the whole file.
  static constexpr int64_t kBlockSize = 262144;

  explicit ModuleFilesUtils(App& app) : app_(app) {}

  // Deletes `count` bytes from the 1-based `position` on; a count reaching past the end cuts
  // the file at position - 1, and a position past the end or a count of 0 leaves it as it was.
  // The new content is built beside the file and renamed over it: on any failure (a file that
  // cannot be read, a full disk, a position below 1, a negative count) the file is untouched
  // and the result is false.
  bool RemoveBytesFromFile(const std::string& path, int64_t position, int64_t count);

  // Inserts `bytes` before the byte at the 1-based `position` (one past the last byte
  // appends). A position below 1 or past that, or any failure, leaves the file untouched
  // and gives false.
  bool InsertBytesInFile(const std::string& path, std::string_view bytes, int64_t position);

 private:
  App& app_;
};
