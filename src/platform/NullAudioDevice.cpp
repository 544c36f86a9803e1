// The null audio device: manual pulls run on the caller's thread, paced streams on a thread
// each that wakes at absolute deadlines.
#include "platform/NullAudioDevice.h"

#include <time.h>

#include <algorithm>
#include <string_view>
#include <thread>

namespace platform {

namespace {
// Plays renderers without a sound card. Open builds a Stream, which enters itself in streams_ on
// construction and leaves it on destruction; pull, lastOutput, isOpen and disconnect find it there
// under mutex_. Rendering happens inside pull, on the caller's thread, or in RunPaced, on a thread
// the stream starts when pacing is RealTime. A stream keeps references to the device and the
// renderer, so both must outlive it.
constexpr int kPacedBlock = 512;
constexpr int64_t kNsPerSecond = 1000000000;

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

void SleepUntilNs(int64_t ns) {
  timespec ts{time_t(ns / kNsPerSecond), long(ns % kNsPerSecond)};
  // The deadline is absolute, so a sleep broken by a signal restarts with the same ts and nothing
  // to recompute.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}
}  // namespace

class NullAudioDevice::Stream final : public AudioStream {
 public:
  Stream(NullAudioDevice& device, int index, AudioRenderer& renderer)
      : device_(device), index_(index), renderer_(renderer) {
    device_.Register(this);
    if (device_.pacing_ == Pacing::RealTime) thread_ = std::thread([this] { RunPaced(); });
  }
  ~Stream() override {
    quit_ = true;
    // quit_ must be set first, or the join would never end; it can still wait until the sleep
    // under way reaches its deadline.
    if (thread_.joinable()) thread_.join();
    device_.Unregister(this);
  }

  bool Lost() const override { return lost_; }
  int64_t FramesRendered() const override { return frames_; }

  int index() const { return index_; }
  void MarkLost() { lost_ = true; }
  const std::vector<float>& last() const { return last_; }

  // Manual pull; the device's mutex is held.
  void Pull(int frames) {
    // Zeroed before the test of lost_, so a lost stream yields silence of full length: 256 frames
    // give 512 zeros.
    last_.assign(size_t(frames) * 2, 0.0f);
    if (lost_) return;
    renderer_.RenderWaiting(last_.data(), frames);
    frames_ += frames;
  }

 private:
  // Sleep to an absolute deadline: a relative sleep would add every wake-up's lateness to
  // the song. A wake-up that comes late renders the blocks it owes.
  void RunPaced() {
    std::vector<float> block(kPacedBlock * 2);
    const int64_t start = MonotonicNs();
    int64_t done = 0;  // blocks rendered
    while (!quit_) {
      const int64_t owed = (MonotonicNs() - start) * kAudioRate / (kNsPerSecond * kPacedBlock);
      // At a rate of 48000 the limit is 93 blocks: owing 100 moves done up to owed, the loop below
      // finds nothing to do, and the skipped blocks are never added to frames_.
      if (owed - done > kAudioRate / kPacedBlock) done = owed;  // stalled over a second: skip
      for (; done < owed && !quit_; ++done) {
        // A lost stream still advances done, so the schedule goes on while frames_ stands still.
        if (lost_) continue;
        renderer_.Render(block.data(), kPacedBlock);
        frames_ += kPacedBlock;
      }
      // Reckoned from start and not from the last wake-up, so rounding to whole nanoseconds does
      // not add up.
      SleepUntilNs(start + (done + 1) * kPacedBlock * kNsPerSecond / kAudioRate);
    }
  }

  NullAudioDevice& device_;
  const int index_;
  AudioRenderer& renderer_;
  std::vector<float> last_;
  std::atomic<bool> quit_{false};
  std::atomic<bool> lost_{false};
  std::atomic<int64_t> frames_{0};
  std::thread thread_;
};

NullAudioDevice::NullAudioDevice(Pacing pacing, std::vector<std::string> names)
    : pacing_(pacing), names_(std::move(names)) {}

NullAudioDevice::~NullAudioDevice() = default;

namespace {

constexpr std::string_view kJackMark = "[JACK]";

bool MarkedJack(const std::string& name) {
  // The size test comes first: for a name shorter than the mark the subtraction would wrap round
  // to a huge position and compare would throw.
  return name.size() >= kJackMark.size() && name.compare(name.size() - kJackMark.size(), kJackMark.size(), kJackMark) == 0;
}

}  // namespace

std::vector<std::string> NullAudioDevice::OutputNames() {
  std::vector<std::string> names;
  for (const std::string& name : names_) {
    // With the trimming below, "Out [JACK]" is listed as "Out"; unmarked names lose their trailing
    // spaces too.
    std::string shown = MarkedJack(name) ? name.substr(0, name.size() - kJackMark.size()) : name;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    names.push_back(shown);
  }
  return names;
}

bool NullAudioDevice::IsJack(int index) {
  if (index < 0 || size_t(index) >= names_.size()) return false;
  return MarkedJack(names_[size_t(index)]);
}

std::unique_ptr<AudioStream> NullAudioDevice::Open(int index, AudioRenderer& renderer, int,
                                                   std::string& error) {
  if (disconnected_) {
    error = "the device is not connected";
    return nullptr;
  }
  {
    // The lock must end with this block: the Stream constructor locks the same mutex in Register
    // and would deadlock.
    std::lock_guard lock(mutex_);
    opened_.push_back(index);
  }
  return std::make_unique<Stream>(*this, index, renderer);
}

int NullAudioDevice::openCount(int index) const {
  std::lock_guard lock(mutex_);
  return int(std::count(opened_.begin(), opened_.end(), index));
}

std::vector<float> NullAudioDevice::pull(int frames) {
  std::lock_guard lock(mutex_);
  Stream* first = nullptr;
  for (Stream* s : streams_) {
    s->Pull(frames);
    // The strict comparison lets the stream registered first win when two share the lowest index.
    if (!first || s->index() < first->index()) first = s;
  }
  return first ? first->last() : std::vector<float>{};
}

std::vector<float> NullAudioDevice::lastOutput(int index) const {
  std::lock_guard lock(mutex_);
  for (Stream* s : streams_)
    if (s->index() == index) return s->last();
  return {};
}

bool NullAudioDevice::isOpen(int index) const {
  std::lock_guard lock(mutex_);
  return std::any_of(streams_.begin(), streams_.end(), [&](Stream* s) { return s->index() == index; });
}

void NullAudioDevice::disconnect(int index) {
  if (index < 0) disconnected_ = true;
  std::lock_guard lock(mutex_);
  for (Stream* s : streams_)
    if (index < 0 || s->index() == index) s->MarkLost();
}

// Only lets Open work again. Streams already marked keep lost_ set, so they must be replaced by
// newly opened ones.
void NullAudioDevice::reconnect() { disconnected_ = false; }

void NullAudioDevice::Register(Stream* s) {
  std::lock_guard lock(mutex_);
  streams_.push_back(s);
}

void NullAudioDevice::Unregister(Stream* s) {
  std::lock_guard lock(mutex_);
  streams_.erase(std::remove(streams_.begin(), streams_.end(), s), streams_.end());
}

}  // namespace platform
