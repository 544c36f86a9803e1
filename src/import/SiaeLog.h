// The played-songs list of this run, kept in memory, and the file it goes to.
// User-interface thread.
#pragma once

#include <string>

struct SiaeLog {
  std::string text;
  std::string fileName;  // full path in SIAE, built once at start-up
};
