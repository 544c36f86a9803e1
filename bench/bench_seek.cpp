// Time of a seek with controller chase in a large song (16 tracks, about 99,000 events): a
// user waits for it at every locator jump. From a stop to the end, which scans every event,
// and forward from the middle to the end. The chase sends to a recording MIDI port.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MidiFile.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/newMIDI.h"
#include "support/LargeSong.h"
#include "support/SongLoad.h"
#include "support/LargeSongApp.h"
#include "support/TempFolder.h"

namespace {

struct Bench : LargeSongApp {
  int32_t end = 0;
  int32_t middle = 0;

  Bench() {
    const MidiEventList& list = app->midi().eventList();
    end = list.Time[list.Count] + 1;
    middle = list.Time[list.Count / 2];
  }

  void SeekFromStop(int32_t position) {
    app->songClock().EventIndex = 0;
    app->midi().SeekTo(position, true);
  }
};

void BM_SeekToEndFromStop(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.SeekFromStop(b.end);
  state.counters["events"] = b.app->midi().eventList().Count;
  state.counters["event_index"] = b.app->songClock().EventIndex.load();
}
BENCHMARK(BM_SeekToEndFromStop)->Unit(benchmark::kMillisecond);

void BM_SeekForwardFromMiddleToEnd(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    state.PauseTiming();
    b.SeekFromStop(b.middle);
    state.ResumeTiming();
    int32_t position = b.end;
    b.app->midi().SeekTo(position, true);
  }
}
BENCHMARK(BM_SeekForwardFromMiddleToEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
