// The built program started as a process of its own, as a user or a session starts it: its
// arguments, an environment of the test's (offscreen drawing, its own runtime and data folders)
// and its output kept in files. The process is killed when this goes, if it still runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"

class ProgramProcess {
 public:
  struct Start {
    std::vector<std::string> args;
    std::string runtimeFolder;  // XDG_RUNTIME_DIR: its instance lock and hand-off socket
    std::string dataFolder;     // XDG_DATA_HOME and HOME: where a program folder is made unless --home
    // SIGTERM blocked as it starts, as some launchers hand it down: one sent before the program
    // catches it waits for it instead of ending it.
    bool termBlocked = false;
  };

  explicit ProgramProcess(const Start& start);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal);
  // Waits until `name` is in the runtime folder; false when the program ended first or `ms` passed.
  bool WaitForRuntimeFile(const std::string& name, int ms);
  // Waits for the end, at most `ms`; false when it still runs (it is killed then).
  bool WaitForEnd(int ms);
  // How it ended: "exit 0", "exit 2", "signal 15"; what WaitForEnd saw when it did not.
  const std::string& Ending() const { return ending_; }
  std::string Out() const;
  std::string Err() const;

 private:
  void Reap();

  TempFolder output_;
  std::string runtimeFolder_;
  pid_t pid_ = -1;
  int pidFd_ = -1;
  int watchFd_ = -1;
  bool reaped_ = false;
  std::string ending_;
};
