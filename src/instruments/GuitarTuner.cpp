// The guitar tuner's strings and the messages that sound them. User-interface thread.
#include "instruments/GuitarTuner.h"

#include <algorithm>

#include "sequencer/newMIDI.h"

namespace tuner {

namespace {

constexpr uint8_t kNoteOn = 0x90 + kChannel - 1;
constexpr uint8_t kController = 0xB0 + kChannel - 1;
constexpr uint8_t kProgram = 0xC0 + kChannel - 1;

// MIDI data bytes keep the top bit clear; a value above 127 would read as a status byte.
uint8_t DataByte(int value) { return uint8_t(std::clamp(value, 0, 127)); }

}  // namespace

int StringAtTwips(int yTwips) {
  if (yTwips < kFirstBandTwips || yTwips > kLastBandTwips) return 0;
  // 550 / 550 = 1 gives string 6 and 3750 / 550 = 6 gives string 1. The last band ends short of
  // 3850, where the result would be 0.
  return 7 - yTwips / kBandTwips;
}

uint8_t NoteOf(int index, int transposition) { return DataByte(kOpenNotes[size_t(index)] + transposition); }

void StartString(newMIDI& out, int index, int program, int transposition, int velocity) {
  // The bank goes first, because a program change picks from the bank selected before it.
  out.SendShortMessage(kController, 0, 0);
  out.SendShortMessage(kController, 32, 0);
  out.SendShortMessage(kProgram, DataByte(program), 0);
  out.SendShortMessage(kNoteOn, NoteOf(index, transposition), DataByte(velocity));
}

void StopString(newMIDI& out, int index, int transposition) {
  // The transposition must be the one StartString was given, or another note is ended and the
  // string sounds on.
  out.SendShortMessage(kNoteOn, NoteOf(index, transposition), 0);
}

}  // namespace tuner
