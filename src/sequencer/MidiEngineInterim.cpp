// Short bodies for members that other parts of the sequencer bring in full: each does only
// what loading and starting a song need of it. User-interface thread.
#include <array>

#include "app/App.h"
#include "app/Utility.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"

namespace {
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kProgram = 0xC0;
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

// Scans from the song start to the position and sends each channel's last program and last
// controller values once at the end.
void MidiEngine::SeekTo(int32_t& position, bool) {
  playState_.Busy.Set();
  if (position < 0) position = 0;
  ReleaseAllNotes();
  const MidiEventList& l = *eventList_;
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
  }
  songClock_.EventIndex = index;
  songClock_.Clock = position;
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

void Utility::ApplyCoverPreset(int32_t) {}

void Utility::RefreshLocatorButtons() {}
