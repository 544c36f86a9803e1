// An http(s) body fetched whole, into a file or into memory, over libcurl. Any thread; one
// download per call.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// A GET of the program's online services whose whole body is kept in memory. Only https is
// fetched (http only from this machine's loopback address), the server's certificate and name
// are always checked, redirects stay on https, and the proxies of the environment
// (https_proxy, http_proxy, no_proxy) are used.
struct HttpFetch {
  static constexpr size_t kTextBytes = size_t{1} << 20;
  static constexpr size_t kFileBytes = size_t{256} << 20;
  static constexpr long kMaxRedirects = 5;

  // Trust only the authority in this file; empty: the system's store.
  std::string caFile;
  size_t maxBytes = kTextBytes;
  long connectSeconds = 15;
  // A transfer slower than one byte a second for this long has failed.
  long lowSpeedSeconds = 30;
  // Called on the fetching thread with the bytes received so far, after every piece.
  std::function<void(uint64_t received)> onBytes;

  // The whole body of a 2xx answer; false for anything else (no connection, another status, a
  // body cut short or above maxBytes, an address not allowed, `cancel` set), with a short reason
  // that holds no part of the address in `error`.
  bool Get(const std::string& url, std::string& body, std::string& error, const std::atomic<bool>& cancel) const;

  // True for an https address, or an http one on 127.0.0.1, ::1 or localhost.
  static bool Allowed(const std::string& url);
  // The address without its query, fragment or user part: what a log may show.
  static std::string Loggable(const std::string& url);
};

}  // namespace platform
