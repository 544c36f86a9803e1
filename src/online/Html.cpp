// The fetch on its worker and the wait around it. User-interface thread, but for the worker.
#include "online/Html.h"

#include <atomic>

#include "app/App.h"
#include "online/OnlineLog.h"
#include "platform/HeldInputWait.h"

Q_LOGGING_CATEGORY(lcOnline, "lyravox.online", QtWarningMsg)

std::string Html::ReadUrl(const std::string& url, size_t maxBytes) { return ReadUrlWatching(url, maxBytes, {}); }

std::string Html::ReadUrlWatching(const std::string& url, size_t maxBytes,
                                  const std::function<void(uint64_t)>& eachPass) {
  // An address left empty in online.ini is a service that is off: nothing is asked.
  if (url.empty()) return {};
  platform::HttpFetch fetch;
  fetch.caFile = app_.WebCaFile();
  fetch.maxBytes = maxBytes;
  std::atomic<uint64_t> received{0};
  fetch.onBytes = [&received](uint64_t n) { received = n; };
  qCDebug(lcOnline) << "GET" << platform::HttpFetch::Loggable(url).c_str();

  std::string body, error;
  bool fetched = false;
  platform::HeldInputWait::OnWorker(
      [&](const std::atomic<bool>& cancel) { fetched = fetch.Get(url, body, error, cancel); },
      [&] {
        if (eachPass) eachPass(received.load());
      });
  if (eachPass) eachPass(received.load());
  if (!fetched) {
    qCDebug(lcOnline) << "failed:" << error.c_str();
    return {};
  }
  qCDebug(lcOnline) << "received" << body.size() << "bytes";
  return body;
}
