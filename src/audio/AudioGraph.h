// What every output of the audio component renders from: the players, the decoding worker
// that keeps them fed, the loader of asynchronous opens, and the hand-over of the audio
// threads' notices to the user-interface thread. Built and torn down on the user-interface
// thread; see each member for the thread that calls it.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioPlayer.h"

namespace audio {

class AudioEvents;
class AudioOutput;

class AudioGraph {
 public:
  static constexpr int kPlayerCount = 19;

  explicit AudioGraph(AudioEvents& events);
  ~AudioGraph();
  AudioGraph(const AudioGraph&) = delete;
  AudioGraph& operator=(const AudioGraph&) = delete;

  AudioPlayer& player(int n) { return *players_[size_t(n)]; }
  std::atomic<uint64_t>& noticeSeq() { return noticeSeq_; }

  // User-interface thread: outputs whose notices are handed over.
  void AddOutput(AudioOutput* output);
  void RemoveOutput(AudioOutput* output);

  // Any thread but an audio thread: the worker decodes now.
  void Kick();
  // A renderer that may wait: returns when every playing player of `slot` has `frames`
  // frames decoded (or its end), or after a few seconds of a stuck file.
  void WaitForDecoders(int slot, int frames);
  // Any thread but an audio thread: posts the audio threads' notices, oldest first.
  void Drain();

  // User-interface thread: opens `path` on the loader thread; `serial` tells a later open
  // of the same player from this one.
  void LoadAsync(int player, const std::string& path, uint64_t serial);

 private:
  struct LoadJob {
    int player;
    std::string path;
    uint64_t serial;
  };
  void RunWorker();
  void RunLoader();
  void FinishLoad(const LoadJob& job);
  void DrainLocked();

  AudioEvents& events_;
  std::array<std::unique_ptr<AudioPlayer>, kPlayerCount> players_;
  std::atomic<uint64_t> noticeSeq_{0};

  std::mutex drainMutex_;  // held while notices are handed over and while outputs change
  std::vector<AudioOutput*> outputs_;
  std::vector<AudioNotice> drained_;

  std::mutex wakeMutex_;
  std::condition_variable wakeCv_;
  bool kicked_ = false;
  std::atomic<bool> quit_{false};

  std::mutex fillMutex_;
  std::condition_variable filledCv_;
  uint64_t passes_ = 0;

  std::mutex loadMutex_;
  std::condition_variable loadCv_;
  std::deque<LoadJob> loads_;

  std::thread worker_;
  std::thread loader_;
};

}  // namespace audio
