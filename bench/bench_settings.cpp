// Time of loading and saving the settings file, which runs at every start and options change.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace {

// The folder's name is fixed, so only one of these may live at a time: a second would share its
// folder and delete it on leaving.
struct BenchApp {
  std::string folder;
  std::unique_ptr<App> app;
  BenchApp() {
    folder = (std::filesystem::temp_directory_path() / "lyravox-bench-settings").string();
    std::filesystem::create_directories(folder);
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    app = std::make_unique<App>(folder, std::move(layers));
    app->options().SetDefaultOptions();
    // Puts the defaults on disk before any timing, so that the load benchmark has saved settings
    // to read.
    app->options().SaveOptions();
  }
  ~BenchApp() { std::filesystem::remove_all(folder); }
};

void BM_LoadOptions(benchmark::State& state) {
  // Built ahead of the loop, which alone is timed, so the App's start and first save don't count.
  BenchApp b;
  for (auto _ : state) b.app->options().LoadOptions();
}
BENCHMARK(BM_LoadOptions)->Unit(benchmark::kMicrosecond);

void BM_SaveOptions(benchmark::State& state) {
  BenchApp b;
  // The constructor has saved once already, so even the first timed pass is a repeat save.
  for (auto _ : state) b.app->options().SaveOptions();
}
BENCHMARK(BM_SaveOptions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
