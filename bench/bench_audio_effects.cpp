// Cost of a player's effects on the thread that renders it: one second of stereo 44.1 kHz
// sound, in 512-frame blocks as an output pulls them, through each effect alone and through
// all five together. The label says whether the mean stays within the effect's budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "audio/AudioEffects.h"
#include "support/MeanAndWorst.h"

namespace {

using audio::AudioEffects;
using audio::EffectType;

constexpr int kRate = AudioEffects::kSampleRate;
constexpr int kBlock = 512;

enum Mask : int { Compressor = 1, Echo = 2, Flanger = 4, ParamEq = 8, Reverb = 16, All = 31 };

// Two tones and a little noise, loud enough that the compressor works all the time.
std::vector<float> OneSecondOfMusic() {
  std::vector<float> s(2 * size_t(kRate));
  uint32_t noise = 1;
  for (int i = 0; i < kRate; ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      noise = noise * 1664525u + 1013904223u;
      const double t = double(i) / kRate;
      s[2 * i + ch] = float(0.3 * std::sin(2 * M_PI * (220.0 + 110 * ch) * t) + 0.2 * std::sin(2 * M_PI * 1375.0 * t) +
                            0.05 * (double(noise >> 8) / double(1 << 24) - 0.5));
    }
  }
  return s;
}

void BM_EffectsOneSecond(benchmark::State& state, int mask, double budgetMs) {
  AudioEffects fx;
  fx.Set(audio::CompressorRecord{6, 3, 300, -24, 4, 2});
  fx.Set(audio::EchoRecord{40, 35, 420, 630, 1});
  fx.Set(audio::FlangerRecord{50, 80, 40, 0.4f, 1, 2.5f, 3});
  fx.Set(audio::ParamEqRecord{973, 12, 6});
  fx.Set(audio::ReverbRecord{0, -8, 1500, 0.5f});
  const std::pair<int, EffectType> types[] = {{Compressor, EffectType::Compressor},
                                              {Echo, EffectType::Echo},
                                              {Flanger, EffectType::Flanger},
                                              {ParamEq, EffectType::ParamEq},
                                              {Reverb, EffectType::Reverb}};
  for (const auto& [bit, type] : types) fx.Switch(type, (mask & bit) != 0);
  const std::vector<float> music = OneSecondOfMusic();
  std::vector<float> block(2 * kBlock);
  // Past the fade in, so each timed second runs the effects fully on.
  std::memcpy(block.data(), music.data(), sizeof(float) * block.size());
  fx.Process(block.data(), kBlock);
  TimedAgainstMean(state, budgetMs, [&] {
    for (int i = 0; i < kRate; i += kBlock) {
      const int n = std::min(kBlock, kRate - i);
      std::memcpy(block.data(), music.data() + 2 * i, sizeof(float) * 2 * size_t(n));
      fx.Process(block.data(), n);
      benchmark::DoNotOptimize(block.data());
    }
    benchmark::ClobberMemory();
  });
}
BENCHMARK_CAPTURE(BM_EffectsOneSecond, compressor, Compressor, 10.0)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectsOneSecond, echo, Echo, 10.0)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectsOneSecond, flanger, Flanger, 10.0)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectsOneSecond, eq_band, ParamEq, 10.0)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectsOneSecond, reverb, Reverb, 20.0)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectsOneSecond, all_five, All, 40.0)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
