// Whole-body GETs of the online services, run on a worker while the windows stay painted and
// their timers run; Esc gives up. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/HttpDownload.h"

class App;

class Html {
 public:
  explicit Html(App& app) : app_(app) {}

  // The body of a whole 2xx answer; "" for an empty address, any failure or Esc. Never shows
  // a message. `maxBytes`: HttpFetch::kTextBytes for texts, kFileBytes for files.
  std::string ReadUrl(const std::string& url, size_t maxBytes = platform::HttpFetch::kTextBytes);

  // As ReadUrl; `eachPass` runs on the user-interface thread at every pass of the wait and once
  // at its end, with the bytes received so far.
  std::string ReadUrlWatching(const std::string& url, size_t maxBytes,
                              const std::function<void(uint64_t received)>& eachPass);

 private:
  App& app_;
};
