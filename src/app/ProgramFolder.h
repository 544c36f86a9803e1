// Where the program keeps its files, and the command line that chooses it. User-interface thread.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  std::string home;               // --home DIR, empty when not given
  std::vector<std::string> rest;  // every other argument, in order
  bool help = false;              // --help or -h: the arguments are shown and nothing starts
  std::string error;              // why these arguments start nothing; empty when they can
};

// The program's own options and the rest. An option it does not know, --home without a folder
// and a song that names a folder give `error`.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The arguments after the program's own options, as one text: a path with blanks arrives as
// one argument and stays whole.
std::string CommandTextOf(const std::vector<std::string>& rest);

// What --help shows: the arguments the program takes.
std::string CommandLineHelp();

// --home DIR when given, else $LYRAVOX_HOME, else $XDG_DATA_HOME/lyravox
// (~/.local/share/lyravox). Always an absolute path without a trailing '/'.
std::string ResolveProgramFolder(const std::string& homeArgument);

// Creates the folder and its parents when missing; false when that fails.
bool EnsureFolder(const std::string& path);

// Joins two path pieces with exactly one '/'.
std::string JoinPath(const std::string& folder, const std::string& name);

// The program folder and its fixed subfolders.
class ProgramFolders {
 public:
  explicit ProgramFolders(std::string root) : root_(std::move(root)) {}

  const std::string& Root() const { return root_; }
  std::string Res() const { return JoinPath(root_, "res"); }
  std::string Database() const { return JoinPath(root_, "Database"); }
  std::string Siae() const { return JoinPath(root_, "SIAE"); }
  std::string Store() const { return JoinPath(root_, "STORE"); }
  std::string User() const { return JoinPath(root_, "USER"); }
  std::string ExportedSongs() const { return JoinPath(root_, "EXPORTED SONGS"); }
  std::string Styles() const { return JoinPath(root_, "styles"); }
  std::string DemoSongs() const { return JoinPath(root_, "demosongs"); }

  // Makes the folder and every subfolder that is missing. A folder that did not exist or
  // was empty is first filled with what the program carries (pictures, samples, the
  // language file, the settings file with the defaults); files already there are never
  // replaced. False when the folder itself cannot be made.
  bool Prepare() const;

  // Removes the temporary files that interrupted whole-file saves of the program's own files
  // left at the top of the folder. Nothing else is touched. Only the one running instance may
  // call it: a later start would take a save that is still under way.
  void RemoveSaveLeftovers() const;

 private:
  std::string root_;
};
