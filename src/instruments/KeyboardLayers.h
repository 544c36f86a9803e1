// The live layered keyboard that MIDI input plays through. The user-interface thread replaces
// the current combi whole; the input callback reads it on the port's thread. Any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// One set-up of the layered keyboard, as far as MIDI input plays it; layer fields hold layers
// 1 to 4 at 0 to 3.
struct CombiRecord {
  uint8_t ChannelIn = 0;  // 0: all channels; 1 to 16: that channel only
  std::array<uint8_t, 4> OutChannel{1, 2, 3, 4};
  std::array<uint8_t, 4> KeyFrom{0, 0, 0, 0};
  std::array<uint8_t, 4> KeyTo{127, 127, 127, 127};
  std::array<uint8_t, 4> VelFrom{1, 1, 1, 1};
  std::array<uint8_t, 4> VelTo{127, 127, 127, 127};
  std::array<uint8_t, 4> Transpose{64, 64, 64, 64};  // semitones + 64
  std::array<int16_t, 4> Mute{0, -1, -1, -1};        // -1: the layer plays nothing
};

class KeyboardLayers {
 public:
  KeyboardLayers() : current_(std::make_shared<const CombiRecord>()) {}

  // -1: input plays through the layers; 0: passed through unchanged; anything else drops it.
  std::atomic<int16_t> LayeredMode{0};

  // A reader holds either the old combi or the new one, never a mix. The lock is held for a
  // pointer's copy only, so the input callback never waits longer than that.
  std::shared_ptr<const CombiRecord> Current() const {
    std::lock_guard lock(mutex_);
    return current_;
  }
  void SetCurrent(const CombiRecord& combi) {
    auto next = std::make_shared<const CombiRecord>(combi);
    std::lock_guard lock(mutex_);
    current_.swap(next);
  }  // the old combi goes here, outside the lock, unless a reader still holds it

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const CombiRecord> current_;
};
