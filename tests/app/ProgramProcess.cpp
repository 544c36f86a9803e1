/*
 * Runs the program as a child process with its own environment, output files and signal state, and
 * lets a test wait for a file it makes or for its end. Waiting sleeps in poll on two descriptors:
 * an inotify watch on the runtime folder and a pidfd that becomes readable when the child ends.
 * Reap collects the exit status and sets reaped_, after which no more signals are sent, because
 * the system may give the process number to another process.
 */
#include "ProgramProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "support/TestPaths.h"

extern char** environ;

namespace {

// The test's environment with the program's places and drawing replaced.
std::vector<std::string> Environment(const ProgramProcess::Start& start) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const size_t eq = entry.find('=');
    // Splits at the first "=", so a value may contain more of them: "A=b=c" gives the value "b=c".
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  vars.erase("LYRAVOX_HOME");
  vars["QT_QPA_PLATFORM"] = "offscreen";
  vars["XDG_RUNTIME_DIR"] = start.runtimeFolder;
  vars["XDG_DATA_HOME"] = start.dataFolder;
  vars["HOME"] = start.dataFolder;
  // A sanitizer build's leak report at the end would change the exit status the tests read.
  if (!vars.count("ASAN_OPTIONS")) vars["ASAN_OPTIONS"] = "detect_leaks=0";
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// The pointers lead into texts, which must stay alive and unchanged until the spawn is done. The
// closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// Never negative, because poll takes a negative time as waiting without limit.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

}  // namespace

ProgramProcess::ProgramProcess(const Start& start) : runtimeFolder_(start.runtimeFolder) {
  // Watched before the start, so that no file it makes can come before the watch.
  watchFd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // IN_MOVED_TO is needed for a file that is written under another name and then renamed into
  // place.
  if (watchFd_ >= 0) ::inotify_add_watch(watchFd_, runtimeFolder_.c_str(), IN_CREATE | IN_MOVED_TO);

  std::vector<std::string> argv{ProgramFile()};
  argv.insert(argv.end(), start.args.begin(), start.args.end());
  std::vector<std::string> envp = Environment(start);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output_.file("out").c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, output_.file("err").c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t mask;
  sigemptyset(&mask);
  // Starting from an empty mask keeps signals blocked in the test process from being blocked in
  // the program too.
  if (start.termBlocked) sigaddset(&mask, SIGTERM);
  sigset_t defaults;
  sigemptyset(&defaults);
  // A signal that the parent ignores stays ignored across exec, so these are set back to their
  // default action.
  for (int s : {SIGTERM, SIGALRM, SIGPIPE}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &mask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> env = Pointers(envp);
  if (::posix_spawn(&pid_, args[0], &files, &attr, args.data(), env.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  if (pid_ > 0) pidFd_ = int(::syscall(SYS_pidfd_open, pid_, 0));
}

ProgramProcess::~ProgramProcess() {
  // Reap blocks until the child has ended, so it must be killed first.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    Reap();
  }
  for (int fd : {pidFd_, watchFd_})
    if (fd >= 0) ::close(fd);
}

void ProgramProcess::Signal(int signal) {
  if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

bool ProgramProcess::WaitForRuntimeFile(const std::string& name, int ms) {
  const std::string path = runtimeFolder_ + "/" + name;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (std::filesystem::exists(path)) return true;
    pollfd fds[2] = {{watchFd_, POLLIN, 0}, {pidFd_, POLLIN, 0}};
    const int left = MillisecondsLeft(deadline);
    // Looks once more after a time-out, as the file may have appeared since the check above.
    if (left == 0 || ::poll(fds, 2, left) <= 0) return std::filesystem::exists(path);
    // The program has ended, so waiting out the remaining time would gain nothing.
    if (fds[1].revents) return std::filesystem::exists(path);
    char events[4096];
    // Empties the queue, or poll would return at once on each turn. The non-blocking descriptor
    // ends the loop, and the events themselves can be dropped because the path is checked
    // directly.
    while (::read(watchFd_, events, sizeof events) > 0) {
    }
  }
}

bool ProgramProcess::WaitForEnd(int ms) {
  if (pid_ <= 0) return false;
  if (reaped_) return true;
  pollfd fd{pidFd_, POLLIN, 0};
  if (::poll(&fd, 1, ms) > 0) {
    Reap();
    return true;
  }
  ::kill(pid_, SIGKILL);
  Reap();
  // Set after Reap, which writes its own text such as "signal 9", so that the time-out is what
  // remains.
  ending_ = "still running after " + std::to_string(ms) + " ms";
  return false;
}

void ProgramProcess::Reap() {
  int status = 0;
  // On failure reaped_ stays false and ending_ keeps its old text.
  if (::waitpid(pid_, &status, 0) != pid_) return;
  reaped_ = true;
  if (WIFEXITED(status)) ending_ = "exit " + std::to_string(WEXITSTATUS(status));
  else if (WIFSIGNALED(status)) ending_ = "signal " + std::to_string(WTERMSIG(status));
}

std::string ProgramProcess::Out() const { return ReadFileBytes(output_.file("out")); }

std::string ProgramProcess::Err() const { return ReadFileBytes(output_.file("err")); }
