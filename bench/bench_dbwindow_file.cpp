// The database window's whole-file operations on a working database of 100,000 songs, each
// run as its command runs it (questions answered Yes): opening another database of 100,000
// songs, a backup, and the restore of that backup. Each includes the checks of the file it
// reads and of the copy it writes, the rename, and the grid and statistics shown again.
// It has its own main (no BENCHMARK_MAIN): the window needs the GUI application.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/SongTableModel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "songdb/SongDatabase.h"
#include "support/BigSongDatabase.h"
#include "support/MeanAndWorst.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A program folder whose working database is a copy of the 100,000 songs, its database
// window built and loaded, and another database of 100,000 songs to open.
struct Program {
  TempFolder folder;
  BigSongDatabase other{"lyravox-bench-dbwindow-other.ro6pro"};
  platform::ScriptedDialogs* dialogs = nullptr;
  std::unique_ptr<App> app;

  Program() {
    const ProgramFolders folders(folder.path());
    folders.Prepare();
    const std::string working = JoinPath(folders.Database(), SongDatabase::kWorkingFileName);
    fs::copy_file(other.Path(), working, fs::copy_options::overwrite_existing);
    PlatformLayers layers;
    auto scripted = std::make_unique<platform::ScriptedDialogs>();
    dialogs = scripted.get();
    layers.dialogs = std::move(scripted);
    layers.clock = std::make_unique<platform::ManualClock>();
    app = std::make_unique<App>(folder.path(), std::move(layers));
    app->options().SetDefaultOptions();
    app->lang().SetLanguage("EN");
    app->dataBaseW();
  }
  DataBaseW& window() { return app->dataBaseW(); }
  // The last box shown is `text`, and the window shows every song.
  bool Ended(const std::string& text) {
    const auto& shown = dialogs->shown();
    return !shown.empty() && shown.back().text.rfind(text, 0) == 0 &&
           window().GridModel->rowCount() == int(BigSongDatabase::kSongs);
  }
};

// Made by the first benchmark, gone before the application: the window must not outlive it.
std::unique_ptr<Program> program;

Program& TheProgram() {
  if (!program) program = std::make_unique<Program>();
  return *program;
}

void BM_OpenAnotherDatabase(benchmark::State& state) {
  Program& p = TheProgram();
  for (auto _ : state) {
    p.dialogs->clearShown();
    p.dialogs->AnswerOpenFile(p.other.Path());
    p.window().cambiaDB();
    if (!p.Ended("Loaded: ")) state.SkipWithError("the database was not opened");
  }
}
BENCHMARK(BM_OpenAnotherDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Backup(benchmark::State& state) {
  Program& p = TheProgram();
  for (auto _ : state) {
    p.dialogs->clearShown();
    p.dialogs->AnswerMessage(platform::MsgAnswer::Yes);
    p.window().BackUpDB();
    if (!p.Ended("Backup done properly.")) state.SkipWithError("no backup was made");
  }
  state.counters["MB"] = double(fs::file_size(DataBaseW::BackupPath(*p.app))) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Restore(benchmark::State& state) {
  Program& p = TheProgram();
  if (!fs::exists(DataBaseW::BackupPath(*p.app))) {
    p.dialogs->AnswerMessage(platform::MsgAnswer::Yes);
    p.window().BackUpDB();
  }
  for (auto _ : state) {
    p.dialogs->clearShown();
    p.dialogs->AnswerMessage(platform::MsgAnswer::Yes);
    p.window().CmdRestore_Click();
    if (!p.Ended("Restored.")) state.SkipWithError("the backup was not restored");
  }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The selection's walks over every shown song, each in one transaction with the grid read
// again: a title clean-up (the argument is its mode, Yes to its question) and the titles taken
// from the file names. Target: 2 s each.
void BM_TitleCleanUpEverySong(benchmark::State& state) {
  Program& p = TheProgram();
  TimedAgainstMean(state, 2000, [&] {
    p.window().Selection.AllSelected = true;
    p.dialogs->AnswerMessage(platform::MsgAnswer::Yes);
    p.window().TitleToUppercase(uint8_t(state.range(0)));
  });
  state.counters["songs"] = double(p.window().GridModel->rowCount());
}
BENCHMARK(BM_TitleCleanUpEverySong)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TitlesFromFileNamesEverySong(benchmark::State& state) {
  Program& p = TheProgram();
  TimedAgainstMean(state, 2000, [&] {
    p.window().Selection.AllSelected = true;
    p.window().UsaNomeComeTitolo();
  });
  state.counters["songs"] = double(p.window().GridModel->rowCount());
}
BENCHMARK(BM_TitlesFromFileNamesEverySong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  program.reset();
  benchmark::Shutdown();
  return 0;
}
