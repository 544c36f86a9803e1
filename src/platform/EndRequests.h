// Requests from outside to end the program (SIGTERM: the session ending, a service manager,
// `kill`), heard on the user-interface thread. The signal handler only counts the request, bounds
// the time left and writes a byte into a pipe that the event loop watches. A second request
// ends the process at once, as does the end of the bounded time, whatever it is waiting on.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// How long the program may take to end once it has begun to: the saves come first, then the
// devices close, and a device that hangs must not keep the program alive.
inline constexpr unsigned kEndBoundSeconds = 10;

// Catches SIGTERM from here on, and unblocks it: a launcher may hand a blocked one down. Call
// before any thread starts.
void CatchEndRequests();

// Ends the process with SIGALRM if it still runs `seconds` from now; a later call sets the time
// anew. Safe inside a signal handler.
void EndProcessWithin(unsigned seconds);

// Calls `onRequest` from the event loop of the thread that makes it, once a request has been
// caught, also one caught before it was made.
class EndRequestListener {
 public:
  explicit EndRequestListener(std::function<void()> onRequest);
  ~EndRequestListener();
  EndRequestListener(const EndRequestListener&) = delete;
  EndRequestListener& operator=(const EndRequestListener&) = delete;

 private:
  std::function<void()> onRequest_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
