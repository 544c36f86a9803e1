// Ways to make file writes fail in tests, whoever runs them (root ignores folder permissions).
#pragma once

#include <functional>
#include <string>

// Runs `body` with `folder` made read-only, as nobody while the tests run as root; returns
// what `body` returned.
bool RunWithReadOnlyFolder(const std::string& folder, const std::function<bool()>& body);

// While alive, a file cannot grow past `bytes` (a full disk): writes beyond fail.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long bytes);
  ~FileSizeLimit();

 private:
  long oldSoft_;
  void (*oldHandler_)(int);
};
