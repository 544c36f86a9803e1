// Switching off what the sequencer left sounding. User-interface thread, with the timer
// stopped or the busy flag set, so that the tick leaves the note table alone meanwhile.
#include "app/App.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"

namespace {
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kAllSoundOff = 120;
}  // namespace

void MidiEngine::ReleaseAllNotes() {
  newMIDI& out = app_.newMidi();
  for (int note = 0; note < 128; ++note) {
    for (int channel = 1; channel <= 16; ++channel) {
      if (noteOnTable_.At(channel, note).exchange(0) == 0) continue;
      out.SendShortMessage(static_cast<uint8_t>(kNoteOn + channel - 1), static_cast<uint8_t>(note), 0);
    }
  }
}

void MidiEngine::AllNotesOff() {
  ReleaseAllNotes();
  if (app_.settings().ModalitaNoteOff == 1) SoundOffAllChannels();
}

void MidiEngine::SoundOffAllChannels() {
  newMIDI& out = app_.newMidi();
  for (int channel = 1; channel <= 16; ++channel)
    out.SendShortMessage(static_cast<uint8_t>(kController + channel - 1), kAllSoundOff, 0);
}
