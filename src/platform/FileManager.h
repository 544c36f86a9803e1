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
  // Opens the file itself with the desktop's program for its type, without waiting for it. A
  // local file only: the path is never read as an address or a command. False when the desktop
  // could not open it.
  virtual bool OpenFile(const std::string& path) = 0;
  // Opens a web page in the desktop's browser; false when the desktop could not.
  virtual bool OpenWebPage(const std::string& url) = 0;
};

// The file manager of the desktop session (org.freedesktop.FileManager1.ShowItems); where none
// answers, the file's folder opened with the desktop's handler for folders. Never a shell
// command, so a path is never read as one.
class DesktopFileManager final : public FileManager {
 public:
  void ShowFile(const std::string& path) override;
  bool OpenFile(const std::string& path) override;
  bool OpenWebPage(const std::string& url) override;
};

// Before anything reaches the session bus (Qt's accessibility bridge asks it with the first
// widget): without an address, libdbus starts a bus of its own (dbus-launch). This names the
// bus of the user's runtime folder instead, so a running bus is reached and none is started.
// An address already set is left as it is.
void KeepSessionBusFromStarting();

class RecordingFileManager final : public FileManager {
 public:
  void ShowFile(const std::string& path) override { shown_.push_back(path); }
  bool OpenFile(const std::string& path) override {
    opened_.push_back(path);
    return filesOpen_;
  }
  bool OpenWebPage(const std::string& url) override {
    pages_.push_back(url);
    return pagesOpen_;
  }
  // Whether the desktop opens the pages asked for.
  void SetPagesOpen(bool open) { pagesOpen_ = open; }
  void SetFilesOpen(bool open) { filesOpen_ = open; }
  const std::vector<std::string>& pages() const { return pages_; }
  const std::vector<std::string>& shown() const { return shown_; }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> shown_;
  std::vector<std::string> opened_;
  std::vector<std::string> pages_;
  bool pagesOpen_ = true;
  bool filesOpen_ = true;
};

}  // namespace platform
