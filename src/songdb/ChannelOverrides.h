// The 16 channels' stored settings of the current song. Written on the user-interface thread
// (song settings, device lock, channel strip); read by the tick as it routes messages, so the
// fields are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct ChannelOverride {
  std::atomic<uint8_t> OutputPort{0};  // 0-based MIDI output port of the channel
};

struct ChannelOverrides {
  // channel 1..16
  ChannelOverride& Channel(int channel) { return channels[channel - 1]; }
  const ChannelOverride& Channel(int channel) const { return channels[channel - 1]; }

  std::array<ChannelOverride, 16> channels{};
};
