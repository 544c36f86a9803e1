// Time from the start of the program's process to its main window shown, on a program folder
// that has run once (settings written, no song database yet), without a display.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The program says so on this logging category, which is off unless switched on.
constexpr char kShownLine[] = "main window shown";

struct Folders {
  std::string home;
  std::string runtime;
  Folders() {
    std::string tmpl = (fs::temp_directory_path() / "lyravox-bench-start-XXXXXX").string();
    runtime = ::mkdtemp(tmpl.data());
    home = runtime + "/home";
    ProgramFolders(home).Prepare();
    PlatformLayers layers;
    layers.dialogs = std::make_unique<platform::ScriptedDialogs>();
    layers.clock = std::make_unique<platform::ManualClock>();
    platform::SingleInstance::Options instance;
    instance.folder = runtime;
    layers.instance = std::make_unique<platform::SingleInstance>(std::move(instance));
    App app(home, std::move(layers));
    app.options().SetDefaultOptions();
    app.options().SaveOptions();
  }
  ~Folders() { fs::remove_all(runtime); }
};

std::vector<std::string> Environment(const Folders& f) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("QT_LOGGING_RULES=", 0) && v.rfind("XDG_RUNTIME_DIR=", 0))
      env.push_back(v);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("QT_LOGGING_RULES=lyravox.startup.info=true");
  env.push_back("XDG_RUNTIME_DIR=" + f.runtime);
  return env;
}

// Starts the program, waits for its line on stderr, ends it; the time to the line, or a
// negative value when it did not come.
double StartToShownSeconds(const Folders& f) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> args = {LYRAVOX_PROGRAM, "--home", f.home};
  std::vector<std::string> env = Environment(f);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, LYRAVOX_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  double seconds = -1;
  std::string seen;
  while (spawned == 0 && seen.find(kShownLine) == std::string::npos) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    char buf[512];
    const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  if (seen.find(kShownLine) != std::string::npos)
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(pipeFds[0]);
  if (spawned == 0) {
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return seconds;
}

void BM_ProcessStartToMainWindowShown(benchmark::State& state) {
  Folders folders;
  for (auto _ : state) {
    const double seconds = StartToShownSeconds(folders);
    if (seconds < 0) {
      state.SkipWithError("the program did not show its main window");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_ProcessStartToMainWindowShown)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
