// What a channel message of the song becomes in an exported MIDI file: whether it is written,
// on which output channel, with which data bytes, and the live mixer's program, volume,
// dynamics and drum-note mapping carried in. A pure function over a snapshot of the channel
// state, so the writer takes the snapshot once per file. Any thread.
#pragma once

#include <array>
#include <cstdint>

class App;

// Song channels 1..16; element 0 unused.
using ExportChannelMap = std::array<uint8_t, 17>;  // output channel 1..16 of each song channel
using ExportChannelSet = std::array<bool, 17>;     // song channels whose messages are written

struct ShortMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  bool operator==(const ShortMessage&) const = default;
};

// Zero to three messages, written in this order at the event's time.
struct ExportMessages {
  std::array<ShortMessage, 3> message{};
  int count = 0;
  void Add(uint8_t status, uint8_t data1, uint8_t data2) { message[static_cast<size_t>(count++)] = {status, data1, data2}; }
};

// The writer's arguments that the channel rules read.
struct ExportChannelArguments {
  ExportChannelMap outputChannel{};
  ExportChannelSet channelSelected{};
  int32_t transpose = 0;
  bool asRecorded = false;
  uint8_t drumEffectsMode = 0;
};

// The channel settings and drum tables at the start of an export, as plain values.
struct ExportChannelState {
  struct Channel {
    uint8_t volume = 100;       // percent; BaseMidiVol leaves volume messages unchanged
    bool programOverride = false;
    int32_t program = 0;        // 0..127 a program; 128 and above user sound (kit on 10) program - 127
    uint8_t bankMsb = 0;
    uint8_t bankLsb = 0;
    uint8_t dynamics = 64;      // velocity offset + 64
    int32_t keyOffset = 0;      // semitones
  };
  std::array<Channel, 17> channel{};  // 1..16
  uint8_t secondDrumChannel = 0;      // 0 when the song has none
  uint8_t baseMidiVol = 75;
  std::array<uint8_t, 128> drumNoteMap{};
  std::array<uint8_t, 128> drumNoteLevel{};
  std::array<uint8_t, 128> soundMap{};
  std::array<uint8_t, 128> soundVolume{};
  std::array<uint8_t, 97> userSoundProgram{};  // 1..96
  std::array<uint8_t, 97> userKitProgram{};    // 1..96

  // Identity drum tables at 100 %, every channel neutral.
  ExportChannelState();
};

// The live channel state of the program now.
ExportChannelState SnapshotExportChannelState(App& app);

// The messages one channel message of the song (status 0x80..0xEF) is written as. A note the
// shift moves outside 0..127 is left out, so no data byte above 127 reaches the file.
ExportMessages ApplyExportChannelRules(const ShortMessage& message, const ExportChannelArguments& args,
                                       const ExportChannelState& state);
