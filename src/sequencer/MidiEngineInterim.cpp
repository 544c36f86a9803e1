// Short bodies for members of the notes-off and reset code that loading, seeking and muting
// call; the full versions come with that code. User-interface thread.
#include <algorithm>
#include <string_view>

#include "app/App.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "synth/BankSelectTable.h"

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kProgram = 0xC0;
constexpr int kDrumChannel = 10;

// Folds a program number onto the first kit of its group: 20 lies in 17 to 23 and gives 16.
// Numbers outside the listed ranges pass unchanged, while negative ones and those from 128 up give
// 0, so the result fits a MIDI data byte.
uint8_t DrumKitOf(int32_t program) {
  if (program >= 128) return 0;
  if (program >= 9 && program <= 15) return 8;
  if (program >= 17 && program <= 23) return 16;
  if (program == 31) return 25;
  if (program >= 34 && program <= 39) return 32;
  if (program >= 41 && program <= 47) return 40;
  if (program == 51 || program == 52) return 48;
  if (program == 57 || program == 126) return 56;
  return static_cast<uint8_t>(std::max<int32_t>(program, 0));
}

// The lengths are explicit because some messages contain zero bytes: measured as a C string, the
// first would end after 6 of its 11 bytes.
constexpr std::string_view kResetMessages[] = {
    std::string_view("\xF0\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 11),
    std::string_view("\xF0\x7E\x7F\x09\x01\xF7", 6),
    std::string_view("\xF0\x7E\x7F\x09\x02\xF7", 6),
    std::string_view("\xF0\x7E\x7F\x09\x03\xF7", 6),
    std::string_view("\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7", 9),
};

}  // namespace

void MidiEngine::ResetControllers() {
  newMIDI& out = app_.newMidi();
  for (int channel = 1; channel <= 16; ++channel) {
    const auto status = static_cast<uint8_t>(kController + channel - 1);
    out.SendShortMessage(status, 64, 0);
    out.SendShortMessage(status, 121, 0);
  }
}

void MidiEngine::ApplyChannelOverrides() {}


// The exchange reads and clears each mark in one step, so a mark the tick sets meanwhile is not
// lost. Velocity 0 makes the note-on a release.
void MidiEngine::ReleaseChannelNotes(int channel) {
  for (int note = 0; note < 128; ++note)
    if (noteOnTable_.At(channel, note).exchange(0) != 0)
      app_.newMidi().SendShortMessage(static_cast<uint8_t>(kNoteOn + channel - 1), static_cast<uint8_t>(note), 0);
}

// ProgramChange calls this just before sending the program, since a bank select takes effect with
// the next program change. All 16 channels are resent, not just the changing one.
void MidiEngine::ResendBankOverrides() {
  const BankSelectTable& banks = app_.bankSelect();
  for (int channel = 1; channel <= 16; ++channel) {
    const BankSelect& b = banks.channel[static_cast<size_t>(channel)];
    const auto status = static_cast<uint8_t>(kController + channel - 1);
    ChannelOverride& c = app_.channelOverrides().Channel(channel);
    if (b.useMsb) {
      app_.newMidi().SendShortMessage(status, 0, b.msb);
      c.BankMsb = b.msb;
    }
    if (b.useLsb) {
      app_.newMidi().SendShortMessage(status, 32, b.lsb);
      c.BankLsb = b.lsb;
    }
  }
}

void MidiEngine::SelectDrumKit(int32_t program) {
  const uint8_t kit = DrumKitOf(program);
  const auto status = static_cast<uint8_t>(kController + kDrumChannel - 1);
  app_.newMidi().SendShortMessage(status, 0, 0);
  app_.newMidi().SendShortMessage(status, 32, 0);
  app_.newMidi().SendShortMessage(static_cast<uint8_t>(kProgram + kDrumChannel - 1), kit, 0);
  ChannelOverride& c = app_.channelOverrides().Channel(kDrumChannel);
  // A stored program below 128 also keeps DrumVelocity from applying the user kit's note volumes.
  c.Program = kit;
  c.BankMsb = 0;
  c.BankLsb = 0;
}

// Only a match of the whole message counts, from F0 to F7; one differing byte, such as another
// device number, makes it an ordinary message.
bool MidiEngine::IsResetSysEx(std::string_view text) const {
  return std::find(std::begin(kResetMessages), std::end(kResetMessages), text) != std::end(kResetMessages);
}

void MidiEngine::ResetChannelMeters() {
  for (ChannelRuntime& c : channelRuntime_.channels) c.Active = 0;
}
