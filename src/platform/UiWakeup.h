// Wakes the user-interface thread from any thread without allocating or taking a lock, so
// that the sequencer tick can leave work for the windows: a wake-up written to an event file
// descriptor, which the user-interface thread's event loop watches.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

class UiWakeup {
 public:
  // Made on the user-interface thread; `onWake` runs there after one or more Wake calls.
  // Without a Qt application nothing watches, and the owner drains by hand.
  explicit UiWakeup(std::function<void()> onWake);
  ~UiWakeup();
  UiWakeup(const UiWakeup&) = delete;
  UiWakeup& operator=(const UiWakeup&) = delete;

  // Any thread.
  void Wake();

 private:
  void Woken();

  int fd_ = -1;
  std::function<void()> onWake_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
