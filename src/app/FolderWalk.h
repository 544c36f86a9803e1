// The walk of a folder tree and the enumeration of one folder's files, for the import's
// explorer panel. ListFolderTree and FolderFiles run on any thread; FolderWalk runs the walk
// on a thread of its own and reports to the thread that made it.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Every folder below `root` (not `root` itself), each followed by its own subfolders' trees,
// siblings sorted by name. Symbolic links are neither listed nor entered, a folder reached
// twice (a bind mount) is listed once, and a folder that cannot be read lists no subfolders.
// `stop` is read before each subfolder; once it is set the walk ends, keeping what it found.
std::vector<std::string> ListFolderTree(const std::string& root, const std::atomic<bool>& stop);

// The normal files directly in `folder` (regular files, or links to them; not hidden) whose
// names match one of the ';'-separated patterns, '*' and '?' ignoring case; no patterns means
// "*.*", which matches every name, with or without a dot. Pattern by pattern, each pattern's
// files sorted by name, a file listed once. Whole paths.
std::vector<std::string> FolderFiles(const std::string& folder, const std::string& patterns);

// ListFolderTree on a thread of its own, so that the user-interface thread goes on while a
// large tree is walked; with a file pattern, each folder's matching files (FolderFiles) are
// gathered as the walk reaches it and handed over while it goes on. The owner sets the stop
// flag to end it early; the destructor only waits for the thread.
class FolderWalk : public QObject {
  Q_OBJECT

 public:
  FolderWalk(std::string root, std::atomic<bool>& stop);
  // Gathers the files that match `patterns` of `root`, then, with `subfolders`, of every
  // folder below it, folder by folder in the walk's order.
  FolderWalk(std::string root, std::atomic<bool>& stop, std::string patterns, bool subfolders);
  ~FolderWalk() override;
  FolderWalk(const FolderWalk&) = delete;
  FolderWalk& operator=(const FolderWalk&) = delete;

  void Start();
  // True from Start until the folders are ready.
  bool Running() const { return running_.load(std::memory_order_acquire); }
  // Returns once the walk's thread has ended; any number of times.
  void Wait();
  // The folders found; read them once Running() is false, or from onFinished.
  // The acquire pairs with the walk's release at its end, so the list is read whole (the queued
  // end call alone gives no ordering that the race checker can see).
  const std::vector<std::string>& Folders() const {
    (void)running_.load(std::memory_order_acquire);
    return folders_;
  }

  // Called on the thread that made the walk, from its event loop, once the walk has ended.
  std::function<void()> onFinished;
  // With a file pattern: called on the thread that made the walk, from its event loop, with the
  // files gathered since the last call and the folder the walk read last; once more, before
  // onFinished, for what the end left.
  std::function<void(const std::string& folder, std::vector<std::string> files)> onFiles;

 private:
  void Run();
  // Walk thread: keeps the folder's files for the owner, and calls for them unless a call is
  // on its way.
  void Gathered(const std::string& folder, std::vector<std::string> files);
  // Owner's thread.
  void HandOverFiles();

  std::string root_;
  std::atomic<bool>& stop_;
  std::atomic<bool> running_{false};
  std::vector<std::string> folders_;
  bool withFiles_ = false;
  bool subfolders_ = true;
  std::string patterns_;
  std::mutex filesMutex_;  // the files gathered and the folder read last, between the threads
  std::vector<std::string> files_;
  std::string lastFolder_;
  bool handOverPosted_ = false;
  std::thread thread_;
};
