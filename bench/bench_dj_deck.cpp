// The DJ deck's work: one pad application (fourteen band gains and the flanger) on the real
// component, the waveform summary and the tempo of a 4-minute WAV on their workers, and the
// auto-wah, the phaser and reverse reading per deck, in percent of one core per second of
// sound. The label says whether the mean is within the target.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "audio/DJmod.h"
#include "audio/DX_effect.h"
#include "audio/DeckAnalysis.h"
#include "audio/DeckEffects.h"
#include "audio/ReverseReader.h"
#include "platform/AudioFileReader.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "support/AudioFiles.h"
#include "support/MeanAndWorst.h"

namespace {

constexpr int kRate = 44100;

// Four minutes of a quiet tone with a kick on every beat at 120 BPM, written once.
const std::string& FourMinuteWav() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "lyravox-bench-dj-kick.wav").string();
    WriteWav(p, int64_t(240) * kRate, kRate, 2, [](int64_t n, int) {
      const double beat = std::fmod(double(n), kRate / 2.0);
      return float(0.1 * std::sin(double(n) * 0.05) +
                   (beat < 4410 ? 0.8 * std::exp(-beat / 1000) * std::sin(beat * 0.02) : 0.0));
    }, true);
    return p;
  }();
  return path;
}

struct Component {
  Component() { ac = std::make_unique<audio::AudioComponent>(device, fallback, dialogs, clock); }
  platform::NullAudioDevice device{platform::NullAudioDevice::Pacing::Manual};
  platform::NullAudioDevice fallback{platform::NullAudioDevice::Pacing::Manual};
  platform::ScriptedDialogs dialogs;
  platform::SteadyClock clock;
  std::unique_ptr<audio::AudioComponent> ac;
};

// Target 50 µs: the pad moves with the mouse and each move applies it.
void BM_PadApplication(benchmark::State& state) {
  Component c;
  Settings settings;
  AudioSongState song;
  song.ActiveDeck = 1;
  audio::DX_effect dx{*c.ac, settings};
  DJmod dj{*c.ac, dx, song};
  dj.ResetDeckEq();
  dj.ResetPadFlanger(true);
  int step = 0;
  TimedAgainstMean(state, 0.05, [&] {
    const int32_t v = (step++ % 60) * 50 - 1500;
    dj.ApplyPadFilters(v, -v);
    dj.ApplyPadFlanger(v);
  });
}
BENCHMARK(BM_PadApplication)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// From the start of an analysis to its result on the user-interface thread.
template <typename Done>
void WaitFor(Done done) {
  while (!done()) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Targets: the summary under 0.5 s, the tempo under 2 s.
void BM_WaveformSummary(benchmark::State& state) {
  const std::string& wav = FourMinuteWav();
  audio::AudioEvents events;
  audio::DeckAnalysis analysis(events, 2);
  TimedAgainstMean(state, 500, [&] {
    analysis.StartWaveform(0, wav);
    WaitFor([&] { return !analysis.Waveform(0).peaks.empty(); });
  });
  state.counters["windows"] = double(analysis.Waveform(0).peaks.size());
}
BENCHMARK(BM_WaveformSummary)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TempoDetection(benchmark::State& state) {
  const std::string& wav = FourMinuteWav();
  audio::AudioEvents events;
  audio::DeckAnalysis analysis(events, 2);
  float bpm = -1;
  QObject::connect(&events, &audio::AudioEvents::BpmDetected, [&](int, float found) { bpm = found; });
  TimedAgainstMean(state, 2000, [&] {
    bpm = -1;
    analysis.DetectBpm(0, wav);
    WaitFor([&] { return bpm >= 0; });
  });
  state.counters["bpm"] = bpm;
}
BENCHMARK(BM_TempoDetection)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten seconds of a deck's sound in 1,024-frame blocks; the mean in ms per ten seconds of
// sound is ten times the percent of one core, so the 2 % target is 200 ms.
constexpr int kBlock = 1024;
constexpr int kBlocks = 10 * kRate / kBlock;

void BM_DeckSweep(benchmark::State& state, bool phaser) {
  audio::DeckEffects fx;
  fx.SetPanelSwitch(true);
  if (phaser) {
    fx.PhaserOn({0.5f, 0.5f, 0.0f, 1.0f, 7.0f, 100.0f});
  } else {
    fx.AutoWahOn({0.3f, 0.7f, 0.5f, 2.0f, 4.3f, 50.0f});
  }
  std::vector<float> block(2 * kBlock);
  int64_t n = 0;
  TimedAgainstMean(state, 200, [&] {
    for (int b = 0; b < kBlocks; ++b) {
      for (int i = 0; i < kBlock; ++i, ++n) block[2 * i] = block[2 * i + 1] = float(0.5 * std::sin(double(n) * 0.05));
      fx.Process(block.data(), kBlock);
      benchmark::DoNotOptimize(block.data());
    }
  });
  state.counters["core_percent"] = state.counters["mean_ms"] / 10.0;
}
BENCHMARK_CAPTURE(BM_DeckSweep, auto_wah, false)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeckSweep, phaser, true)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ReverseReading(benchmark::State& state) {
  std::string why;
  auto reader = platform::AudioFileReader::Open(FourMinuteWav(), false, why);
  if (!reader) return state.SkipWithError(why.c_str());
  audio::ReverseReader back;
  std::vector<float> block(2 * kBlock);
  int64_t from = int64_t(230) * kRate;
  TimedAgainstMean(state, 200, [&] {
    back.Reset(from);
    for (int b = 0; b < kBlocks; ++b) benchmark::DoNotOptimize(back.Read(*reader, block.data(), kBlock));
    from -= 10 * kRate;
  });
  state.counters["core_percent"] = state.counters["mean_ms"] / 10.0;
}
BENCHMARK(BM_ReverseReading)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
