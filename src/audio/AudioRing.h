// Lock-free single-producer, single-consumer rings between the decoding worker and the audio
// thread: blocks of decoded frames, and small notices. Capacity is fixed at construction, so
// neither side ever allocates.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace audio {

// A block of decoded sound, interleaved stereo at the output rate.
struct AudioChunk {
  static constexpr int kFrames = 1024;
  uint32_t epoch = 0;      // the play request it was decoded for; older ones are dropped
  int64_t startFrame = 0;  // position in the file of its first frame
  float step = 1.0f;       // file frames per frame of this block (the tempo stage's speed)
  int frames = 0;
  bool loopStart = false;  // the first block after a loop wrapped round
  bool eof = false;        // the file ends after this block
  float data[kFrames * 2];
};

// The slots start as zeroed memory the system has not yet handed over: a player that never
// plays keeps none of its ring resident. The producer writes a whole item before it commits
// it, so a slot is never read as it was made.
template <typename T>
class SpscRing {
 public:
  // `capacity` is rounded up to a power of two.
  explicit SpscRing(size_t capacity) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    size_t n = 1;
    while (n < capacity) n <<= 1;
    items_.reset(static_cast<T*>(std::calloc(n, sizeof(T))));
    if (!items_) throw std::bad_alloc();
    mask_ = n - 1;
  }

  // Producer: the slot to fill next, or null when full; `commit` publishes it.
  T* writeSlot() {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) > mask_) return nullptr;
    return &items_.get()[head & mask_];
  }
  void commit() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
  bool push(const T& item) {
    T* slot = writeSlot();
    if (!slot) return false;
    *slot = item;
    commit();
    return true;
  }

  // Consumer: the oldest item, or null when empty; `pop` frees it.
  T* front() { return at(0); }
  // The item `i` places after the oldest, or null.
  T* at(size_t i) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (head_.load(std::memory_order_acquire) - tail <= i) return nullptr;
    return &items_.get()[(tail + i) & mask_];
  }
  void pop() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  size_t capacity() const { return mask_ + 1; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> items_;
  size_t mask_ = 0;
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace audio
