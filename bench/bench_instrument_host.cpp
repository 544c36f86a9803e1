// One second of the plug-in instrument host's sound with the tests' sine bundle, rendered
// through the audio component on the null device in 512-frame blocks, 16 notes held and
// 1,000 controller and pitch-bend messages queued between the blocks meanwhile. The figure to
// hold: under 20 ms for the second, on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "audio/AudioComponent.h"
#include "audio/Lv2InstrumentHost.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"

namespace {

constexpr int kStream = 13;
constexpr int kRate = 44100;
constexpr int kBlock = 512;
constexpr int kMessages = 1000;
constexpr int kNotes = 16;

void BM_InstrumentHostSecond(benchmark::State& state) {
  platform::NullAudioDevice device, fallback;
  platform::ScriptedDialogs dialogs;
  platform::SteadyClock clock;
  audio::AudioComponent component(device, fallback, dialogs, clock);
  audio::Lv2InstrumentHost host(component);
  const int32_t handle = host.Load(kStream, LYRAVOX_SINE_BUNDLE, kRate, 16);
  if (handle == 0) {
    state.SkipWithError(host.LastErrorText().c_str());
    return;
  }
  host.Activate(kStream, handle);
  for (int n = 0; n < kNotes; ++n) host.ShortMessage(kStream, uint8_t(0x90 | (n % 16)), uint8_t(48 + n), 100);
  device.pull(kBlock);
  const int blocks = (kRate + kBlock - 1) / kBlock;
  double worstMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    for (int b = 0; b < blocks; ++b) {
      const int due = (b + 1) * kMessages / blocks;
      for (; sent < due; ++sent) {
        const uint8_t channel = uint8_t(sent % 16);
        if (sent % 2) host.ShortMessage(kStream, uint8_t(0xB0 | channel), 7, uint8_t(sent % 128));
        else host.ShortMessage(kStream, uint8_t(0xE0 | channel), 0, uint8_t(64 + sent % 8));
      }
      benchmark::DoNotOptimize(device.pull(kBlock));
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worstMs = std::max(worstMs, ms);
  }
  state.counters["worst_ms"] = worstMs;
  state.counters["messages"] = kMessages;
}
BENCHMARK(BM_InstrumentHostSecond)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
