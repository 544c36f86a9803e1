// Showing a song's file to the user in the desktop's file manager: the real one over D-Bus,
// and one that only records what it was asked to show. User-interface thread.
#pragma once

#include <string>
#include <vector>

namespace platform {

class FileManager {
 public:
  virtual ~FileManager() = default;
  // Opens the file's folder with the file selected; returns at once, without waiting for the
  // file manager to appear. An empty path shows nothing.
  virtual void ShowFile(const std::string& path) = 0;
};

// The file manager of the desktop session (org.freedesktop.FileManager1.ShowItems); where none
// answers, the file's folder opened with the desktop's handler for folders. Never a shell
// command, so a path is never read as one.
class DesktopFileManager final : public FileManager {
 public:
  void ShowFile(const std::string& path) override;
};

class RecordingFileManager final : public FileManager {
 public:
  void ShowFile(const std::string& path) override { shown_.push_back(path); }
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  std::vector<std::string> shown_;
};

}  // namespace platform
