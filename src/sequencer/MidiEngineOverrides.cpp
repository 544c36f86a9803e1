// Controller and device resets, the song's stored channel settings, channel volumes, forced
// banks and drum kits, and the recognition of reset messages. The resets, overrides and
// volumes run on the user-interface thread; ResendBankOverrides and SelectDrumKit on the
// tick's thread too, where they reach only the tick's inputs; IsResetSysEx anywhere.
#include <array>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "platform/Clock.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/TickInputs.h"
#include "sequencer/ToByte.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "synth/BankSelectTable.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/UserSoundBank.h"

using namespace std::string_view_literals;

namespace {

constexpr int kDrumChannel = 10;
constexpr uint8_t kSustain = 64;
constexpr uint8_t kResetAllControllers = 121;
constexpr uint8_t kAllSoundOff = 120;
// Devices need a moment after a volume change before the next one.
constexpr double kPauseAfterVolumesMs = 5;

uint8_t Controller(int channel) { return static_cast<uint8_t>(0xB0 + channel - 1); }
uint8_t ProgramChange(int channel) { return static_cast<uint8_t>(0xC0 + channel - 1); }

// The five reset messages a song may carry.
constexpr std::string_view kResetMessages[] = {
    "\xF0\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7"sv,  // GS reset
    "\xF0\x7E\x7F\x09\x01\xF7"sv,                      // General MIDI System On
    "\xF0\x7E\x7F\x09\x02\xF7"sv,                      // General MIDI System Off
    "\xF0\x7E\x7F\x09\x03\xF7"sv,                      // General MIDI 2 System On
    "\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7"sv,          // XG System On
};

// The base kit of a drum program: variations fold onto the kit they vary.
int32_t DrumKitOf(int32_t program) {
  if (program < 0 || program >= 128) return 0;
  if (program >= 9 && program <= 15) return 8;
  if (program >= 17 && program <= 23) return 16;
  if (program == 31) return 25;
  if (program >= 34 && program <= 39) return 32;
  if (program >= 41 && program <= 47) return 40;
  if (program == 51 || program == 52) return 48;
  if (program == 57 || program == 126) return 56;
  return program;
}

}  // namespace

void MidiEngine::ResetControllers() {
  AssertUiThread();
  const Settings& s = app_.settings();
  newMIDI& out = app_.newMidi();
  for (int channel = 1; channel <= 16; ++channel) {
    // The synthesizer treats channel 10, and only channel 10, as drums.
    if (s.SoundFonts) app_.synthEngine().SetSynthDrumChannel(channel, channel == kDrumChannel ? 1 : 0);
    out.SendShortMessage(Controller(channel), kSustain, 0);
    out.SendShortMessage(Controller(channel), kResetAllControllers, 0);
    if (s.AllowMMout && !s.SoundFonts) {
      const int32_t ports = out.ports().count;
      for (int32_t port = 0; port < ports; ++port)
        out.SendShortMessageToPort(Controller(channel), kAllSoundOff, 0, static_cast<uint8_t>(port));
    }
  }
  app_.clock().SleepMs(s.SysExSleep);
  SendDeviceReset();
  app_.clock().SleepMs(s.SysExSleep);
  if (s.MIDISYNTHCHRD != 0) app_.synthEngine().ApplySynthFineTuning();
}

void MidiEngine::SendDeviceReset() {
  AssertUiThread();
  const Settings& s = app_.settings();
  if (!s.ResetGSBeforeSong) return;
  if (s.SoundFonts) {
    app_.synthEngine().ResetSynthGS();
  } else if (s.Vstiout) {
    // The ports, which the instrument stands in for, get no reset.
    app_.synthEngine().ResetVstiControllers();
  } else if (s.SysexMode == 1) {
    app_.newMidi().SendResetAllPorts();
  } else {
    app_.newMidi().SendResetSysEx(s.MidiDevice);
  }
  // Whatever was reset, no user kit counts as active afterwards.
  app_.userSounds().userKitActive = 0;
}

void MidiEngine::ApplyChannelOverrides() {
  AssertUiThread();
  const Settings& s = app_.settings();
  newMIDI& out = app_.newMidi();
  for (int channel = 1; channel <= 16; ++channel) {
    const ChannelOverride& ch = app_.channelOverrides().Channel(channel);
    const bool drumEffectsKept = channel == kDrumChannel && s.Drmeffmode != 0 && s.SoundFonts;
    if (ch.PanOverride) out.SendShortMessage(Controller(channel), 10, ch.Pan);
    if (ch.ReverbOverride && !drumEffectsKept) out.SendShortMessage(Controller(channel), 91, ch.Reverb);
    if (ch.ChorusOverride && !drumEffectsKept) out.SendShortMessage(Controller(channel), 93, ch.Chorus);
    if (ch.ProgramOverride) {
      const int32_t program = ch.Program;
      if (program >= 128) {
        app_.utility().SelectUserSound(channel, program - 127);
      } else {
        out.SendShortMessage(Controller(channel), 0, ch.BankMsb);
        out.SendShortMessage(Controller(channel), 32, ch.BankLsb);
        out.SendShortMessage(ProgramChange(channel), static_cast<uint8_t>(program < 0 ? 0 : program), 0);
      }
    }
    const std::pair<uint8_t, uint8_t> sound[] = {{71, ch.Resonance}, {74, ch.Cutoff}, {73, ch.Attack},
                                                 {72, ch.Release},   {75, ch.Decay},  {77, ch.VibratoDepth},
                                                 {76, ch.VibratoRate}};
    // 64 leaves the device's own value.
    for (const auto& [number, value] : sound)
      if (value != 64) out.SendShortMessage(Controller(channel), number, value);
  }
  app_.utility().ApplyDrumPartMap();
}

void MidiEngine::ApplyChannelVolumes() {
  AssertUiThread();
  const double songVolume = uint8_t(app_.songSettings().SongVolume);
  newMIDI& out = app_.newMidi();
  for (int channel = 1; channel <= 16; ++channel) {
    const uint8_t last = channelRuntime_.Channel(channel).LastVolume;
    if (last == 0) continue;
    const double level = app_.channelOverrides().Channel(channel).VolumeLevel;
    if (const auto volume = ToByte(level / 100 * last * songVolume / 100))
      out.SendShortMessage(Controller(channel), 7, *volume);
  }
  app_.clock().SleepMs(kPauseAfterVolumesMs);
}

void MidiEngine::ResendBankOverrides() {
  AssertUiThreadOrTick();
  const TickInputs& in = *tickInputs_;
  for (int channel = 1; channel <= 16; ++channel) {
    const BankSelect& bank = in.bankSelect.channel[channel];
    ChannelOverride& ch = in.overrides.Channel(channel);
    if (bank.useMsb) {
      const uint8_t msb = bank.msb;
      in.out.SendShortMessage(Controller(channel), 0, msb);
      ch.BankMsb = msb;
    }
    if (bank.useLsb) {
      const uint8_t lsb = bank.lsb;
      in.out.SendShortMessage(Controller(channel), 32, lsb);
      ch.BankLsb = lsb;
    }
  }
}

void MidiEngine::SelectDrumKit(int32_t program) {
  AssertUiThreadOrTick();
  const TickInputs& in = *tickInputs_;
  const int32_t kit = DrumKitOf(program);
  in.out.SendShortMessage(Controller(kDrumChannel), 0, 0);
  in.out.SendShortMessage(Controller(kDrumChannel), 32, 0);
  in.out.SendShortMessage(ProgramChange(kDrumChannel), static_cast<uint8_t>(kit), 0);
  ChannelOverride& ch = in.overrides.Channel(kDrumChannel);
  ch.Program = kit;
  ch.BankMsb = 0;
  ch.BankLsb = 0;
}

bool MidiEngine::IsResetSysEx(std::string_view text) {
  for (std::string_view reset : kResetMessages)
    if (text == reset) return true;
  return false;
}
