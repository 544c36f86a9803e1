// A keyboard played through the program while the dense song plays on the tick's own thread
// (timer mode 1) to the recording port: 10,000 note-ons and note-offs handed over by the input
// layer, each timed from the hand-over to the return of its send on the recording port, which
// the callback does before it returns. p50, p99 and max of that time, in ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "instruments/Midi_Input.h"
#include "platform/PeriodicTimer.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/DenseSongPlayback.h"
#include "support/MidiDoubles.h"

namespace {

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p / 100 * double(v.size())))];
}

void BM_KeyboardWhileASongPlays(benchmark::State& state) {
  for (auto _ : state) {
    DenseSongProgram program(std::make_unique<platform::SystemTimerService>(), 1);
    App& app = *program.app;
    app.settings().MidiIn = 1;
    app.settings().KeySens = 1;
    RecordingMidiInPorts keyboard({"Keyboard"});
    Midi_Input input(app, keyboard);
    input.OpenMidiInput();
    if (keyboard.OpenPort() != 0) std::abort();
    app.timer().StartSequencerTimer();
    std::vector<double> handOverMs;
    handOverMs.reserve(10'000);
    for (int i = 0; i < 10'000 && app.timer().state().Running; ++i) {
      const std::vector<uint8_t> note{uint8_t(i % 2 ? 0x80 : 0x90), uint8_t(36 + i % 48), 100};
      const auto before = std::chrono::steady_clock::now();
      keyboard.Feed(note);
      handOverMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
      // A fast player: a message every 100 microseconds.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const bool songStillPlayed = bool(app.timer().state().Running);
    app.timer().StopSequencerTimer();
    input.CloseMidiInput();
    state.counters["messages"] = double(handOverMs.size());
    state.counters["song_played_throughout"] = songStillPlayed ? 1 : 0;
    state.counters["p50_ms"] = Percentile(handOverMs, 50);
    state.counters["p99_ms"] = Percentile(handOverMs, 99);
    state.counters["max_ms"] = Percentile(handOverMs, 100);
  }
}
BENCHMARK(BM_KeyboardWhileASongPlays)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
