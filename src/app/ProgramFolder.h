// Where the program keeps its files, and the command line that chooses it. User-interface thread.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  std::string home;               // --home DIR, empty when not given
  std::vector<std::string> rest;  // every other argument, in order
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// --home DIR when given, else $LYRAVOX_HOME, else $XDG_DATA_HOME/lyravox
// (~/.local/share/lyravox). Always an absolute path without a trailing '/'.
std::string ResolveProgramFolder(const std::string& homeArgument);

// Creates the folder and its parents when missing; false when that fails.
bool EnsureFolder(const std::string& path);

// Joins two path pieces with exactly one '/'.
std::string JoinPath(const std::string& folder, const std::string& name);
