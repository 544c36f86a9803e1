// Cover presets: the whole song re-orchestrated with one of ten instrument sets, or given its
// own instruments back. User-interface thread, while the tick may run.
#include <array>

#include "app/App.h"
#include "app/Utility.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"

namespace {

constexpr uint8_t kProgram = 0xC0;

// The General MIDI program of each preset on channels 1..16 (on channel 10 the drum kit).
constexpr std::array<std::array<uint8_t, 16>, 10> kPresets{{
    {0, 32, 25, 67, 71, 24, 25, 49, 5, 8, 4, 24, 0, 11, 107, 0},      // Unplugged
    {1, 32, 25, 71, 73, 26, 24, 49, 11, 32, 26, 27, 0, 11, 26, 0},    // Jazz
    {2, 33, 2, 29, 31, 26, 90, 48, 28, 16, 29, 28, 2, 83, 18, 0},     // Rock
    {7, 38, 2, 81, 82, 88, 90, 51, 54, 25, 4, 28, 2, 83, 80, 2},      // Dance
    {1, 32, 2, 0, 0, 11, 48, 0, 48, 0, 0, 0, 2, 45, 1, 2},            // Piano
    {1, 35, 4, 17, 0, 13, 48, 16, 42, 0, 4, 0, 2, 45, 17, 11},        // Vintage
    {13, 32, 11, 79, 0, 13, 54, 16, 52, 0, 10, 25, 2, 77, 17, 105},   // Melodies
    {4, 34, 4, 87, 2, 7, 50, 51, 89, 8, 5, 0, 26, 30, 27, 29},        // Live band
    {1, 33, 25, 22, 66, 25, 3, 50, 27, 32, 4, 24, 0, 26, 4, 27},      // Blues
    {2, 87, 7, 81, 80, 24, 93, 98, 89, 127, 100, 104, 0, 85, 108, 0}, // Electro Music
}};

}  // namespace

void Utility::ApplyCoverPreset(int32_t preset) {
  ChannelOverrides& overrides = app_.channelOverrides();
  newMIDI& out = app_.newMidi();
  if (preset >= 1 && preset <= 10) {
    // Every flag first, so that the tick passes none of the song's program changes meanwhile.
    for (int channel = 1; channel <= 16; ++channel) overrides.Channel(channel).ProgramOverride = -1;
    const auto& programs = kPresets[static_cast<size_t>(preset - 1)];
    for (int channel = 1; channel <= 16; ++channel) {
      const uint8_t program = programs[static_cast<size_t>(channel - 1)];
      out.SendShortMessage(static_cast<uint8_t>(kProgram + channel - 1), program, 0);
      overrides.Channel(channel).Program = program;
    }
    return;
  }
  if (preset != 0) return;
  for (int channel = 1; channel <= 16; ++channel) overrides.Channel(channel).ProgramOverride = 0;
  // The song's own program changes up to the clock, and the first one after it.
  const MidiEventList& list = app_.midi().eventList();
  const double clock = app_.songClock().Clock;
  for (int32_t i = 1; i <= list.Count; ++i) {
    const uint8_t status = list.Status[i];
    if (status >= 0xC0 && status <= 0xCF) {
      out.SendShortMessage(status, list.Data1[i], 0);
      overrides.Channel((status & 0x0F) + 1).Program = list.Data1[i];
    }
    if (list.Time[i] > clock) break;
  }
}
