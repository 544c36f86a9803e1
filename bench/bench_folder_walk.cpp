// The import's folder walk over a tree of 5,000 folders: how long the walk takes, and the
// longest the user-interface thread's event loop goes without serving a 1 ms timer meanwhile.
#include <benchmark/benchmark.h>

#include <QEventLoop>

#include <atomic>
#include <filesystem>
#include <string>

#include "app/FolderWalk.h"
#include "support/TempFolder.h"
#include "support/UiGapMeter.h"

namespace {

constexpr int kTopFolders = 50;
constexpr int kFoldersEach = 100;
constexpr double kWalkLimitMs = 1000;
constexpr double kGapLimitMs = 50;

// 50 folders of 100 folders each, every inner folder with two files, made once.
const TempFolder& Tree() {
  static TempFolder folder;
  static const bool made = [] {
    for (int top = 0; top < kTopFolders; ++top) {
      for (int inner = 0; inner < kFoldersEach; ++inner) {
        const std::string path = folder.path() + "/t" + std::to_string(top) + "/f" + std::to_string(inner);
        std::filesystem::create_directories(path);
        WriteFileBytes(path + "/song.mid", "x");
        WriteFileBytes(path + "/song.txt", "x");
      }
    }
    return true;
  }();
  (void)made;
  return folder;
}

void BM_FolderWalkBesideTheEventLoop(benchmark::State& state) {
  const std::string root = Tree().path();
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    FolderWalk walk(root, stop);
    QEventLoop loop;
    walk.onFinished = [&loop] { loop.quit(); };

    UiGapMeter meter;
    meter.Start();
    walk.Start();
    loop.exec();
    const double walkMs = meter.ElapsedMs();
    const double gapMaxMs = meter.MaxGapMs();
    meter.Stop();
    walk.Wait();
    state.SetIterationTime(walkMs / 1000);

    state.counters["folders"] = double(walk.Folders().size());
    state.counters["walk_ms"] = walkMs;
    state.counters["ui_gap_max_ms"] = gapMaxMs;
    std::string verdict;
    if (walkMs > kWalkLimitMs) verdict += "walk over 1 s; ";
    if (gapMaxMs > kGapLimitMs) verdict += "user-interface gap over 50 ms; ";
    state.SetLabel(verdict.empty() ? "within targets" : "MISSED: " + verdict);
  }
}
BENCHMARK(BM_FolderWalkBesideTheEventLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
