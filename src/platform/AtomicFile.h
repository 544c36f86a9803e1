// Whole-file writes that never leave half a file behind. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Builds a file's new content in a temporary file beside it and puts it in place with one
// rename, so a crash or a full disk leaves either the old file or the new one, never a mix.
// Content may be written piece by piece; until Commit the old file is untouched, and a writer
// destroyed without Commit removes its temporary file.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False once anything failed (the temporary file could not be made or written).
  bool ok() const { return fd_ >= 0 && !failed_; }
  bool Write(std::string_view bytes);
  // Syncs the content and renames it over the target, keeping the target's permissions.
  bool Commit(std::string* error = nullptr);

 private:
  bool Fail(const std::string& what);
  void Close();

  std::string path_;
  std::string tmp_;
  std::string error_;
  int fd_ = -1;
  bool created_ = false;
  bool failed_ = false;
};

// True when `name` is a file name AtomicFileWriter gives the temporary file of a target
// named `targetName` in the same folder: what an interrupted write leaves behind.
bool IsTemporaryNameOf(std::string_view name, std::string_view targetName);

// Writes `bytes` to a temporary file in the same folder, syncs it and renames it over
// `path`. On failure the old file is untouched, the temporary file is gone, and
// `error` (when given) says what failed.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// As WriteFileAtomic, for files of fixed slots that are never shortened: what a longer old
// file held past the end of `bytes` follows them in the new file.
bool WriteFileKeepingTail(const std::string& path, std::string bytes, std::string* error = nullptr);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
