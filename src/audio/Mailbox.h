// The latest whole record from one writer (the user-interface thread) to one reader (the
// thread that renders a player), without a lock: neither side ever waits for the other.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace audio {

// The writer fills its own slot and swaps it with the middle one; the reader swaps its slot
// with the middle one when that holds something new. Neither side ever touches a slot the
// other holds.
template <typename Record>
class Mailbox {
 public:
  // Writer.
  void Post(const Record& r) {
    slots_[back_] = r;
    back_ = uint8_t(middle_.exchange(uint8_t(back_ | kFresh), std::memory_order_acq_rel) & kIndex);
  }
  // Reader: true, with `out` filled, when a record came since the last take.
  bool Take(Record& out) {
    if (!(middle_.load(std::memory_order_relaxed) & kFresh)) return false;
    front_ = uint8_t(middle_.exchange(front_, std::memory_order_acq_rel) & kIndex);
    out = slots_[front_];
    return true;
  }

 private:
  static constexpr uint8_t kIndex = 3;
  static constexpr uint8_t kFresh = 4;
  std::array<Record, 3> slots_{};
  std::atomic<uint8_t> middle_{1};
  uint8_t back_ = 0;   // writer only
  uint8_t front_ = 2;  // reader only
};

}  // namespace audio
