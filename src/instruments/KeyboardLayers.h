// The live layered keyboard that MIDI input plays through. The user-interface thread replaces
// the current combi whole; the input callback reads it on the port's thread. Any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// One stored set-up of the layered keyboard; layer fields hold layers 1 to 4 at 0 to 3. A
// default-made record is the fresh combi: layer 1 alone plays, over every key and velocity.
struct CombiRecord {
  static constexpr size_t kNameLength = 32;

  std::string Name = "INIT COMBI                      ";  // 32 characters, blanks after the name
  uint8_t ChannelIn = 0;  // 0: all channels; 1 to 16: that channel only
  uint8_t RevPreset = 0;  // the synthesizer's reverb preset, 0-15
  uint8_t ChoPreset = 0;  // and chorus preset, 0-19
  std::array<uint8_t, 4> OutChannel{1, 2, 3, 4};
  std::array<uint8_t, 4> KeyFrom{0, 0, 0, 0};
  std::array<uint8_t, 4> KeyTo{127, 127, 127, 127};
  std::array<uint8_t, 4> VelFrom{1, 1, 1, 1};
  std::array<uint8_t, 4> VelTo{127, 127, 127, 127};
  std::array<uint8_t, 4> Transpose{64, 64, 64, 64};  // semitones + 64
  std::array<int16_t, 4> Mute{0, -1, -1, -1};        // -1: the layer plays nothing
  std::array<uint8_t, 4> Volume{100, 100, 100, 100};  // percent, scaled by the song volume
  std::array<uint8_t, 4> Program{};
  std::array<uint8_t, 4> BankMSB{};
  std::array<uint8_t, 4> BankLSB{};
  std::array<uint8_t, 4> Pan{64, 64, 64, 64};
  std::array<uint8_t, 4> Reverb{};
  std::array<uint8_t, 4> Chorus{};
  std::array<uint8_t, 4> Resonance{64, 64, 64, 64};
  std::array<uint8_t, 4> Cutoff{64, 64, 64, 64};
  std::array<uint8_t, 4> Attack{64, 64, 64, 64};
  std::array<uint8_t, 4> Release{64, 64, 64, 64};
  std::array<uint8_t, 4> Portamento{};

  bool operator==(const CombiRecord&) const = default;
};

// True when every value lies where its message and its list can take it: output channels
// 1-16, input channel 0-16, presets 0-15 and 0-19, keys and data bytes 0-127, velocities
// 1-127, mute 0 or -1. An output channel of 0 or 17 would put a layer's notes on the wire as
// another kind of message.
bool ValidCombi(const CombiRecord& combi);

class KeyboardLayers {
 public:
  KeyboardLayers() : current_(std::make_shared<const CombiRecord>()) {}

  // -1: input plays through the layers; 0: passed through unchanged; anything else drops it.
  std::atomic<int16_t> LayeredMode{0};
  // The number of the current combi, 0-127. User-interface thread.
  uint8_t CombiNumber = 0;

  // A reader holds either the old combi or the new one, never a mix. The lock is held for a
  // pointer's copy only, so the input callback never waits longer than that.
  std::shared_ptr<const CombiRecord> Current() const {
    std::lock_guard lock(mutex_);
    return current_;
  }
  // False, and the current combi kept, for a combi that is not valid.
  bool SetCurrent(const CombiRecord& combi) {
    if (!ValidCombi(combi)) return false;
    auto next = std::make_shared<const CombiRecord>(combi);
    std::lock_guard lock(mutex_);
    current_.swap(next);
    return true;
  }  // the old combi goes here, outside the lock, unless a reader still holds it

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const CombiRecord> current_;
};
