// The 16 channels' playing state: written by the tick and the chase, read and reset by the
// user-interface thread (channel lights, volumes, channel strip), so every field is atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct ChannelRuntime {
  std::atomic<int16_t> Active{0};        // -1 while a note sent by the sequencer sounds
  std::atomic<uint8_t> LastVolume{127};  // the song's last CC7 value, before scaling
  std::atomic<int32_t> KeyOffset{0};     // semitones added to every note of the channel
  std::atomic<int16_t> NoTranspose{0};   // -1: the song transposition skips this channel
};

struct ChannelRuntimeState {
  // channel 1..16
  ChannelRuntime& Channel(int channel) { return channels[channel - 1]; }
  const ChannelRuntime& Channel(int channel) const { return channels[channel - 1]; }

  std::array<ChannelRuntime, 16> channels{};
};
