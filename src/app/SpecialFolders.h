// The user's well-known folders, asked for by the shell's folder numbers. User-interface thread.
#pragma once

#include <cstdint>
#include <string>

class App;

class SpecialFolders {
 public:
  // The folder numbers callers pass.
  static constexpr int32_t kDesktop = 0;
  static constexpr int32_t kDocuments = 5;
  static constexpr int32_t kLocalAppData = 28;
  static constexpr int32_t kProgramFilesX86 = 42;

  explicit SpecialFolders(App& app) : app_(app) {}

  // The folder's path, or "" for a number this system has no folder for.
  std::string SpecialFolderPath(int32_t folder) const;

 private:
  App& app_;
};
