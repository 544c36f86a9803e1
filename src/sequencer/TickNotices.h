// What the tick leaves for the user-interface thread: things a window or the audio component
// must do, posted without waiting or allocating and acted on by the user-interface thread as
// soon as its event loop runs. One poster (the tick's thread), one taker (the user-interface
// thread).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

enum class TickNoticeKind : uint8_t {
  PlaySample,          // value: the audio player holding a metronome sample
  ShowLocatorButtons,  // the locator buttons after a bar-line jump
};

struct TickNotice {
  TickNoticeKind kind = TickNoticeKind::PlaySample;
  int32_t value = 0;
};

class TickNotices {
 public:
  TickNotices();
  ~TickNotices();
  TickNotices(const TickNotices&) = delete;
  TickNotices& operator=(const TickNotices&) = delete;

  // The tick's side. False when the queue is full and the notice is lost.
  bool Post(TickNotice notice);
  // The user-interface thread's side: the oldest notice, false when none is left.
  bool Take(TickNotice& notice);
  // Calls `handle` on this thread's event loop whenever notices wait. Needs the application
  // object; without one the notices wait for Take.
  void HandleOnThisThread(std::function<void()> handle);

 private:
  static constexpr uint32_t kSlots = 64;
  std::array<TickNotice, kSlots> slots_{};
  std::atomic<uint32_t> head_{0};  // next to take
  std::atomic<uint32_t> tail_{0};  // next to fill
  int wakeFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> handle_;
};
