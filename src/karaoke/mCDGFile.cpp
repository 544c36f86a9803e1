// Opening, advancing and rewinding the CD+G file. User-interface thread.
#include "karaoke/mCDGFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "app/Settings.h"

namespace {
// Packets read from the file at a time.
constexpr size_t kChunkPackets = 512;
constexpr int kPacketsPer10Ms = 3;
}  // namespace

struct mCDGFile::File {
  std::ifstream in;
  std::vector<uint8_t> chunk = std::vector<uint8_t>(kChunkPackets * kCdgPacketBytes);
  size_t next = 0;   // first unread byte of the chunk
  size_t filled = 0; // bytes of the chunk read from the file
  bool ended = false;
};

mCDGFile::mCDGFile(const Settings* settings) : settings_(settings) {}
mCDGFile::~mCDGFile() = default;

bool mCDGFile::OpenCdg(const std::string& path) {
  CloseCdg();
  screen_.ClearPicture();
  ResetCdgScreen();
  auto file = std::make_unique<File>();
  file->in.open(path, std::ios::binary);
  if (!file->in) return false;
  file_ = std::move(file);
  path_ = path;
  AdvanceCdg(0);
  return true;
}

void mCDGFile::CloseCdg() {
  file_.reset();
  path_.clear();
}

bool mCDGFile::IsOpen() const { return file_ != nullptr; }

void mCDGFile::ResetCdgScreen() {
  screen_.ClearMemory();
  resetting_ = true;
  clock_ = 0;
  AdvanceCdg(0);
  screen_.ClearMemory();
  resetting_ = false;
}

void mCDGFile::RewindCdg() {
  if (file_) {
    file_->in.clear();
    file_->in.seekg(0);
    file_->next = file_->filled = 0;
    file_->ended = false;
  }
  // Going back is the one way the clock moves backwards.
  clock_ = 0;
  AdvanceCdg(0);
}

bool mCDGFile::ReadPacket(uint8_t* packet) {
  File* f = file_.get();
  if (f == nullptr) return false;
  if (f->filled - f->next < kCdgPacketBytes) {
    if (f->ended) return false;
    // A partial packet at the end of the file is never decoded.
    const size_t kept = f->filled - f->next;
    std::copy(f->chunk.begin() + static_cast<std::ptrdiff_t>(f->next),
              f->chunk.begin() + static_cast<std::ptrdiff_t>(f->filled), f->chunk.begin());
    f->in.read(reinterpret_cast<char*>(f->chunk.data() + kept), static_cast<std::streamsize>(f->chunk.size() - kept));
    const auto got = f->in.gcount();
    f->next = 0;
    f->filled = kept + static_cast<size_t>(got > 0 ? got : 0);
    if (!f->in) f->ended = true;
    if (f->filled < kCdgPacketBytes) return false;
  }
  std::copy_n(f->chunk.begin() + static_cast<std::ptrdiff_t>(f->next), kCdgPacketBytes, packet);
  f->next += kCdgPacketBytes;
  return true;
}

void mCDGFile::TakeOptions() {
  if (settings_ == nullptr) return;
  CdgOptions& o = screen_.options;
  o.border = settings_->CDGBorder;
  o.customBackground = settings_->CDGcustBK;
  o.background = settings_->BGcl;
  o.gainRed = settings_->CdgCl1;
  o.gainGreen = settings_->CdgCl2;
  o.gainBlue = settings_->CdgCl3;
}

int32_t mCDGFile::AdvanceCdg(double positionMs) {
  const double steps = std::nearbyint((positionMs - clock_) / 10.0);  // halves to even
  // A position behind the clock (an audio position that jitters back) leaves it alone.
  if (!(steps >= 0)) return 0;
  // The clock stays within its 32 bits whatever position comes.
  const auto n = static_cast<int64_t>(std::min(steps, (INT32_MAX - double(clock_)) / 10.0));
  clock_ += static_cast<int32_t>(10 * n);
  if (n > 0) {
    TakeOptions();
    uint8_t packet[kCdgPacketBytes];
    for (int64_t i = 0; i < kPacketsPer10Ms * n; ++i) {
      if (!ReadPacket(packet)) break;
      screen_.DecodePacket(packet);
      if (resetting_) return 0;
    }
  }
  if (resetting_) return 0;
  if (IdleHook) IdleHook();
  return 0;
}
