// Byte removal and insertion through a rebuilt copy of the file. User-interface thread.
#include "app/ModuleFilesUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "platform/AtomicFile.h"

namespace {

// The file being changed, opened for reading. The copy replaces the file a link points to,
// not the link.
class SourceFile {
 public:
  explicit SourceFile(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return;
    struct stat st {};
    fd_ = ::open(resolved, O_RDONLY);
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    target_ = resolved;
    size_ = st.st_size;
  }
  ~SourceFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  bool ok() const { return !target_.empty(); }
  const std::string& target() const { return target_; }
  int64_t size() const { return size_; }
  bool SeekTo(int64_t at) { return ::lseek(fd_, off_t(at), SEEK_SET) == off_t(at); }

  // Copies up to `count` bytes (all that is left when negative) into `out`, block by block.
  // A read that yields nothing ends the copy, so a file that shrank meanwhile cannot make it
  // loop; a read error makes it fail.
  bool CopyTo(platform::AtomicFileWriter& out, int64_t count) {
    buffer_.resize(size_t(ModuleFilesUtils::kBlockSize));
    while (count != 0) {
      const int64_t block = ModuleFilesUtils::kBlockSize;
      const int64_t want = (count < 0 || count > block) ? block : count;
      const ssize_t got = ::read(fd_, buffer_.data(), size_t(want));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      if (!out.Write(std::string_view(buffer_.data(), size_t(got)))) return false;
      if (count > 0) count -= got;
    }
    return true;
  }

 private:
  int fd_ = -1;
  std::string target_;
  int64_t size_ = 0;
  std::vector<char> buffer_;
};

}  // namespace

bool ModuleFilesUtils::RemoveBytesFromFile(const std::string& path, int64_t position, int64_t count) {
  if (position < 1 || count < 0) return false;
  SourceFile in(path);
  if (!in.ok()) return false;
  const int64_t start = position - 1;
  if (count == 0 || start >= in.size()) return true;

  platform::AtomicFileWriter out(in.target());
  bool copied = in.CopyTo(out, start);
  // A count reaching past the end leaves nothing behind the cut to copy.
  if (copied && count < in.size() - start) copied = in.SeekTo(start + count) && in.CopyTo(out, -1);
  return copied && out.Commit();
}

bool ModuleFilesUtils::InsertBytesInFile(const std::string& path, std::string_view bytes, int64_t position) {
  if (position < 1) return false;
  SourceFile in(path);
  if (!in.ok()) return false;
  const int64_t start = position - 1;
  if (start > in.size()) return false;
  if (bytes.empty()) return true;

  platform::AtomicFileWriter out(in.target());
  const bool copied = in.CopyTo(out, start) && out.Write(bytes) && in.CopyTo(out, -1);
  return copied && out.Commit();
}
