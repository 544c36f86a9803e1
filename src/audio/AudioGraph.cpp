// The players' shared machinery: the decoding worker thread, the loader thread of
// asynchronous opens, the waits of renderers that may wait, and the hand-over of notices.
#include "audio/AudioGraph.h"

#include <QString>

#include <algorithm>
#include <chrono>

#include "audio/AudioEvents.h"
#include "platform/AudioFileReader.h"
#include "audio/AudioOutput.h"

namespace audio {

using platform::AudioFileReader;

namespace {
// The worker's pace when nobody asks: far inside the 1.5 s each player keeps decoded.
constexpr auto kWorkerPeriod = std::chrono::milliseconds(10);
// A renderer that may wait gives up on a file that does not answer.
constexpr auto kStuckFile = std::chrono::seconds(5);
}  // namespace

// Runs two threads over a fixed set of players, which must exist before the threads start because
// the worker walks them at once. Each worker pass fills every player under its workerMutex, counts
// the pass to wake waiting renderers, then posts the outputs' notices. The loader opens files with
// no lock held and installs the result under the same workerMutex, so a swap never meets a Fill.
AudioGraph::AudioGraph(AudioEvents& events) : events_(events) {
  for (int i = 0; i < kPlayerCount; ++i) players_[size_t(i)] = std::make_unique<AudioPlayer>(i);
  worker_ = std::thread([this] { RunWorker(); });
  loader_ = std::thread([this] { RunLoader(); });
}

AudioGraph::~AudioGraph() {
  {
    std::lock_guard lock(wakeMutex_);
    quit_ = true;
  }
  wakeCv_.notify_all();
  {
    // Drops the loads not yet begun, because RunLoader returns only on an empty queue; one already
    // in FinishLoad completes before the join. Taking this mutex after setting quit_ also keeps
    // the loader from missing the wake-up.
    std::lock_guard lock(loadMutex_);
    loads_.clear();
  }
  loadCv_.notify_all();
  worker_.join();
  loader_.join();
}

void AudioGraph::AddOutput(AudioOutput* output) {
  std::lock_guard lock(drainMutex_);
  outputs_.push_back(output);
}

void AudioGraph::RemoveOutput(AudioOutput* output) {
  std::lock_guard lock(drainMutex_);
  outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

void AudioGraph::Kick() {
  {
    std::lock_guard lock(wakeMutex_);
    kicked_ = true;
  }
  wakeCv_.notify_one();
}

void AudioGraph::RunWorker() {
  std::unique_lock wake(wakeMutex_);
  while (!quit_) {
    // Cleared before the pass, not after it, so that a Kick arriving while the players are being
    // filled still stands at the wait and starts another pass at once.
    kicked_ = false;
    wake.unlock();
    for (auto& p : players_) {
      std::lock_guard lock(p->workerMutex);
      p->Fill();
    }
    {
      std::lock_guard lock(fillMutex_);
      ++passes_;
    }
    filledCv_.notify_all();
    Drain();
    wake.lock();
    wakeCv_.wait_for(wake, kWorkerPeriod, [this] { return kicked_ || quit_; });
  }
}

void AudioGraph::WaitForDecoders(int slot, int frames) {
  const auto deadline = std::chrono::steady_clock::now() + kStuckFile;
  for (;;) {
    uint64_t seen = 0;
    {
      // The count is read before the players are checked. If it was 7 and a pass ends during the
      // check, passes_ is 8 and the wait below returns at once instead of missing that pass.
      std::lock_guard lock(fillMutex_);
      seen = passes_;
    }
    bool ready = true;
    for (auto& p : players_) {
      if (p->outputSlot.load() != slot) continue;
      int expected = -1;
      // ReadyFor pops stale blocks from the ring, so it needs the renderer's claim.
      while (!p->renderer.compare_exchange_weak(expected, slot)) {
        expected = -1;
        std::this_thread::yield();
      }
      // ReadyFor stands left of && so that it runs for each player of the slot, even after one was
      // not ready.
      ready = p->ReadyFor(frames) && ready;
      p->renderer.store(-1);
    }
    if (ready || std::chrono::steady_clock::now() > deadline) return;
    Kick();
    std::unique_lock lock(fillMutex_);
    filledCv_.wait_until(lock, deadline, [&] { return passes_ > seen; });
  }
}

void AudioGraph::Drain() {
  std::lock_guard lock(drainMutex_);
  DrainLocked();
}

void AudioGraph::DrainLocked() {
  drained_.clear();
  for (AudioOutput* o : outputs_) {
    auto& ring = o->notices();
    while (AudioNotice* n = ring.front()) {
      drained_.push_back(*n);
      ring.pop();
    }
  }
  // Each ring is in order only by itself: 4, 9 from one output and 6 from another go out as 4, 6,
  // 9.
  std::sort(drained_.begin(), drained_.end(), [](const AudioNotice& a, const AudioNotice& b) { return a.seq < b.seq; });
  for (const AudioNotice& n : drained_) {
    if (n.kind == AudioNotice::Ended) events_.PostEnded(n.player);
    else events_.PostLevels(n.player, n.left, n.right);
  }
}

void AudioGraph::LoadAsync(int player, const std::string& path, uint64_t serial) {
  {
    std::lock_guard lock(loadMutex_);
    loads_.push_back({player, path, serial});
  }
  loadCv_.notify_one();
}

void AudioGraph::RunLoader() {
  std::unique_lock lock(loadMutex_);
  for (;;) {
    loadCv_.wait(lock, [this] { return !loads_.empty() || quit_; });
    if (loads_.empty()) return;
    const LoadJob job = loads_.front();
    loads_.pop_front();
    lock.unlock();
    FinishLoad(job);
    lock.lock();
  }
}

void AudioGraph::FinishLoad(const LoadJob& job) {
  std::string error;
  auto reader = AudioFileReader::Open(job.path, true, error);
  bool installed = false;
  if (reader) {
    AudioPlayer& p = player(job.player);
    std::lock_guard lock(p.workerMutex);
    // A job with serial 5 that finishes after the player has moved on to 6 leaves the newer file
    // alone and is reported as failed.
    if (p.openSerial.load() == job.serial) {
      p.Install(std::move(reader));
      installed = true;
    } else {
      error = "another file was opened on the player meanwhile";
    }
  }
  Kick();
  // What the audio threads noticed before goes first.
  std::lock_guard lock(drainMutex_);
  DrainLocked();
  if (installed) events_.PostLoadFinished(job.player);
  else events_.PostLoadFailed(job.player, QString::fromStdString("Cannot open \"" + job.path + "\": " + error));
}

}  // namespace audio
