// Whole-file writes through a synced temporary file and rename. Any thread.
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Replaces a file so that readers see either the old content or the whole new one.
// AtomicFileWriter creates a temporary file beside the target, Write fills it, and Commit syncs
// it, renames it over the target and syncs the folder. The first failure is remembered and makes
// Commit report false; a temporary file that did not become the target is removed.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from where it stopped, and a call
    // interrupted by a signal is repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// mkstemp replaces the six X with letters and digits.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path)
    : path_(std::move(path)), tmp_(path_ + std::string(kTemporarySuffix)) {
  // mkstemp writes the chosen name back into tmp_, which the rename and removal need later. Lying
  // in the target's folder keeps the rename within one file system.
  fd_ = ::mkstemp(tmp_.data());
  if (fd_ < 0) {
    Fail("cannot create " + tmp_);
    return;
  }
  created_ = true;
  // Keep the permissions of the file being replaced; a new file gets the usual 0644.
  struct stat st {};
  // mkstemp creates files for the owner alone, so the mode has to be set. The mask drops the file
  // type bits.
  const mode_t mode = (::stat(path_.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd_, mode);
}

AtomicFileWriter::~AtomicFileWriter() { Close(); }

bool AtomicFileWriter::Fail(const std::string& what) {
  // Reads errno, so it must follow the failed call directly. Later failures do not replace the
  // first message.
  if (!failed_) error_ = what + ": " + std::strerror(errno);
  failed_ = true;
  return false;
}

// Closes the temporary file and, unless it became the target, removes it.
void AtomicFileWriter::Close() {
  if (fd_ >= 0 && ::close(fd_) != 0) Fail("cannot write " + tmp_);
  fd_ = -1;
  if (created_) ::unlink(tmp_.c_str());
  created_ = false;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (!ok()) return false;
  return WriteAll(fd_, bytes) || Fail("cannot write " + tmp_);
}

bool AtomicFileWriter::Commit(std::string* error) {
  // Synced before the rename, or a crash could leave the target's name on incomplete data.
  if (ok() && ::fsync(fd_) != 0) Fail("cannot write " + tmp_);
  // Without an open file, as on a second Commit, there is nothing to put in place.
  if (fd_ < 0) failed_ = true;
  if (!failed_ && ::close(fd_) != 0) Fail("cannot write " + tmp_);
  fd_ = -1;
  if (!failed_ && ::rename(tmp_.c_str(), path_.c_str()) != 0) Fail("cannot replace " + path_);
  if (failed_) {
    Close();
    if (error) *error = error_;
    return false;
  }
  // The temporary name is gone now, so the destructor must not try to remove it.
  created_ = false;
  // The rename is only durable once the folder entry is on disk too.
  const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool IsTemporaryNameOf(std::string_view name, std::string_view targetName) {
  // For the target "lxopt.ini", "lxopt.ini.a1B2c3" matches: 9 characters plus 7.
  if (name.size() != targetName.size() + kTemporarySuffix.size() || !name.starts_with(targetName)) return false;
  const std::string_view suffix = name.substr(targetName.size());
  if (suffix.front() != '.') return false;
  return std::all_of(suffix.begin() + 1, suffix.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  AtomicFileWriter writer(path);
  // The result can be ignored, since Commit reports a failed write.
  writer.Write(bytes);
  return writer.Commit(error);
}

bool WriteFileKeepingTail(const std::string& path, std::string bytes, std::string* error) {
  std::string old;
  // With 10 old bytes and 6 new ones, old bytes 6 to 9 are kept behind the new. If the old file
  // cannot be read, the new bytes are written alone.
  if (ReadWholeFile(path, old) && old.size() > bytes.size()) bytes.append(old, bytes.size());
  return WriteFileAtomic(path, bytes, error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  // Cleared only after opening, so a file that cannot be opened leaves the caller's content
  // untouched; a read error later leaves the part read so far.
  bytes.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) { ::close(fd); return false; }
    if (n == 0) break;
    bytes.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

}  // namespace platform
