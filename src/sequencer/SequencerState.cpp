// Publication of the song position. PublishPosition runs on the thread that writes the clock;
// Position on any thread.
#include "sequencer/SequencerState.h"

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

void SongClock::PublishPosition(double nowMs) {
  const uint32_t seq = sequence_.load(kRelaxed);
  sequence_.store(seq + 1, kRelaxed);
  std::atomic_thread_fence(std::memory_order_release);
  pubClock_.store(Clock.load(kRelaxed), kRelaxed);
  pubEventIndex_.store(EventIndex.load(kRelaxed), kRelaxed);
  pubBeatInBar_.store(BeatInBar.load(kRelaxed), kRelaxed);
  pubBar_.store(Bar.load(kRelaxed), kRelaxed);
  pubBeatsPerBar_.store(BeatsPerBar.load(kRelaxed), kRelaxed);
  pubSongBpm_.store(SongBpm.load(kRelaxed), kRelaxed);
  pubAtMs_.store(nowMs, kRelaxed);
  sequence_.store(seq + 2, std::memory_order_release);
}

SongPosition SongClock::Position() const {
  SongPosition p;
  for (;;) {
    const uint32_t before = sequence_.load(std::memory_order_acquire);
    if (before & 1u) continue;
    p.Clock = pubClock_.load(kRelaxed);
    p.EventIndex = pubEventIndex_.load(kRelaxed);
    p.BeatInBar = pubBeatInBar_.load(kRelaxed);
    p.Bar = pubBar_.load(kRelaxed);
    p.BeatsPerBar = pubBeatsPerBar_.load(kRelaxed);
    p.SongBpm = pubSongBpm_.load(kRelaxed);
    p.PublishedAtMs = pubAtMs_.load(kRelaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence_.load(kRelaxed) == before) return p;
  }
}
