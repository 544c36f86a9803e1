// Short bodies for members that other parts of the sequencer bring in full: each does only
// what loading, starting and ticking a song need of it. The seek and the transposition hold
// the tick off while they rewrite its state. User-interface thread, and the tick's thread for
// the seeks and jumps the tick makes itself.
#include <array>

#include "app/App.h"
#include "app/Utility.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongSettings.h"

namespace {
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kProgram = 0xC0;
constexpr int32_t kTranspositionLimit = 12;
}  // namespace

// Scans from the song start to the position, stepping the tempo and the beat counters, and
// sends each channel's last program and last controller values once at the end.
void MidiEngine::SeekTo(int32_t& position, bool) {
  SequencerHold hold(tickGate_);
  playState_.Busy.Set();
  if (position < 0) position = 0;
  ReleaseAllNotes();
  const MidiEventList& l = *eventList_;
  const TempoMap& tempo = *tempoMap_;
  SongClock& c = songClock_;
  c.TempoIndex = 0;
  c.MsPerBeat = tempo.MsPerQuarter[0];
  c.SongBpm = tempo.Bpm[0];
  c.NextBeatTime = 0;
  c.BeatInBar = 0;
  c.Bar = 0;
  std::array<int, 16> program;
  program.fill(-1);
  std::array<std::array<int, 128>, 16> controller;
  for (auto& values : controller) values.fill(-1);
  int32_t index = 0;
  while (index < l.Count && l.Time[index + 1] < position) {
    ++index;
    const uint8_t status = l.Status[index];
    const int channel = status & 0x0F;
    if ((status & 0xF0) == kProgram) program[channel] = l.Data1[index];
    if ((status & 0xF0) == kController) controller[channel][l.Data1[index]] = l.Data2[index];
    if (status == 0xFF && l.Data1[index] == 0x51 && c.TempoIndex < kTempoEntries) {
      c.SongBpm = tempo.Bpm[c.TempoIndex];
      c.MsPerBeat = tempo.MsPerQuarter[c.TempoIndex];
      c.TempoIndex = c.TempoIndex + 1;
    }
    if (l.Time[index] > c.NextBeatTime) {
      c.NextBeatTime = c.NextBeatTime + c.MsPerBeat * c.MeterFactor;
      if (c.BeatInBar < c.BeatsPerBar) {
        c.BeatInBar = c.BeatInBar + 1;
      } else {
        c.BeatInBar = 1;
        c.Bar = c.Bar + 1;
      }
    }
  }
  c.EventIndex = index;
  c.Clock = position;
  newMIDI& out = app_.newMidi();
  for (int channel = 0; channel < 16; ++channel) {
    if (program[channel] >= 0)
      out.SendShortMessage(static_cast<uint8_t>(kProgram + channel), static_cast<uint8_t>(program[channel]), 0);
    for (int cc = 0; cc < 128; ++cc)
      if (controller[channel][cc] >= 0)
        out.SendShortMessage(static_cast<uint8_t>(kController + channel), static_cast<uint8_t>(cc),
                             static_cast<uint8_t>(controller[channel][cc]));
  }
  playState_.Busy.Clear();
}

void MidiEngine::BuildBeatGrid() {}

void MidiEngine::TransposeUp() {
  std::atomic<int32_t>& t = app_.songSettings().MidiTransposition;
  if (t >= kTranspositionLimit) return;
  SequencerHold hold(tickGate_);
  playState_.Busy.Set();
  ReleaseAllNotes();
  t = t + 1;
  playState_.Busy.Clear();
}

void MidiEngine::TransposeDown() {
  std::atomic<int32_t>& t = app_.songSettings().MidiTransposition;
  if (t <= -kTranspositionLimit) return;
  SequencerHold hold(tickGate_);
  playState_.Busy.Set();
  ReleaseAllNotes();
  t = t - 1;
  playState_.Busy.Clear();
}

void Utility::ApplyCoverPreset(int32_t) {}

void Utility::RefreshLocatorButtons() {}

int16_t Utility::FollowLocators(uint8_t) { return 0; }

void Utility::GoToLocator(uint8_t slot, bool keepButtons) {
  if (slot < app_.songLocators().Slots.size()) {
    int32_t position = app_.songLocators().Slots[slot].Position;
    if (position != 0) app_.midi().SeekTo(position, true);
  }
  if (!keepButtons) ShowLocatorButtons();
}

void Utility::ShowLocatorButtons() {}
