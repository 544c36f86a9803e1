#include "support/Failures.h"

#include <csignal>
#include <cstdlib>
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
    // Root ignores folder permissions: the body runs as nobody (folder permissions apply
    // again), in this process. A forked child of a process with threads can wait for ever on
    // a lock that another thread held at the fork.
    if (::setegid(65534) == 0 && ::seteuid(65534) == 0) result = body();
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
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
