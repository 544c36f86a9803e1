// File helpers. User-interface thread.
#include "app/Utility.h"

#include <sys/stat.h>

bool Utility::FileExists(const std::string& path) const {
  if (path.empty()) return false;
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts; any failed lookup gives
  // false.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
