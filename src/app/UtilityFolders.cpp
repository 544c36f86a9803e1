// The import's folder scan: one folder's files, and the walk of a folder tree.
// User-interface thread; the walk itself runs on a thread of its own.
#include "app/FolderWalk.h"
#include "app/Utility.h"

std::vector<std::string> Utility::AddFolderFiles(const std::string& folder, const std::string& patterns,
                                                 int16_t flag) {
  scanFlags_.scanActive = true;
  std::vector<std::string> files = FolderFiles(folder, patterns);
  scanFlags_.scanActive = false;
  // -1: the caller wants the folder gone through, not its files handed on.
  if (flag == -1) files.clear();
  return files;
}

std::unique_ptr<FolderWalk> Utility::ScanSubfolders(const std::string& folder, const std::string& patterns,
                                                    int16_t addFiles) {
  // Every caller lists the folders and passes 0; the patterns and addFiles are there for
  // a caller that would want each subfolder's files too, and are not used.
  (void)patterns;
  (void)addFiles;
  auto walk = std::make_unique<FolderWalk>(folder, scanFlags_.stopScan);
  walk->Start();
  return walk;
}
