// The mixer of one output. Render runs on the stream's audio thread and so never waits,
// allocates or locks; RenderWaiting runs on a thread that may wait (a test pulling by hand,
// an offline render).
#include "audio/AudioOutput.h"

#include <algorithm>
#include <thread>

#include "audio/AudioGraph.h"
#include "audio/AudioPlayer.h"

namespace audio {

AudioOutput::AudioOutput(AudioGraph& graph, int s, int d)
    : slot(s), device(d), graph_(graph), notices_(std::make_unique<SpscRing<AudioNotice>>(4096)),
      scratch_(size_t(kBlock) * 2) {}

// The stream goes first: no render may run on what follows.
AudioOutput::~AudioOutput() { stream.reset(); }

void AudioOutput::Render(float* out, int frames) {
  for (int done = 0; done < frames; done += kBlock)
    RenderBlock(out + size_t(done) * 2, std::min(kBlock, frames - done), false);
}

void AudioOutput::RenderWaiting(float* out, int frames) {
  for (int done = 0; done < frames; done += kBlock) {
    const int n = std::min(kBlock, frames - done);
    graph_.Kick();
    graph_.WaitForDecoders(slot, n);
    RenderBlock(out + size_t(done) * 2, n, true);
  }
  graph_.Drain();
}

void AudioOutput::RenderBlock(float* out, int frames, bool waiting) {
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  NoticeSink sink{*notices_, graph_.noticeSeq()};
  float* buf = scratch_.data();
  lastSounding_ = 0;
  for (int n = 0; n < AudioGraph::kPlayerCount; ++n) {
    AudioPlayer& p = graph_.player(n);
    if (p.outputSlot.load(std::memory_order_acquire) != slot) continue;
    // A player that has just moved here may still be finishing a block on its old output:
    // the audio thread takes it from the next block; a waiting renderer waits for it. The
    // claim is sequentially consistent, as the source's change that waits for it.
    int expected = -1;
    while (!p.renderer.compare_exchange_weak(expected, slot)) {
      if (!waiting) break;
      expected = -1;
      std::this_thread::yield();
    }
    if (expected != -1) continue;
    if (p.outputSlot.load(std::memory_order_acquire) == slot) {
      const int played = p.Render(buf, frames, sink);
      if (played > 0) {
        p.ApplyLevel(buf, frames, sink);
        if (!p.muted.load(std::memory_order_relaxed))
          for (int i = 0; i < frames * 2; ++i) out[i] += buf[i];
        lastSounding_ = std::max(lastSounding_, played);
      }
    }
    p.renderer.store(-1, std::memory_order_release);
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace audio
