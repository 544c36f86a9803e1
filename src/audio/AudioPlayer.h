// One numbered player of the audio component, shared by three threads with no lock between
// the audio thread and the others:
// - the user-interface thread asks for things through atomics (state, a play request with
//   its start frame, volume, looping);
// - the decoding worker fills the block ring for the latest request (`Fill`, holding
//   `workerMutex`, which the user-interface thread also takes to swap the file);
// - the thread that renders it (an output's audio thread, or a waiting renderer) takes the
//   blocks, publishes the position and ends the play (`Render`, `ApplyLevel`), while it
//   holds the player's claim (`renderer`).
// A new request (open, seek, stop, end) bumps an epoch: blocks decoded for an older one are
// dropped by the renderer, so neither side waits for the other.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio/AudioEqualiser.h"
#include "audio/AudioRing.h"
#include "audio/DeckEffects.h"
#include "audio/ReverseReader.h"
#include "platform/TempoPitchStage.h"

namespace platform {
class AudioFileReader;
}  // namespace platform

namespace audio {

using platform::AudioFileReader;

class AudioEffects;
class AudioSource;

// A notice the audio thread leaves for the user-interface thread.
struct AudioNotice {
  enum Kind : uint8_t { Ended, Levels };
  uint64_t seq = 0;  // order of happening across every thread
  Kind kind = Ended;
  int16_t player = 0;
  int32_t left = 0, right = 0;
};

// Where a renderer leaves its notices: its own ring, stamped from one shared counter.
struct NoticeSink {
  SpscRing<AudioNotice>& ring;
  std::atomic<uint64_t>& seq;
  void Push(AudioNotice n) {
    n.seq = seq.fetch_add(1, std::memory_order_relaxed);
    ring.push(n);  // a full ring drops it: the audio thread never waits
  }
};

class AudioPlayer {
 public:
  enum State : int { Playing = 1, Paused = 2, Stopped = 3 };
  static constexpr int kRampFrames = 441;     // 10 ms volume ramp
  static constexpr int kLevelFrames = 2205;   // one level notice each 50 ms of play
  static constexpr int kRingChunks = 64;      // about 1.5 s decoded ahead

  explicit AudioPlayer(int number);
  ~AudioPlayer();

  // Any thread: a new request starting at `frame` (bumps the epoch).
  void Request(int64_t frame);
  // The position in frames the user-interface thread sees: the requested start until the
  // renderer has played from it.
  int64_t PositionFrames() const;
  float TargetGain() const;

  // Decoding worker, `workerMutex` held: decodes ahead for the latest request; true when it
  // wrote anything.
  bool Fill();
  // Decoding worker or opener, `workerMutex` held: a new file, stopped at its start.
  void Install(std::unique_ptr<AudioFileReader> reader);

  // Renderer, holding the claim. Writes `frames` frames of the player's sound to `out` and
  // returns how many it played; when that is not 0, the rest of `out` is silence.
  int Render(float* out, int frames, NoticeSink& sink);
  // Applies the equaliser, the volume (ramped) and the gain stage, and notes the peaks.
  void ApplyLevel(float* buf, int frames, NoticeSink& sink);
  // A renderer that may wait: true when `frames` frames (or the end) are decoded.
  bool ReadyFor(int frames);

  const int number;

  // Shared with the user-interface thread.
  std::atomic<int> state{Stopped};
  std::atomic<bool> looping{false};
  std::atomic<bool> loaded{false};
  std::atomic<int64_t> length{-1};  // frames; -1 none or not known
  std::atomic<float> volume{100.0f};
  std::atomic<float> gain{100.0f};
  std::atomic<bool> gainStage{false};
  std::atomic<AudioSource*> source{nullptr};
  std::atomic<int> outputSlot{0};
  std::atomic<bool> muted{false};
  std::atomic<int> renderer{-1};  // the slot rendering it now, -1 none
  std::atomic<uint64_t> openSerial{0};
  std::atomic<bool> decodedToEnd{false};
  // Renderer writes, any thread reads: the plays that reached their end.
  std::atomic<uint32_t> ends{0};
  // The tempo and pitch stage: file frames per output frame, and the pitch multiplier. The
  // worker takes them at each new request, so a change comes with one.
  std::atomic<double> speed{1.0};
  std::atomic<double> pitchScale{1.0};
  // Plays the file backwards from where it stands; the worker takes it at each new request,
  // so a change comes with one. The file's start then ends the play. Cleared by a new file.
  std::atomic<bool> reverse{false};
  // 0 off, up to 1: how much of what both sides share (the centred voice) is taken away.
  std::atomic<float> vocalRemover{0.0f};
  AudioEqualiser equaliser;
  // Smooth start and stop, in frames (0: at once). A stop asked for while it plays sets
  // `fadingOut`; the renderer fades the sound out and then stops the player itself.
  std::atomic<int> fadeInFrames{0};
  std::atomic<int> fadeOutFrames{0};
  std::atomic<bool> fadingOut{false};
  // User-interface thread: the player's effects, made at their first use (their delay lines
  // are large, and most players never run one).
  AudioEffects& Effects();
  // Renderer: the effects once made, else null.
  std::atomic<AudioEffects*> effects{nullptr};
  // The DJ panel's auto-wah and phaser, after the effects above.
  DeckEffects deckEffects;

  std::mutex workerMutex;

 private:
  static uint32_t Epoch(uint64_t r) { return uint32_t(r >> 40); }
  static int64_t Frame(uint64_t r) { return int64_t(r & ((uint64_t(1) << 40) - 1)); }
  static uint64_t Pack(uint32_t epoch, int64_t frame) {
    return (uint64_t(epoch & 0xFFFFFF) << 40) | (uint64_t(frame) & ((uint64_t(1) << 40) - 1));
  }
  void Publish(uint32_t epoch, int64_t frame) { published_.store(Pack(epoch, frame), std::memory_order_release); }
  int RenderSource(AudioSource* src, uint64_t req, float* out, int frames);
  int RenderBlocks(uint64_t req, float* out, int frames, bool& ended);
  bool FillBackwards(uint32_t epoch);
  bool EndsAtFront(uint32_t epoch);
  void DropStale(uint32_t epoch);
  void End(uint64_t req, NoticeSink& sink);
  void Smooth(uint64_t req, float* out, int frames, bool starting);
  void FinishFadeOut(uint64_t req);

  std::unique_ptr<AudioEffects> ownedEffects_;
  std::atomic<uint64_t> request_{0};
  std::atomic<uint64_t> published_{0};
  SpscRing<AudioChunk> ring_{kRingChunks};

  // Decoding worker.
  std::unique_ptr<AudioFileReader> reader_;
  bool started_ = false;
  uint32_t workerEpoch_ = 0;
  int64_t nextStart_ = 0;
  double nextStartExact_ = 0;  // nextStart_ before rounding, while the tempo stage runs
  platform::TempoPitchStage stage_;
  int64_t sinceWrap_ = 0;
  bool nextLoopStart_ = false;
  bool unreadable_ = false;
  bool workerReverse_ = false;  // the direction of the request being decoded
  ReverseReader backwards_;

  // Renderer.
  int readOffset_ = 0;
  uint32_t sourceEpoch_ = 0;
  int64_t sourceFrames_ = 0;
  bool wasPlaying_ = false;
  float gainNow_ = 1.0f;
  float rampTarget_ = 1.0f;
  float rampStep_ = 0.0f;
  int rampLeft_ = 0;
  int fadeInLeft_ = 0, fadeInTotal_ = 0;
  bool fadeOutActive_ = false;
  uint32_t fadeOutEpoch_ = 0;
  int fadeOutLeft_ = 0, fadeOutTotal_ = 0;
  float peakL_ = 0, peakR_ = 0;
  int peakFrames_ = 0;
};

}  // namespace audio
