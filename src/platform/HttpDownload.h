// An http(s) body fetched whole into a file, over libcurl. Any thread; one download per call.
#pragma once

#include <atomic>
#include <string>

namespace platform {

struct HttpDownload {
  long connectSeconds = 10;
  long totalSeconds = 120;

  // The body of `url` into `file`; false with the reason in `error`. Setting `cancel` ends the
  // transfer early, as a failure.
  bool ToFile(const std::string& url, const std::string& file, std::string& error,
              const std::atomic<bool>& cancel) const;
};

}  // namespace platform
