#include "support/Failures.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

bool RunWithReadOnlyFolder(const std::string& folder, const std::function<bool()>& body) {
  struct stat st {};
  ::stat(folder.c_str(), &st);
  const mode_t oldMode = st.st_mode & 07777;
  ::chmod(folder.c_str(), 0555);
  bool result = false;
  if (::geteuid() != 0) {
    result = body();
  } else {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // nobody: folder permissions apply again
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ::chmod(folder.c_str(), oldMode);
  return result;
}

FileSizeLimit::FileSizeLimit(long bytes) {
  rlimit lim {};
  ::getrlimit(RLIMIT_FSIZE, &lim);
  oldSoft_ = long(lim.rlim_cur);
  lim.rlim_cur = rlim_t(bytes);
  ::setrlimit(RLIMIT_FSIZE, &lim);
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit lim {};
  ::getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = rlim_t(oldSoft_);
  ::setrlimit(RLIMIT_FSIZE, &lim);
  std::signal(SIGXFSZ, oldHandler_);
}
