// File, text and list helpers that every subsystem calls. User-interface thread.
#pragma once

#include <string>

class App;

class Utility {
 public:
  explicit Utility(App& app) : app_(app) {}

  // True when the path names an existing file (not a folder). The path is taken literally.
  bool FileExists(const std::string& path) const;

  // Skin pictures and sound banks read at start-up
  void LoadSkinPictures();
  void LoadBankFile(const std::string& path);

 private:
  App& app_;
};
