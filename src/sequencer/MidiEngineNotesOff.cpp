// Switching off what the sequencer left sounding. User-interface thread with the timer stopped
// or the tick held off, or the tick's own thread (the end of a song, the seeks it makes);
// muting and the channel strip release single channels while the tick runs, which the atomic
// marks allow.
#include "app/App.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/TickInputs.h"
#include "sequencer/newMIDI.h"

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kAllSoundOff = 120;

uint8_t StatusOf(uint8_t kind, int channel) { return static_cast<uint8_t>(kind + channel - 1); }

bool ValidChannel(int channel) { return channel >= 1 && channel <= 16; }

}  // namespace

void MidiEngine::ChannelNotesOff(int channel) {
  if (!ValidChannel(channel)) return;
  const bool oneByOne = app_.settings().ModalitaNoteOff == 0;
  newMIDI& out = app_.newMidi();
  for (int note = 0; note < 128; ++note) {
    if (noteOnTable_.At(channel, note).exchange(0) == 0) continue;
    if (oneByOne) out.SendShortMessage(StatusOf(kNoteOn, channel), static_cast<uint8_t>(note), 0);
  }
  if (app_.settings().ModalitaNoteOff == 1) SoundOffChannel(channel);
}

void MidiEngine::ReleaseChannelNotes(int channel) {
  if (!ValidChannel(channel)) return;
  newMIDI& out = app_.newMidi();
  for (int note = 0; note < 128; ++note) {
    if (noteOnTable_.At(channel, note).exchange(0) == 0) continue;
    out.SendShortMessage(StatusOf(kNoteOn, channel), static_cast<uint8_t>(note), 0);
  }
}

void MidiEngine::ReleaseAllNotes() {
  AssertUiThreadOrTick();
  newMIDI& out = tickInputs_->out;
  for (int note = 0; note < 128; ++note) {
    for (int channel = 1; channel <= 16; ++channel) {
      if (noteOnTable_.At(channel, note).exchange(0) == 0) continue;
      out.SendShortMessage(StatusOf(kNoteOn, channel), static_cast<uint8_t>(note), 0);
    }
  }
}

void MidiEngine::AllNotesOff() {
  ReleaseAllNotes();
  if (tickInputs_->settings.ModalitaNoteOff == 1) SoundOffAllChannels();
}

void MidiEngine::SoundOffChannel(int channel) {
  if (!ValidChannel(channel)) return;
  tickInputs_->out.SendShortMessage(StatusOf(kController, channel), kAllSoundOff, 0);
}

void MidiEngine::SoundOffAllChannels() {
  for (int channel = 1; channel <= 16; ++channel) SoundOffChannel(channel);
}

void MidiEngine::ResetChannelMeters() {
  for (ChannelRuntime& ch : channelRuntime_.channels) ch.Active = 0;
  display_->ChannelMetersReset();
}
