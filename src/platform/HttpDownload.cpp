// Fetching a body over libcurl, opened at the first fetch.
#include "platform/HttpDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "platform/SharedLibrary.h"

namespace platform {

namespace {

// libcurl, opened at the first address handled: a start maps none of it, nor the TLS, LDAP,
// SSH and Kerberos libraries it brings with it. Any thread.
struct CurlCalls {
  // decltype takes the signatures from curl's header without calling the functions, so nothing
  // here needs linking to libcurl.
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
};

constexpr char kNoCurl[] = "the web library libcurl (libcurl.so.4) is not installed";

// Null when libcurl, or a call of it, is missing.
const CurlCalls* Curl() {
  return CallsOnce<CurlCalls>([](CurlCalls& c) {
    void* lib = OpenSharedLibrary({"libcurl.so.4", "libcurl.so"});
    // Names and slots go in pairs: a name set beside the wrong slot would call one function
    // through another's signature.
    return lib &&
           ResolveEach(lib, "curl_easy_init", c.easy_init, "curl_easy_setopt", c.easy_setopt, "curl_easy_perform",
                       c.easy_perform, "curl_easy_cleanup", c.easy_cleanup, "curl_easy_getinfo", c.easy_getinfo,
                       "curl_easy_strerror", c.easy_strerror, "curl_free", c.free, "curl_slist_append", c.slist_append,
                       "curl_slist_free_all", c.slist_free_all, "curl_url", c.url, "curl_url_cleanup", c.url_cleanup,
                       "curl_url_get", c.url_get, "curl_url_set", c.url_set);
  });
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  // fwrite counts items and libcurl expects bytes. If 4000 of 4096 bytes are written, the answer
  // 4000 differs from what was handed over, and libcurl fails the transfer.
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// A non-zero answer aborts the transfer.
int CheckCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// Lives on the stack of Get and borrows its body, so it is valid only while that call runs.
struct MemoryTarget {
  const HttpFetch* fetch;
  std::string* body;
  bool tooLarge = false;
};

size_t WriteToMemory(char* data, size_t size, size_t count, void* target) {
  auto& t = *static_cast<MemoryTarget*>(target);
  const size_t n = size * count;
  // Tested before appending, so the body does not grow past the limit. With a limit of 1048576 and
  // 1048000 bytes held, a piece of 576 fits and one of 577 is refused.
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

// Reads the address with libcurl's own parser, the library that also fetches it. False too when
// libcurl is missing; `parts` may then be partly filled.
bool Split(const std::string& url, UrlParts& parts) {
  const CurlCalls* lib = Curl();
  if (!lib) return false;
  std::unique_ptr<CURLU, decltype(lib->url_cleanup)> u(lib->url(), lib->url_cleanup);
  // With no flags set, an address without a scheme is refused rather than guessed at.
  if (!u || lib->url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  const auto part = [&](CURLUPart which, std::string& into) {
    char* text = nullptr;
    if (lib->url_get(u.get(), which, &text, 0) != CURLUE_OK) return false;
    into = text;
    // The text belongs to libcurl and goes back through its own free, after the copy.
    lib->free(text);
    return true;
  };
  return part(CURLUPART_SCHEME, parts.scheme) && part(CURLUPART_HOST, parts.host) &&
         part(CURLUPART_PATH, parts.path);
}

}  // namespace

bool HttpDownload::ToFile(const std::string& url, const std::string& file, std::string& error,
                          const std::atomic<bool>& cancel) const {
  // Opening empties an existing file at once, and a failure further down leaves the file there
  // with whatever was written.
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  const CurlCalls* lib = Curl();
  CURL* curl = lib ? lib->easy_init() : nullptr;
  if (!curl) {
    std::fclose(out);
    error = lib ? "no HTTP client" : kNoCurl;
    return false;
  }
  // Starts empty so that the first character tells whether libcurl wrote a reason. It must outlive
  // the transfer.
  char reason[CURL_ERROR_SIZE] = {};
  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only web addresses: no other scheme libcurl knows is fetched from here.
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects have a list of their own. Here they may lead to plain http, while Get allows only
  // https.
  lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // Turns a status of 400 or above into an error code, as the status itself is not looked at
  // below.
  lib->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Keeps libcurl from using signals for its timeouts: this may run on any thread, and
  // EndProcessWithin relies on SIGALRM.
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT, totalSeconds);
  lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, out);
  // Progress calls are off by default; without this line CheckCancel would not run and `cancel`
  // would have no effect.
  lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
  lib->easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
  const CURLcode code = lib->easy_perform(curl);
  lib->easy_cleanup(curl);
  // Closing writes out what is still buffered, so a full disk may show only here. That is why its
  // result counts as well.
  const bool closed = std::fclose(out) == 0;
  if (code != CURLE_OK) {
    error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : (reason[0] ? reason : lib->easy_strerror(code));
    return false;
  }
  if (!closed) error = "cannot write " + file;
  return closed;
}

bool HttpFetch::Allowed(const std::string& url) {
  UrlParts parts;
  if (!Split(url, parts)) return false;
  if (parts.scheme == "https") return true;
  // The host is compared whole, so a longer name that merely begins with localhost does not pass.
  // libcurl gives an IPv6 host with its brackets.
  return parts.scheme == "http" && (parts.host == "127.0.0.1" || parts.host == "[::1]" || parts.host == "localhost");
}

std::string HttpFetch::Loggable(const std::string& url) {
  UrlParts parts;
  if (!Split(url, parts)) return "(not an address)";
  // The port is left out too, since Split does not ask for it.
  return parts.scheme + "://" + parts.host + parts.path;
}

bool HttpFetch::Get(const std::string& url, std::string& body, std::string& error,
                    const std::atomic<bool>& cancel) const {
  body.clear();
  const CurlCalls* lib = Curl();
  // Comes before Allowed, which is also false without libcurl and would blame the address.
  if (!lib) {
    error = kNoCurl;
    return false;
  }
  if (!Allowed(url)) {
    error = "not an https address";
    return false;
  }
  std::unique_ptr<CURL, decltype(lib->easy_cleanup)> curl(lib->easy_init(), lib->easy_cleanup);
  if (!curl) {
    error = "no HTTP client";
    return false;
  }
  CURL* c = curl.get();
  MemoryTarget target{this, &body};
  // libcurl keeps only the pointer to this list, so it is freed after the transfer and not before.
  curl_slist* headers = lib->slist_append(nullptr, "Cache-Control: no-cache");
  lib->easy_setopt(c, CURLOPT_URL, url.c_str());
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Even a fetch that starts at a loopback http address can be redirected only to https.
  lib->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  lib->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) lib->easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
  lib->easy_setopt(c, CURLOPT_USERAGENT, "Lyravox/7.0");
  lib->easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  // Together with the next option this ends a stalled transfer, while a slow one that still moves
  // may go on.
  lib->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
  lib->easy_setopt(c, CURLOPT_TIMEOUT, totalSeconds);
  // Refuses a body whose announced length is too large before it is read; WriteToMemory catches
  // those that announce none. The cast matters because easy_setopt is variadic and converts
  // nothing.
  lib->easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToMemory);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &target);
  lib->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  lib->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckCancel);
  lib->easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
  const CURLcode code = lib->easy_perform(c);
  lib->slist_free_all(headers);
  // Stays 0 when no answer arrived.
  long status = 0;
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // A failure keeps nothing: half a body or an error page is no answer.
  if (code != CURLE_OK || status < 200 || status > 299) {
    // The size comes first: a piece refused by WriteToMemory returns as a general write error,
    // whose text would hide the cause.
    if (target.tooLarge || code == CURLE_FILESIZE_EXCEEDED) error = "body too large";
    else if (code == CURLE_ABORTED_BY_CALLBACK) error = "cancelled";
    else if (code != CURLE_OK) error = lib->easy_strerror(code);
    else error = "status " + std::to_string(status);
    body.clear();
    return false;
  }
  return true;
}

}  // namespace platform
