// The notices the tick leaves. Post on the tick's thread; Take and the handler on the
// user-interface thread.
#include "sequencer/TickNotices.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

TickNotices::TickNotices() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TickNotices::~TickNotices() {
  notifier_.reset();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool TickNotices::Post(TickNotice notice) {
  const uint32_t tail = tail_.load(std::memory_order_relaxed);
  if (tail - head_.load(std::memory_order_acquire) == kSlots) return false;
  slots_[tail % kSlots] = notice;
  tail_.store(tail + 1, std::memory_order_release);
  if (wakeFd_ >= 0) {
    // A full counter only means the taker is already due to wake.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
  return true;
}

bool TickNotices::Take(TickNotice& notice) {
  const uint32_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return false;
  notice = slots_[head % kSlots];
  head_.store(head + 1, std::memory_order_release);
  return true;
}

void TickNotices::HandleOnThisThread(std::function<void()> handle) {
  handle_ = std::move(handle);
  if (wakeFd_ < 0 || !QCoreApplication::instance()) return;
  notifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
    if (handle_) handle_();
  });
}
