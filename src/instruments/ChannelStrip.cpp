// The channel strip's changes to one channel's live state. User-interface thread; the tick
// reads the same atomics and is held off where a change spans more than one of them.
#include "instruments/ChannelStrip.h"

#include <cctype>
#include <cmath>

#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "synth/BankSelectTable.h"

namespace ChannelStrip {

namespace {
constexpr uint8_t kBankMsb = 0, kBankLsb = 32, kPan = 10, kReverb = 91, kChorus = 93;
}  // namespace

void ReplaySongSound(const MidiEventList& list, double clockMs, int channel, ChannelOverride& ch,
                     const BankSelect& bank, bool sendEffects, const Send& send) {
  if (channel < 1 || channel > 16) return;
  // Channels count from 1 here but from 0 in the status byte: channel 10 gives 0xC9 for program
  // changes and 0xB9 for controllers.
  const auto program = static_cast<uint8_t>(0xC0 + channel - 1);
  const auto controller = static_cast<uint8_t>(0xB0 + channel - 1);
  // Entries start at index 1, and stopping at the first later event relies on the list being in
  // time order.
  for (int32_t i = 1; i <= list.Count; ++i) {
    // An event later than the clock belongs to the part of the song still to come.
    if (list.Time[size_t(i)] > clockMs) break;
    const uint8_t status = list.Status[size_t(i)];
    const uint8_t number = list.Data1[size_t(i)];
    const uint8_t value = list.Data2[size_t(i)];
    if (status == program) {
      // A program change carries one data byte, so the third byte is sent as 0.
      send(status, number, 0);
      ch.Program = number;
      continue;
    }
    if (status != controller) continue;
    switch (number) {
      case kBankMsb:
        // This break leaves the switch, not the loop: a bank byte that the table forces is neither
        // stored nor sent, and the replay goes on.
        if (bank.useMsb) break;
        ch.BankMsb = value;
        send(status, number, value);
        break;
      case kBankLsb:
        if (bank.useLsb) break;
        ch.BankLsb = value;
        send(status, number, value);
        break;
      case kPan:
        ch.Pan = value;
        send(status, number, value);
        break;
      case kReverb:
      case kChorus:
        (number == kReverb ? ch.Reverb : ch.Chorus) = value;
        if (sendEffects) send(status, number, value);
        break;
      default:
        break;
    }
  }
}

uint8_t VolumeController(int percent, int lastSongVolume, int songVolumePercent) {
  // At 50 percent, a last song volume of 101 and a song volume of 100 percent, this is 50.5, and
  // the cast cuts it to 50. The range is limited before the cast because a double that does not
  // fit a uint8_t has no defined result.
  const double v = percent / 100.0 * lastSongVolume * songVolumePercent / 100.0;
  if (v <= 0) return 0;
  return v >= 127 ? 127 : static_cast<uint8_t>(v);
}

int BankBoxValue(const std::string& text, int minimum, int maximum) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  long value = 0;
  // Digits stop counting once the value reaches 100000, so a long number cannot overflow and still
  // lands on the nearer limit. With limits 0 and 127, " 12abc" gives 12, "200" gives 127 and "-5"
  // gives 0.
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && value < 100000)
    value = value * 10 + (text[at++] - '0');
  if (negative) value = -value;
  if (value < minimum) return minimum;
  return value > maximum ? maximum : static_cast<int>(value);
}

std::string ProgramAndBank(int32_t program, int msb, int lsb, bool fromOne) {
  return std::to_string(fromOne ? program + 1 : program) + " , " + std::to_string(msb) + " ," + std::to_string(lsb);
}

void ChangeKey(MidiEngine& midi, int channel, int key) {
  if (channel < 1 || channel > 16) return;
  // The scope lasts to the end of the function and so covers both the note ending and the new
  // offset.
  BusyScope busy(midi.playState());
  midi.ChannelNotesOff(channel);
  midi.channelRuntime().Channel(channel).KeyOffset = key;
}

void ToggleNoTranspose(MidiEngine& midi, int channel) {
  if (channel < 1 || channel > 16) return;
  BusyScope busy(midi.playState());
  auto& flag = midi.channelRuntime().Channel(channel).NoTranspose;
  // The flag is -1 for on and 0 for off; any nonzero value turns to 0. Reading and storing it are
  // separate steps, both inside the busy scope.
  flag = flag ? int16_t{0} : int16_t{-1};
  midi.ChannelNotesOff(channel);
}

}  // namespace ChannelStrip
