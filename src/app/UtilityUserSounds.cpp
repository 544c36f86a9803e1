// User sounds and kits sent to a channel, and the drum-part map. User-interface thread; the
// tick reads the live drum-note tables and the drum-part map, whose entries are atomic bytes.
#include <array>
#include <atomic>
#include <utility>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/DrumPartMap.h"
#include "synth/UserSoundBank.h"

namespace {
constexpr int kDrumChannel = 10;
}

void Utility::SelectUserSound(int channel, int n) {
  if (channel < 1 || channel > 16 || n < 1 || n > UserSoundBank::kCount) return;
  newMIDI& out = app_.newMidi();
  ChannelOverride& ch = app_.channelOverrides().Channel(channel);
  const auto controller = static_cast<uint8_t>(0xB0 + channel - 1);
  if (channel == kDrumChannel) {
    const UserKitRecord& k = app_.userSounds().userKits[n];
    out.SendShortMessage(controller, 0, k.MSB);
    out.SendShortMessage(controller, 32, k.LSB);
    out.SendShortMessage(0xC9, k.Program, 0);
    ch.BankMsb = k.MSB;
    ch.BankLsb = k.LSB;
    ActivateUserKit(n);
    return;
  }
  const UserSoundRecord& r = app_.userSounds().userSounds[n];
  out.SendShortMessage(controller, 0, r.MSB);
  out.SendShortMessage(controller, 32, r.LSB);
  out.SendShortMessage(static_cast<uint8_t>(0xC0 + channel - 1), r.Program, 0);
  const std::pair<uint8_t, uint8_t> sound[] = {{71, r.Resonance}, {74, r.Cutoff},      {73, r.Attack},
                                               {72, r.Release},   {75, r.Decay},       {77, r.VibratoDepth},
                                               {78, r.VibratoDelay}, {76, r.VibratoRate}};
  for (const auto& [number, value] : sound) out.SendShortMessage(controller, number, value);
  ch.BankMsb = r.MSB;
  ch.BankLsb = r.LSB;
}

// The tick reads the live tables: a song whose timer runs is paused while they change and the
// drum parameters go out, so no note plays half the old kit and half the new. The pause is the
// main window's; without one (an engine run on its own) the tables change under the running
// tick, entry by atomic entry.
void Utility::ActivateUserKit(int kit) {
  if (kit < 0 || kit > UserSoundBank::kCount) return;
  const bool pause = app_.timer().state().Running && app_.MainwLoaded();
  if (pause) app_.mainw().pause_resume();
  UserSoundBank& bank = app_.userSounds();
  const UserKitNotes& notes = bank.kitNotes[size_t(kit)];
  for (size_t n = 0; n < notes.size(); ++n) {
    const UserKitNote& u = notes[n];
    bank.liveSoundMap[n] = u.Sound;
    bank.liveVolume[n] = u.Volume;
    bank.liveTune[n] = u.Tune;
    bank.liveReverb[n] = u.Reverb;
    bank.liveChorus[n] = u.Chorus;
    bank.liveCutoff[n] = u.Cutoff;
    bank.liveResonance[n] = u.Resonance;
    SendDrumNoteParams(uint8_t(n));
  }
  if (pause) app_.mainw().pause_resume();
  bank.userKitActive = -1;
}

void Utility::SendDrumNoteParams(uint8_t note) {
  if (!app_.settings().SoundFonts || note > 127) return;
  const UserSoundBank& bank = app_.userSounds();
  const uint8_t sounding = bank.liveSoundMap[note];
  const std::pair<uint8_t, const std::array<std::atomic<uint8_t>, 128>*> params[] = {
      {24, &bank.liveTune}, {29, &bank.liveReverb}, {30, &bank.liveChorus}, {20, &bank.liveCutoff},
      {21, &bank.liveResonance}};
  newMIDI& out = app_.newMidi();
  constexpr uint8_t kDrumController = 0xB9;
  for (const auto& [parameter, table] : params) {
    out.SendShortMessage(kDrumController, 99, parameter);
    out.SendShortMessage(kDrumController, 98, sounding);
    out.SendShortMessage(kDrumController, 6, (*table)[note]);
  }
}

void Utility::ResendUserKitNotes() {
  if (!app_.userSounds().userKitActive) return;
  app_.options().InitNoteTables();
  for (int note = 0; note < 128; ++note) SendDrumNoteParams(uint8_t(note));
}

void Utility::ApplyDrumPartMap() {
  DrumPartMap& drums = app_.drumParts();
  for (int part = 1; part <= 8; ++part) {
    const DrumPart& p = drums.parts[part];
    if (p.note > 127) continue;
    drums.map[p.note] = p.replacement;
    drums.level[p.note] = p.level;
  }
}
