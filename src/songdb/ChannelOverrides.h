// The 16 channels' stored settings of the current song, with their override flags. Written on
// the user-interface thread (song settings, device lock, channel strip); read by the tick as it
// routes and rewrites messages, so the fields are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

struct ChannelOverride {
  std::atomic<int16_t> Mute{0};          // -1: the channel is muted
  std::atomic<uint8_t> VolumeLevel{100}; // percent
  std::atomic<uint8_t> OutputPort{0};    // 0-based MIDI output port of the channel
  std::atomic<int16_t> PortOverride{0};  // -1: the port was chosen by the song's settings
  std::atomic<uint8_t> Pan{64};
  std::atomic<int16_t> PanOverride{0};   // -1: send the stored pan instead of the song's
  std::atomic<uint8_t> Reverb{0};
  std::atomic<int16_t> ReverbOverride{0};
  std::atomic<uint8_t> Chorus{0};
  std::atomic<int16_t> ChorusOverride{0};
  std::atomic<int32_t> Program{0};       // 0..127 General MIDI; 128 and above a user sound or kit
  std::atomic<int16_t> ProgramOverride{0};
  std::atomic<uint8_t> BankMsb{0};
  std::atomic<uint8_t> BankLsb{0};
  // Sound controllers; 64 leaves the device's value unchanged.
  std::atomic<uint8_t> Resonance{64};
  std::atomic<uint8_t> Cutoff{64};
  std::atomic<uint8_t> Attack{64};
  std::atomic<uint8_t> Release{64};
  std::atomic<uint8_t> Decay{64};
  std::atomic<uint8_t> VibratoDepth{64};
  std::atomic<uint8_t> VibratoRate{64};
  std::atomic<uint8_t> Mdl{64};          // velocity offset of the channel's notes; 64 = none
};

struct ChannelOverrides {
  // channel 1..16
  ChannelOverride& Channel(int channel) { return channels[channel - 1]; }
  const ChannelOverride& Channel(int channel) const { return channels[channel - 1]; }

  std::array<ChannelOverride, 16> channels{};
};
