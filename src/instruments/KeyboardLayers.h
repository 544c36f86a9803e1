// The live layered keyboard that MIDI input plays through. The user-interface thread replaces
// the current combi whole; the input callback reads it on the port's thread. Any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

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

  std::shared_ptr<const CombiRecord> Current() const { return current_.load(std::memory_order_acquire); }
  // A reader holds either the old combi or the new one, never a mix.
  void SetCurrent(const CombiRecord& combi) {
    current_.store(std::make_shared<const CombiRecord>(combi), std::memory_order_release);
  }

 private:
  std::atomic<std::shared_ptr<const CombiRecord>> current_;
};
