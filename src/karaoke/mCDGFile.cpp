// Opening and closing the CD+G file. User-interface thread.
#include "karaoke/mCDGFile.h"

#include <fstream>

struct mCDGFile::File {
  std::ifstream in;
};

mCDGFile::mCDGFile() = default;
mCDGFile::~mCDGFile() = default;

bool mCDGFile::OpenCdg(const std::string& path) {
  CloseCdg();
  auto file = std::make_unique<File>();
  file->in.open(path, std::ios::binary);
  if (!file->in) return false;
  file_ = std::move(file);
  path_ = path;
  return true;
}

void mCDGFile::CloseCdg() {
  file_.reset();
  path_.clear();
}

bool mCDGFile::IsOpen() const { return file_ != nullptr; }
