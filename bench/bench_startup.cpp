// Time from exec to the main window shown, on a program folder that has run once (settings
// written) and holds a 10,000-song database in 40 lists under the name the program opens;
// beside it, in the same iterations, an empty Qt Widgets window started the same way, so the
// ratio of the two is a counter. Each start is also left to settle for a moment after the
// window shows, then its resident memory (VmRSS) is read, and /proc is scanned for a JACK
// server that the start brought up, and the shared libraries it has mapped are
// counted. One more start of the program, untimed, runs under strace (when installed) to count
// the programs it tries to exec. The platform is offscreen unless
// LYRAVOX_BENCH_QPA names another (xcb with DISPLAY set measures the X and font costs too);
// LYRAVOX_BENCH_PROGRAM may name another build of the program, to compare two side by side.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "songdb/SongDatabase.h"
#include "support/BigSongDatabase.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The program says so on this logging category, which is off unless switched on.
constexpr char kShownLine[] = "main window shown";
constexpr int64_t kDatabaseSongs = 10000;
constexpr char kStrace[] = "/usr/bin/strace";
// Long enough for what the program does after the window shows (the event loop's first
// rounds, work put off until then) to be done.
constexpr auto kSettle = std::chrono::milliseconds(1500);

struct Folders {
  std::string home;
  std::string runtime;
  Folders() {
    std::string tmpl = (fs::temp_directory_path() / "lyravox-bench-start-XXXXXX").string();
    runtime = ::mkdtemp(tmpl.data());
    home = runtime + "/home";
    const ProgramFolders folders(home);
    folders.Prepare();
    {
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
    // The first tenth of the big database: 250 songs in each of its 40 lists.
    BigSongDatabase big("lyravox-bench-start.ro6pro");
    big.db().Execute("DELETE FROM Songs WHERE Ordine >= ?", {kDatabaseSongs});
    big.db().Execute("VACUUM");
    fs::copy_file(big.Path(), JoinPath(folders.Database(), SongDatabase::kWorkingFileName),
                  fs::copy_options::overwrite_existing);
  }
  ~Folders() { fs::remove_all(runtime); }
};

std::string Platform() {
  const char* qpa = std::getenv("LYRAVOX_BENCH_QPA");
  return qpa && *qpa ? qpa : "offscreen";
}

std::string Program() {
  const char* program = std::getenv("LYRAVOX_BENCH_PROGRAM");
  return program && *program ? program : LYRAVOX_PROGRAM;
}

std::vector<std::string> Environment(const Folders& f) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("QT_LOGGING_RULES=", 0) && v.rfind("XDG_RUNTIME_DIR=", 0))
      env.push_back(v);
  }
  env.push_back("QT_QPA_PLATFORM=" + Platform());
  env.push_back("QT_LOGGING_RULES=lyravox.startup.info=true");
  env.push_back("XDG_RUNTIME_DIR=" + f.runtime);
  return env;
}

// Every JACK server (not libjack's `jackd -l` probe) whose environment holds `mark`: the
// program's own runtime folder, which whatever the start spawns inherits, so that no server
// of another program or test is ever counted or ended here.
std::set<pid_t> JackServersOf(const std::string& mark) {
  std::set<pid_t> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (const dirent* entry = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    if (pid <= 0) continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    std::ifstream comm(dir + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name != "jackd" && name != "jackdbus") continue;
    std::ifstream cmdline(dir + "/cmdline");
    const std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    if (args.find(std::string("\0-l\0")) != std::string::npos) continue;
    std::ifstream environ(dir + "/environ");
    for (std::string var; std::getline(environ, var, '\0');)
      if (var == mark) {
        found.insert(pid);
        break;
      }
  }
  ::closedir(proc);
  return found;
}

// VmRSS in MB, or a negative value when the process is gone.
double ResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// Distinct shared libraries (and plug-ins) in the process's maps, or -1 when it is gone.
int MappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  if (!maps) return -1;
  std::set<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const size_t path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos) files.insert(line.substr(path));
  }
  return int(files.size());
}

// The first child of `pid` (the traced program under strace), or 0.
pid_t FirstChild(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  long child = 0;
  children >> child;
  return pid_t(child);
}

struct StartFigures {
  double seconds = -1;  // negative when the window did not show
  double residentMb = -1;
  int libraries = -1;
  bool jackServerStarted = false;
};

// Starts `program`, waits for its line on stderr, lets it settle, reads its memory, ends it.
// With `traceTo`, the program runs under strace, which writes its exec calls there.
StartFigures StartAndMeasure(const std::string& program, const std::vector<std::string>& args, const Folders& f,
                             const std::string& traceTo = {}) {
  StartFigures figures;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return figures;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> argStore = {program};
  if (!traceTo.empty()) argStore = {kStrace, "-f", "-qq", "-e", "trace=execve", "-o", traceTo, program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<std::string> env = Environment(f);
  std::vector<char*> argv, envp;
  for (auto& a : argStore) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string seen;
  while (spawned == 0 && seen.find(kShownLine) == std::string::npos) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    char buf[512];
    const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  if (seen.find(kShownLine) != std::string::npos) {
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The program's later log lines must not fill the pipe and stop it while it settles.
    std::thread drain([fd = pipeFds[0]] {
      char buf[512];
      while (::read(fd, buf, sizeof buf) > 0) {
      }
    });
    std::this_thread::sleep_for(kSettle);
    // Under strace the program is strace's child; ending it ends strace too.
    const pid_t measured = traceTo.empty() ? pid : FirstChild(pid);
    figures.residentMb = ResidentMegabytes(measured);
    figures.libraries = MappedLibraries(measured);
    for (pid_t server : JackServersOf("XDG_RUNTIME_DIR=" + f.runtime)) {
      figures.jackServerStarted = true;
      ::kill(server, SIGTERM);
    }
    if (measured > 0) ::kill(measured, SIGTERM);
    drain.join();
  } else if (spawned == 0) {
    if (const pid_t traced = traceTo.empty() ? 0 : FirstChild(pid)) ::kill(traced, SIGTERM);
    ::kill(pid, SIGTERM);
  }
  ::close(pipeFds[0]);
  if (spawned == 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return figures;
}

// The exec calls in a trace beyond the first (the program's own), failed tries included: a
// program looked up along PATH counts once per folder tried.
int ExecsAfterTheFirst(const std::string& trace) {
  std::ifstream in(trace);
  int execs = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find("execve(") != std::string::npos && line.find("resumed>") == std::string::npos) ++execs;
  return std::max(execs - 1, 0);
}

// Each iteration starts the empty window, then the program, so both meet the same load.
void BM_ProcessStartToMainWindowShown(benchmark::State& state) {
  Folders folders;
  double emptySeconds = 0, programSeconds = 0, emptyMb = 0, programMb = 0, worstMb = 0;
  double emptyLibraries = 0, programLibraries = 0;
  int jackStarts = 0, runs = 0;
  for (auto _ : state) {
    const StartFigures empty = StartAndMeasure(EMPTY_WINDOW_PROGRAM, {}, folders);
    const StartFigures program = StartAndMeasure(Program(), {"--home", folders.home}, folders);
    if (empty.seconds < 0 || program.seconds < 0) {
      state.SkipWithError(program.seconds < 0 ? "the program did not show its main window"
                                              : "the empty window did not show");
      break;
    }
    state.SetIterationTime(program.seconds);
    emptySeconds += empty.seconds;
    programSeconds += program.seconds;
    emptyMb += empty.residentMb;
    programMb += program.residentMb;
    worstMb = std::max(worstMb, program.residentMb);
    emptyLibraries += empty.libraries;
    programLibraries += program.libraries;
    jackStarts += (empty.jackServerStarted || program.jackServerStarted) ? 1 : 0;
    ++runs;
  }
  if (runs == 0) return;
  if (::access(kStrace, X_OK) == 0) {
    const std::string trace = folders.runtime + "/execs.txt";
    const StartFigures traced = StartAndMeasure(Program(), {"--home", folders.home}, folders, trace);
    state.counters["execs_by_start"] = traced.seconds < 0 ? -1 : ExecsAfterTheFirst(trace);
  }
  state.counters["libraries_at_rest"] = programLibraries / runs;
  state.counters["empty_window_libraries"] = emptyLibraries / runs;
  state.counters["empty_window_ms"] = emptySeconds / runs * 1000;
  state.counters["ratio_to_empty_window"] = programSeconds / emptySeconds;
  state.counters["rss_at_rest_MB"] = programMb / runs;
  state.counters["rss_at_rest_worst_MB"] = worstMb;
  state.counters["empty_window_rss_MB"] = emptyMb / runs;
  state.counters["jack_servers_started"] = jackStarts;
  state.counters["songs"] = double(kDatabaseSongs);
  // The machine's load over the last minute, since every figure above depends on it.
  std::ifstream loadavg("/proc/loadavg");
  double load = -1;
  loadavg >> load;
  state.counters["load_average"] = load;
}
BENCHMARK(BM_ProcessStartToMainWindowShown)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
