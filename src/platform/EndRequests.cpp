// The end requests' signal handler and its pipe. The handler runs on whichever thread the
// signal lands on and does only what is safe there; the listener runs on the user-interface thread.
#include "platform/EndRequests.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_requests{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler counts without a lock");

// Exit status of a process ended by a second request: as if the signal had ended it.
constexpr int kEndedAtOnce = 128 + SIGTERM;

void OnEndRequest(int) {
  const int savedErrno = errno;
  // The first request is still being served: the user wants the program gone now.
  if (g_requests.fetch_add(1) > 0) ::_exit(kEndedAtOnce);
  EndProcessWithin(kEndBoundSeconds);
  const char byte = 1;
  while (::write(g_pipe[1], &byte, 1) < 0 && errno == EINTR) {
  }
  errno = savedErrno;
}

}  // namespace

void CatchEndRequests() {
  if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnEndRequest;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  ::pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
}

void EndProcessWithin(unsigned seconds) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  ::alarm(seconds);
}

EndRequestListener::EndRequestListener(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {
  if (g_pipe[0] < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (onRequest_) onRequest_();
  });
}

EndRequestListener::~EndRequestListener() = default;

}  // namespace platform
