// The folder walk and the enumeration of one folder's files. ListFolderTree runs on the
// walk's own thread (or its caller's); FolderWalk's members on the thread that made it.
#include "app/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

#include "platform/ThreadPriority.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

struct Subfolder {
  std::string name;
  dev_t dev;
  ino_t ino;
};

// The folder's direct subfolders, symbolic links left out, sorted by name. The folder is
// closed before the caller goes down, so a deep tree holds one descriptor at a time.
std::vector<Subfolder> ReadSubfolders(const std::string& path) {
  std::vector<Subfolder> found;
  DirHandle dir(::opendir(path.c_str()));
  if (!dir) return found;
  const int fd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    found.push_back({entry->d_name, st.st_dev, st.st_ino});
  }
  std::sort(found.begin(), found.end(), [](const Subfolder& a, const Subfolder& b) { return a.name < b.name; });
  return found;
}

class TreeWalker {
 public:
  // `reached` is called for each folder as it is listed, before its own tree is walked.
  TreeWalker(const std::atomic<bool>& stop, std::vector<std::string>& out,
             std::function<void(const std::string&)> reached = nullptr)
      : stop_(stop), out_(out), reached_(std::move(reached)) {}

  void MarkVisited(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) visited_.insert({st.st_dev, st.st_ino});
  }

  // Each subfolder is listed before its own tree, so the list is in pre-order.
  void Walk(const std::string& path) {
    for (const Subfolder& sub : ReadSubfolders(path)) {
      if (stop_.load(std::memory_order_relaxed)) return;
      if (!visited_.insert({sub.dev, sub.ino}).second) continue;
      // A copy: out_ grows below, which moves its strings.
      const std::string child = JoinPath(path, sub.name);
      out_.push_back(child);
      if (reached_) reached_(child);
      Walk(child);
    }
  }

 private:
  const std::atomic<bool>& stop_;
  std::vector<std::string>& out_;
  std::function<void(const std::string&)> reached_;
  std::set<std::pair<dev_t, ino_t>> visited_;
};

std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    if (end > start) pieces.push_back(patterns.substr(start, end - start));
    start = end + 1;
  }
  if (pieces.empty()) pieces.emplace_back("*.*");
  return pieces;
}

bool NameMatches(const std::string& pattern, const std::string& name) {
  // "*.*" has always meant every file, names without a dot included.
  const char* glob = pattern == "*.*" ? "*" : pattern.c_str();
  return ::fnmatch(glob, name.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0;
}

// The names of the folder's regular files, links to them included, dot names (hidden) left out.
std::vector<std::string> NormalFileNames(const std::string& folder) {
  std::vector<std::string> names;
  DirHandle dir(::opendir(folder.c_str()));
  if (!dir) return names;
  const int fd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    if (entry->d_name[0] == '.') continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}


std::vector<std::string> WalkTree(const std::string& root, const std::atomic<bool>& stop,
                                  std::function<void(const std::string&)> reached) {
  std::vector<std::string> folders;
  TreeWalker walker(stop, folders, std::move(reached));
  walker.MarkVisited(root);
  walker.Walk(root);
  return folders;
}

}  // namespace

std::vector<std::string> ListFolderTree(const std::string& root, const std::atomic<bool>& stop) {
  return WalkTree(root, stop, nullptr);
}

std::vector<std::string> FolderFiles(const std::string& folder, const std::string& patterns) {
  const std::vector<std::string> names = NormalFileNames(folder);
  std::vector<bool> taken(names.size(), false);
  std::vector<std::string> files;
  for (const std::string& pattern : SplitPatterns(patterns)) {
    for (size_t n = 0; n < names.size(); ++n) {
      if (taken[n] || !NameMatches(pattern, names[n])) continue;
      taken[n] = true;
      files.push_back(JoinPath(folder, names[n]));
    }
  }
  return files;
}

FolderWalk::FolderWalk(std::string root, std::atomic<bool>& stop) : root_(std::move(root)), stop_(stop) {}

FolderWalk::FolderWalk(std::string root, std::atomic<bool>& stop, std::string patterns, bool subfolders)
    : root_(std::move(root)), stop_(stop), withFiles_(true), subfolders_(subfolders), patterns_(std::move(patterns)) {}

FolderWalk::~FolderWalk() { Wait(); }

void FolderWalk::Start() {
  if (thread_.joinable()) return;
  running_.store(true, std::memory_order_release);
  thread_ = std::thread([this] { Run(); });
}

void FolderWalk::Wait() {
  if (thread_.joinable()) thread_.join();
}

// Walk thread.
void FolderWalk::Run() {
  platform::LowerThisThreadsPriority();
  std::function<void(const std::string&)> gather;
  if (withFiles_) {
    gather = [this](const std::string& folder) { Gathered(folder, FolderFiles(folder, patterns_)); };
    gather(root_);
  }
  if (!withFiles_ || subfolders_) folders_ = WalkTree(root_, stop_, std::move(gather));
  running_.store(false, std::memory_order_release);
  // Posted to this object, so it runs on the owner's thread and is dropped if the owner has
  // destroyed the walk by then.
  QMetaObject::invokeMethod(
      this, [this] {
        if (withFiles_) HandOverFiles();
        if (onFinished) onFinished();
      },
      Qt::QueuedConnection);
}

// Walk thread. One call on its way at a time, however fast the folders come: the owner takes
// all that has gathered by then.
void FolderWalk::Gathered(const std::string& folder, std::vector<std::string> files) {
  std::lock_guard lock(filesMutex_);
  files_.insert(files_.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  lastFolder_ = folder;
  if (handOverPosted_) return;
  handOverPosted_ = true;
  QMetaObject::invokeMethod(this, [this] { HandOverFiles(); }, Qt::QueuedConnection);
}

void FolderWalk::HandOverFiles() {
  std::vector<std::string> files;
  std::string folder;
  {
    std::lock_guard lock(filesMutex_);
    files.swap(files_);
    folder = lastFolder_;
    handOverPosted_ = false;
  }
  if (onFiles && (!files.empty() || !folder.empty())) onFiles(folder, std::move(files));
}
