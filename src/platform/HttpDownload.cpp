// Fetching a body over libcurl.
#include "platform/HttpDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// A non-zero answer aborts the transfer.
int CheckCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

struct MemoryTarget {
  const HttpFetch* fetch;
  std::string* body;
  bool tooLarge = false;
};

size_t WriteToMemory(char* data, size_t size, size_t count, void* target) {
  auto& t = *static_cast<MemoryTarget*>(target);
  const size_t n = size * count;
  if (t.body->size() + n > t.fetch->maxBytes) {
    t.tooLarge = true;
    return 0;  // ends the transfer
  }
  t.body->append(data, n);
  if (t.fetch->onBytes) t.fetch->onBytes(t.body->size());
  return n;
}

struct UrlParts {
  std::string scheme, host, path;
};

bool Split(const std::string& url, UrlParts& parts) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  const auto part = [&](CURLUPart which, std::string& into) {
    char* text = nullptr;
    if (curl_url_get(u.get(), which, &text, 0) != CURLUE_OK) return false;
    into = text;
    curl_free(text);
    return true;
  };
  return part(CURLUPART_SCHEME, parts.scheme) && part(CURLUPART_HOST, parts.host) &&
         part(CURLUPART_PATH, parts.path);
}

}  // namespace

bool HttpDownload::ToFile(const std::string& url, const std::string& file, std::string& error,
                          const std::atomic<bool>& cancel) const {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    std::fclose(out);
    error = "no HTTP client";
    return false;
  }
  char reason[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only web addresses: no other scheme libcurl knows is fetched from here.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, totalSeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  const bool closed = std::fclose(out) == 0;
  if (code != CURLE_OK) {
    error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : (reason[0] ? reason : curl_easy_strerror(code));
    return false;
  }
  if (!closed) error = "cannot write " + file;
  return closed;
}

bool HttpFetch::Allowed(const std::string& url) {
  UrlParts parts;
  if (!Split(url, parts)) return false;
  if (parts.scheme == "https") return true;
  return parts.scheme == "http" && (parts.host == "127.0.0.1" || parts.host == "[::1]" || parts.host == "localhost");
}

std::string HttpFetch::Loggable(const std::string& url) {
  UrlParts parts;
  if (!Split(url, parts)) return "(not an address)";
  return parts.scheme + "://" + parts.host + parts.path;
}

bool HttpFetch::Get(const std::string& url, std::string& body, std::string& error,
                    const std::atomic<bool>& cancel) const {
  body.clear();
  if (!Allowed(url)) {
    error = "not an https address";
    return false;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    error = "no HTTP client";
    return false;
  }
  CURL* c = curl.get();
  MemoryTarget target{this, &body};
  curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Lyravox/7.0");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToMemory);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &target);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckCancel);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
  const CURLcode code = curl_easy_perform(c);
  curl_slist_free_all(headers);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // A failure keeps nothing: half a body or an error page is no answer.
  if (code != CURLE_OK || status < 200 || status > 299) {
    if (target.tooLarge || code == CURLE_FILESIZE_EXCEEDED) error = "body too large";
    else if (code == CURLE_ABORTED_BY_CALLBACK) error = "cancelled";
    else if (code != CURLE_OK) error = curl_easy_strerror(code);
    else error = "status " + std::to_string(status);
    body.clear();
    return false;
  }
  return true;
}

}  // namespace platform
