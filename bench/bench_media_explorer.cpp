// The media explorer's listing of a tree of 20,000 files in 2,000 folders, and of one folder of
// 20,000 files: from the toggle to the sorted, counted list, and the longest the user-interface
// thread's event loop goes without serving a 1 ms timer meanwhile. Targets: 2 s and 50 ms.
// WIDGETS_BENCHMARK
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "editors/mediaexplorer/MediaExplorerCtl.h"
#include "editors/mediaexplorer/MediaRows.h"
#include "mainwindow/Mainw.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"
#include "support/TempFolder.h"
#include "support/UiGapMeter.h"

namespace {

constexpr int kFolders = 2000;
constexpr int kFilesEach = 10;
constexpr double kListLimitMs = 2000;
constexpr double kGapLimitMs = 50;

// Made once: `tree` holds 2,000 folders of ten songs (and a text file each that no type
// takes); `flat` holds the 20,000 songs in one folder.
struct Folders {
  TempFolder tree, flat;
  Folders() {
    for (int folder = 0; folder < kFolders; ++folder) {
      const std::string path = tree.path() + "/artist " + std::to_string(folder % 50) + "/album " + std::to_string(folder);
      std::filesystem::create_directories(path);
      for (int n = 0; n < kFilesEach; ++n) {
        const std::string name = "track " + std::to_string((n * 7 + folder) % kFilesEach) + (n % 2 ? ".mid" : ".mp3");
        WriteFileBytes(path + "/" + name, "x");
        WriteFileBytes(flat.path() + "/" + std::to_string(folder) + " " + name, "x");
      }
      WriteFileBytes(path + "/notes.txt", "x");
    }
  }
};
const Folders& Made() {
  static Folders folders;
  return folders;
}

struct ExplorerProgram {
  TempFolder folder;
  std::unique_ptr<App> app;
  MediaExplorerCtl* explorer = nullptr;

  ExplorerProgram() {
    ProgramFolders(folder.path()).Prepare();
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::SteadyClock>();
    layers.audio = std::make_unique<platform::NullAudioDevice>();
    layers.audioFallback = std::make_unique<platform::NullAudioDevice>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    app->mainw().resize(1280, 800);
    app->mainw().ShowMediaExplorer();
    explorer = app->mainw().MediaExplorer;
  }
};

void ListAndMeasure(benchmark::State& state, const std::string& root, bool subfolders) {
  ExplorerProgram program;
  MediaExplorerCtl& explorer = *program.explorer;
  explorer.SetDir1Path("/");
  for (auto _ : state) {
    QEventLoop loop;
    double listMs = 0;
    UiGapMeter meter;
    meter.onTick = [&](double now) {
      if (!explorer.Listing() && listMs == 0 && explorer.Rows().Count() > 1) {
        listMs = now;
        loop.quit();
      }
    };
    meter.Start();
    // Started from inside the loop, so that its own first steps count in the gap.
    QTimer::singleShot(0, [&] {
      explorer.SetDir1Path(root);
      if (subfolders) explorer.Check_ScanSubDir->click();
    });
    loop.exec();
    meter.Stop();
    const double gapMaxMs = meter.MaxGapMs();
    state.SetIterationTime(listMs / 1000);
    state.counters["files"] = double(explorer.Rows().Count());
    state.counters["list_ms"] = listMs;
    state.counters["ui_gap_max_ms"] = gapMaxMs;
    std::string verdict;
    if (listMs > kListLimitMs) verdict += "listing over 2 s; ";
    if (gapMaxMs > kGapLimitMs) verdict += "user-interface gap over 50 ms; ";
    state.SetLabel(verdict.empty() ? "within targets" : "MISSED: " + verdict);
    // The next round starts from another folder, so that choosing the root lists it anew.
    explorer.SetDir1Path("/");
  }
}

void BM_ListTreeOf20000Files(benchmark::State& state) { ListAndMeasure(state, Made().tree.path(), true); }
BENCHMARK(BM_ListTreeOf20000Files)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListFolderOf20000Files(benchmark::State& state) { ListAndMeasure(state, Made().flat.path(), false); }
BENCHMARK(BM_ListFolderOf20000Files)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
