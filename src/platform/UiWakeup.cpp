// The wake-up descriptor. Wake on any thread; the rest on the user-interface thread.
#include "platform/UiWakeup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdint>

namespace platform {

UiWakeup::UiWakeup(std::function<void()> onWake) : onWake_(std::move(onWake)) {
  fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd_ < 0 || !QCoreApplication::instance()) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Woken(); });
}

UiWakeup::~UiWakeup() {
  notifier_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void UiWakeup::Wake() {
  if (fd_ < 0) return;
  const uint64_t one = 1;
  // A full counter already means a wake-up is pending; nothing else can fail here.
  [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void UiWakeup::Woken() {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = ::read(fd_, &count, sizeof count);
  if (onWake_) onWake_();
}

}  // namespace platform
