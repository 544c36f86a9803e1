// The folder scan of the import and of the media explorer: one folder's files, and the walk of
// a folder tree. User-interface thread; the walk itself runs on a thread of its own.
#include "app/FolderWalk.h"
#include "app/Utility.h"

std::vector<std::string> Utility::AddFolderFiles(const std::string& folder, const std::string& patterns,
                                                 int16_t flag) {
  // 0 for the import, -1 for the media explorer: both take the files.
  (void)flag;
  scanFlags_.scanActive = true;
  std::vector<std::string> files = FolderFiles(folder, patterns);
  scanFlags_.scanActive = false;
  return files;
}

std::unique_ptr<FolderWalk> Utility::ScanSubfolders(const std::string& folder, const std::string& patterns,
                                                    int16_t addFiles) {
  // The import lists the folders (0); the media explorer takes the files of the folder and of
  // each folder below it (-1).
  auto walk = addFiles == -1 ? std::make_unique<FolderWalk>(folder, scanFlags_.stopScan, patterns, true)
                             : std::make_unique<FolderWalk>(folder, scanFlags_.stopScan);
  walk->Start();
  return walk;
}
