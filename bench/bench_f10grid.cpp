// The play queue shown in the main window's song grid: aggiornaF10 over a queue of 2,000
// entries, in the list-below layout and in the one-column layout, against 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "playlist/SongCell.h"
#include "support/MeanAndWorst.h"
#include "support/TempFolder.h"

namespace {

constexpr double kLimitMs = 20;

struct QueueProgram {
  TempFolder folder;
  std::unique_ptr<App> app;

  explicit QueueProgram(int16_t posSlist) {
    ProgramFolders(folder.path()).Prepare();
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::SteadyClock>();
    layers.audio = std::make_unique<platform::NullAudioDevice>();
    layers.audioFallback = std::make_unique<platform::NullAudioDevice>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    app->settings().PosSlist = posSlist;
    app->mainw();
    F10ListArray& queue = app->playlist().F10List;
    for (int i = 0; i < 2000; ++i)
      queue.Entries[size_t(i)] = {"Song title number " + std::to_string(i), "/home/user/songs/song " + std::to_string(i) + ".kar",
                                  i % 3 ? "KAR" : "MP3", int32_t(i + 1), int16_t(i % 2 ? -1 : 0), ""};
    queue.Count = 2000;
    app->playlist().SongListNumber = 10;
  }
};

void BM_ShowFullQueue(benchmark::State& state) {
  QueueProgram program(static_cast<int16_t>(state.range(0)));
  TimedAgainstMean(state, kLimitMs, [&] { program.app->browseW().aggiornaF10(); });
}
BENCHMARK(BM_ShowFullQueue)->ArgName("pos_slist")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

// Its own main in place of BENCHMARK_MAIN: the grid is a widget, so this needs a whole
// application, shown nowhere.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
