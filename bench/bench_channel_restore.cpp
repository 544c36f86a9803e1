// Time of the channel strip's Restore in a large song (16 tracks, about 99,000 events): the
// performer presses it during the show, and it walks the song's events from the first up to
// the clock. With the clock at the end every event is read; the messages go to a recording
// MIDI port.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "instruments/ChannelStrip.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "support/LargeSong.h"
#include "support/SongLoad.h"
#include "support/LargeSongApp.h"
#include "support/TempFolder.h"
#include "synth/BankSelectTable.h"

namespace {

void BM_RestoreChannelAtSongEnd(benchmark::State& state) {
  LargeSongApp b;
  const MidiEventList& list = b.app->midi().eventList();
  const int channel = static_cast<int>(state.range(0));
  newMIDI& out = b.app->newMidi();
  const ChannelStrip::Send send = [&out](uint8_t s, uint8_t d1, uint8_t d2) { out.SendShortMessage(s, d1, d2); };
  for (auto _ : state)
    ChannelStrip::ReplaySongSound(list, list.Time[size_t(list.Count)] + 1.0, channel,
                                  b.app->channelOverrides().Channel(channel),
                                  b.app->bankSelect().channel[size_t(channel)], true, send);
  state.counters["events"] = list.Count;
}
BENCHMARK(BM_RestoreChannelAtSongEnd)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

