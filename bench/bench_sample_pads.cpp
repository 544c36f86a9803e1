// Built with the widgets main (WIDGETS_BENCHMARK): the sample pads panel on the started
// program, its sound on a null device paced in real time (512-frame blocks, 11.6 ms).
// - Ten looping pads over a playing deck: one iteration is one second of real time; the
//   counter is the process's CPU time in it, in percent of one core. Target: under 5 %.
// - A pad's first frame out after PLAY: the time until its player has played from its start,
//   in output blocks, for a pad preloaded by the choice of its file or stopped since (target:
//   within one block) and, beside it, for a playing pad fired again, which opens its file anew.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "editors/pads/SamplePadsHost.h"
#include "editors/pads/SamplePlayer.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "support/AudioFiles.h"
#include "support/StartedProgram.h"

namespace {

constexpr int kRate = 44100;
constexpr double kBlockMs = 512 * 1000.0 / kRate;

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void Settle(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The program on a paced null device with the pads shown and each pad given a tone of its own.
struct PadsProgram {
  StartedProgram program;
  SamplePlayer* pads = nullptr;
  std::vector<std::string> tones;

  bool Start() {
    const bool started = program.Start([](PlatformLayers& layers) {
      layers.audio = std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Pacing::RealTime);
    });
    if (!started) return false;
    App& app = *program.app;
    app.mainw().resize(1280, 800);
    app.mainw().show();
    app.browseW().RunCommand(QStringLiteral("popSamplePads"), -1);
    pads = samplepads::Shown(app);
    if (!pads) return false;
    auto& dialogs = static_cast<platform::ScriptedDialogs&>(app.dialogs());
    for (int pad = 1; pad <= 10; ++pad) {
      const std::string tone = program.folder.file("pad" + std::to_string(pad) + ".wav");
      const double hz = 220.0 * std::pow(2.0, pad / 12.0);
      WriteWav(tone, 3 * kRate, kRate, 2, [hz](int64_t n, int) { return float(0.05 * std::sin(2 * M_PI * hz * double(n) / kRate)); }, true);
      tones.push_back(tone);
      dialogs.AnswerOpenFile(tone);
      pads->LabeName_Click(uint8_t(pad));
    }
    return true;
  }
  App& app() { return *program.app; }
};

void BM_TenLoopingPadsOverADeck(benchmark::State& state) {
  PadsProgram p;
  if (!p.Start()) return state.SkipWithError("the program did not start");
  App& app = p.app();
  const std::string song = p.program.folder.file("song.wav");
  WriteWav(song, 60 * kRate, kRate, 2, [](int64_t n, int ch) { return float(0.2 * std::sin(double(n) * (0.03 + 0.01 * ch))); }, true);
  app.settings().Autostart = 1;
  app.settings().DelayMS = 0;
  app.utility().LoadFileByType(song);
  for (int pad = 1; pad <= 10; ++pad) {
    p.pads->CheckLoop[size_t(pad)]->click();
    p.pads->PLAY(uint8_t(pad));
  }
  Settle(300);
  int playing = 0;
  for (int player = 3; player <= 12; ++player)
    playing += app.audioComponent().State(int16_t(player)) == audio::AudioPlayerState::Playing;
  const bool deck = app.audioComponent().State(app.audioState().ActiveDeck) == audio::AudioPlayerState::Playing;
  double cpu = 0;
  for (auto _ : state) {
    const double before = ProcessCpuSeconds();
    Settle(1000);
    cpu += ProcessCpuSeconds() - before;
  }
  const double percent = 100.0 * cpu / double(state.iterations());
  state.counters["core_percent"] = percent;
  state.counters["pads_playing"] = playing;
  state.counters["deck_playing"] = deck;
  state.SetLabel(percent < 5.0 && playing == 10 && deck ? "within targets" : "MISSED: 5 % of one core with ten pads");
}
BENCHMARK(BM_TenLoopingPadsOverADeck)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pad stops and its player decodes ahead from the start again; then PLAY, and the time
// until the player has played from it. With `again` the pad plays already, so PLAY opens its
// file anew to start it over.
void BM_FirstFrameAfterPlay(benchmark::State& state, bool again) {
  PadsProgram p;
  if (!p.Start()) return state.SkipWithError("the program did not start");
  audio::AudioComponent& ac = p.app().audioComponent();
  constexpr uint8_t kPad = 4;
  constexpr int16_t kPlayer = 6;
  double total = 0, worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.pads->StopALL();
    if (again) p.pads->PLAY(kPad);
    Settle(100);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    p.pads->PLAY(kPad);
    while (ac.Position(kPlayer) == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
      std::this_thread::yield();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    total += ms;
    worst = std::max(worst, ms);
  }
  const double meanBlocks = total / double(state.iterations()) / kBlockMs;
  state.counters["mean_blocks"] = meanBlocks;
  state.counters["worst_blocks"] = worst / kBlockMs;
  if (!again) state.SetLabel(worst <= kBlockMs * 1.2 ? "within targets" : "MISSED: more than one output block");
}
BENCHMARK_CAPTURE(BM_FirstFrameAfterPlay, preloaded, false)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstFrameAfterPlay, fired_again_while_playing, true)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
