// One player: the decoding worker's side (Fill, Install) and the renderer's side (Render,
// ApplyLevel, ReadyFor). See AudioPlayer.h for which thread runs what.
#include "audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/AudioFileReader.h"
#include "audio/AudioEffects.h"
#include "audio/AudioSource.h"

namespace audio {

using platform::AudioFileReader;

AudioPlayer::AudioPlayer(int n) : number(n) {}

AudioPlayer::~AudioPlayer() = default;

AudioEffects& AudioPlayer::Effects() {
  if (!ownedEffects_) {
    ownedEffects_ = std::make_unique<AudioEffects>();
    effects.store(ownedEffects_.get(), std::memory_order_release);
  }
  return *ownedEffects_;
}

void AudioPlayer::Request(int64_t frame) {
  uint64_t r = request_.load(std::memory_order_relaxed);
  while (!request_.compare_exchange_weak(r, Pack(Epoch(r) + 1, std::max<int64_t>(frame, 0)),
                                         std::memory_order_acq_rel)) {
  }
}

int64_t AudioPlayer::PositionFrames() const {
  const uint64_t r = request_.load(std::memory_order_acquire);
  const uint64_t p = published_.load(std::memory_order_acquire);
  return Epoch(p) == Epoch(r) ? Frame(p) : Frame(r);
}

float AudioPlayer::TargetGain() const {
  const float g = volume.load(std::memory_order_relaxed) / 100.0f;
  return gainStage.load(std::memory_order_relaxed) ? g * gain.load(std::memory_order_relaxed) / 100.0f : g;
}

// ---- Decoding worker ----

void AudioPlayer::Install(std::unique_ptr<AudioFileReader> reader) {
  length = reader ? reader->lengthFrames() : -1;
  loaded = reader != nullptr;
  reader_ = std::move(reader);
  started_ = false;
  decodedToEnd = false;
  state = Stopped;
  looping = false;
  reverse = false;
  Request(0);
}

bool AudioPlayer::Fill() {
  if (!reader_) return false;
  const uint64_t req = request_.load(std::memory_order_acquire);
  const uint32_t epoch = Epoch(req);
  if (!started_ || epoch != workerEpoch_) {
    started_ = true;
    workerEpoch_ = epoch;
    nextStart_ = Frame(req);
    nextStartExact_ = double(nextStart_);
    sinceWrap_ = 0;
    nextLoopStart_ = false;
    decodedToEnd = false;
    workerReverse_ = reverse.load(std::memory_order_acquire);
    if (workerReverse_) {
      unreadable_ = false;
      backwards_.Reset(nextStart_);
    } else {
      unreadable_ = !reader_->seek(nextStart_);
      stage_.Reset(speed.load(), pitchScale.load());
    }
  }
  if (workerReverse_) return FillBackwards(epoch);
  const double step = stage_.Active() ? stage_.Speed() : 1.0;
  bool wrote = false;
  while (!decodedToEnd) {
    AudioChunk* c = ring_.writeSlot();
    if (!c || Epoch(request_.load(std::memory_order_acquire)) != epoch) break;
    // A file that cannot be read from here on ends here.
    // Without the tempo stage the loop turns at a block's end, so that a loop told to end
    // stops exactly at the file's end; through the stage it turns inside the stretcher.
    bool wrapped = false;
    const bool stageLoops = stage_.Active() && looping.load();
    const int n = unreadable_ ? 0 : stage_.Pull(*reader_, c->data, AudioChunk::kFrames, stageLoops, wrapped);
    c->epoch = epoch;
    c->startFrame = nextStart_;
    c->step = float(step);
    c->frames = n;
    c->loopStart = nextLoopStart_;
    c->eof = false;
    nextLoopStart_ = false;
    nextStartExact_ += n * step;
    nextStart_ = std::llround(nextStartExact_);
    sinceWrap_ += n;
    if (wrapped) {
      nextStart_ = 0;
      nextStartExact_ = 0;
      sinceWrap_ = 0;
      nextLoopStart_ = true;
    }
    if (n < AudioChunk::kFrames) {
      // The file ended. A file shorter than its header said keeps the length it really has
      // (the tempo stage's count is only close to it).
      const int64_t len = length.load();
      if (!stage_.Active() && (len < 0 || nextStart_ < len)) length = nextStart_;
      if (!stage_.Active() && looping.load() && sinceWrap_ > 0 && !unreadable_ && reader_->seek(0)) {
        nextStart_ = 0;
        nextStartExact_ = 0;
        sinceWrap_ = 0;
        nextLoopStart_ = true;
      } else {
        c->eof = true;
        decodedToEnd = true;
      }
    }
    if (n > 0 || c->eof) {
      ring_.commit();
      wrote = true;
    }
  }
  return wrote;
}

// Backwards at the file's own pace (the tempo and pitch stage is left out): each block's
// frames run down from its start frame, and the block that reaches the file's start ends it.
bool AudioPlayer::FillBackwards(uint32_t epoch) {
  bool wrote = false;
  while (!decodedToEnd) {
    AudioChunk* c = ring_.writeSlot();
    if (!c || Epoch(request_.load(std::memory_order_acquire)) != epoch) break;
    c->epoch = epoch;
    c->startFrame = backwards_.Position();
    c->step = -1.0f;
    c->frames = backwards_.Read(*reader_, c->data, AudioChunk::kFrames);
    c->loopStart = false;
    c->eof = c->frames < AudioChunk::kFrames || backwards_.Position() == 0;
    decodedToEnd = c->eof;
    ring_.commit();
    wrote = true;
  }
  return wrote;
}

// ---- Renderer ----

void AudioPlayer::DropStale(uint32_t epoch) {
  while (AudioChunk* c = ring_.front()) {
    if (c->epoch == epoch) break;
    ring_.pop();
    readOffset_ = 0;
  }
}

// True when the play ends right where the renderer stands: the file's end, or the wrap of a
// loop that is no longer looping.
bool AudioPlayer::EndsAtFront(uint32_t epoch) {
  DropStale(epoch);
  const AudioChunk* c = ring_.front();
  if (!c || readOffset_ != 0) return false;
  return (c->frames == 0 && c->eof) || (c->loopStart && !looping.load(std::memory_order_relaxed));
}

int AudioPlayer::RenderBlocks(uint64_t req, float* out, int frames, bool& ended) {
  const uint32_t epoch = Epoch(req);
  int produced = 0;
  while (produced < frames && !ended) {
    if (EndsAtFront(epoch)) {
      ended = true;
      break;
    }
    AudioChunk* c = ring_.front();
    if (!c) break;  // the decoder is behind: silence, and the position waits for it
    const int n = std::min(c->frames - readOffset_, frames - produced);
    std::memcpy(out + size_t(produced) * 2, c->data + size_t(readOffset_) * 2, size_t(n) * 2 * sizeof(float));
    produced += n;
    readOffset_ += n;
    Publish(epoch, c->startFrame + (c->step == 1.0f ? readOffset_ : std::llround(readOffset_ * double(c->step))));
    if (readOffset_ >= c->frames) {
      ended = c->eof;
      ring_.pop();
      readOffset_ = 0;
    }
  }
  // The end is told with the last frame, not one block later.
  if (!ended && produced == frames) ended = EndsAtFront(epoch);
  return produced;
}

int AudioPlayer::RenderSource(AudioSource* src, uint64_t req, float* out, int frames) {
  const uint32_t epoch = Epoch(req);
  if (epoch != sourceEpoch_) {
    sourceEpoch_ = epoch;
    sourceFrames_ = Frame(req);
  }
  const int n = std::clamp(src->Render(out, frames), 0, frames);
  sourceFrames_ += n;
  Publish(epoch, sourceFrames_);
  return n;
}

int AudioPlayer::Render(float* out, int frames, NoticeSink& sink) {
  const uint64_t req = request_.load(std::memory_order_acquire);
  const bool playing = state.load(std::memory_order_acquire) == Playing;
  AudioSource* src = source.load();
  int produced = 0;
  bool ended = false;
  if (!playing) {
    if (!src) DropStale(Epoch(req));
  } else if (src) {
    produced = RenderSource(src, req, out, frames);
    ended = produced < frames;
  } else {
    produced = RenderBlocks(req, out, frames, ended);
  }
  if (produced > 0) std::fill(out + size_t(produced) * 2, out + size_t(frames) * 2, 0.0f);
  if (playing) Smooth(req, out, produced, !wasPlaying_);
  if (!playing || !wasPlaying_) {
    // A player that starts takes its volume at once; the ramp is for changes while it plays.
    gainNow_ = rampTarget_ = TargetGain();
    rampLeft_ = 0;
  }
  wasPlaying_ = playing;
  if (ended) End(req, sink);
  return produced;
}

// The smooth start's ramp up, and the smooth stop's ramp down to silence, after which the
// player stops and goes back to its start, unless a new request came meanwhile.
void AudioPlayer::Smooth(uint64_t req, float* out, int frames, bool starting) {
  if (starting) {
    fadeInTotal_ = fadeInLeft_ = std::max(fadeInFrames.load(std::memory_order_relaxed), 0);
    fadeOutActive_ = false;
  }
  if (fadingOut.load(std::memory_order_acquire)) {
    if (!fadeOutActive_ || fadeOutEpoch_ != Epoch(req)) {
      fadeOutActive_ = true;
      fadeOutEpoch_ = Epoch(req);
      fadeOutTotal_ = fadeOutLeft_ = std::max(fadeOutFrames.load(std::memory_order_relaxed), 1);
    }
  } else {
    fadeOutActive_ = false;
  }
  for (int i = 0; i < frames && (fadeInLeft_ > 0 || fadeOutActive_); ++i) {
    float g = 1.0f;
    if (fadeInLeft_ > 0) g *= 1.0f - float(fadeInLeft_--) / float(fadeInTotal_);
    if (fadeOutActive_) g *= fadeOutLeft_ > 0 ? float(fadeOutLeft_--) / float(fadeOutTotal_) : 0.0f;
    out[2 * i] *= g;
    out[2 * i + 1] *= g;
  }
  if (fadeOutActive_ && fadeOutLeft_ == 0) FinishFadeOut(req);
}

void AudioPlayer::FinishFadeOut(uint64_t req) {
  fadeOutActive_ = false;
  bool expectedFade = true;
  if (!fadingOut.compare_exchange_strong(expectedFade, false)) return;
  int expected = Playing;
  state.compare_exchange_strong(expected, Stopped);
  uint64_t expectedReq = req;
  request_.compare_exchange_strong(expectedReq, Pack(Epoch(req) + 1, 0));
}

void AudioPlayer::End(uint64_t req, NoticeSink& sink) {
  int expected = Playing;
  if (!state.compare_exchange_strong(expected, Stopped)) return;
  looping.store(false);
  // Counted before the notice, so that whoever gets the event finds the end counted.
  ends.fetch_add(1, std::memory_order_release);
  sink.Push({0, AudioNotice::Ended, int16_t(number), 0, 0});
  // Back to the start, so that the next play (a metronome click, a pad) starts at once. A
  // request the user-interface thread made meanwhile wins.
  uint64_t expectedReq = req;
  request_.compare_exchange_strong(expectedReq, Pack(Epoch(req) + 1, 0));
}

void AudioPlayer::ApplyLevel(float* buf, int frames, NoticeSink& sink) {
  if (const float k = vocalRemover.load(std::memory_order_relaxed); k > 0.0f) {
    for (int i = 0; i < frames; ++i) {
      const float centre = k * 0.5f * (buf[2 * i] + buf[2 * i + 1]);
      buf[2 * i] -= centre;
      buf[2 * i + 1] -= centre;
    }
  }
  equaliser.Process(buf, frames);
  // Before the volume, so that a fade takes the echo down with the song.
  if (AudioEffects* fx = effects.load(std::memory_order_acquire)) fx->Process(buf, frames);
  deckEffects.Process(buf, frames);
  const float target = TargetGain();
  if (target != rampTarget_) {
    rampTarget_ = target;
    rampLeft_ = kRampFrames;
    rampStep_ = (target - gainNow_) / kRampFrames;
  }
  float pl = peakL_, pr = peakR_;
  for (int i = 0; i < frames; ++i) {
    if (rampLeft_ > 0) gainNow_ = --rampLeft_ == 0 ? rampTarget_ : gainNow_ + rampStep_;
    float& l = buf[2 * i];
    float& r = buf[2 * i + 1];
    l *= gainNow_;
    r *= gainNow_;
    pl = std::max(pl, std::fabs(l));
    pr = std::max(pr, std::fabs(r));
  }
  peakL_ = pl;
  peakR_ = pr;
  peakFrames_ += frames;
  if (peakFrames_ >= kLevelFrames) {
    auto scale = [](float v) { return int32_t(std::lround(std::min(v, 1.0f) * 32767.0f)); };
    sink.Push({0, AudioNotice::Levels, int16_t(number), scale(peakL_), scale(peakR_)});
    peakL_ = peakR_ = 0;
    peakFrames_ = 0;
  }
}

bool AudioPlayer::ReadyFor(int frames) {
  if (state.load() != Playing || source.load() || !loaded.load()) return true;
  const uint32_t epoch = Epoch(request_.load(std::memory_order_acquire));
  DropStale(epoch);
  int64_t have = -readOffset_;
  for (size_t i = 0;; ++i) {
    const AudioChunk* c = ring_.at(i);
    if (!c) return i >= ring_.capacity() - 1;  // a full ring is all it can give
    if (c->epoch != epoch) return false;
    if (c->eof || (c->loopStart && !looping.load() && (i > 0 || readOffset_ == 0))) return true;
    have += c->frames;
    if (have >= frames) return true;
  }
}

}  // namespace audio
