// Publication of the song position, and the gate between the tick and the writers of its
// state. PublishPosition runs on the thread that writes the clock; the rest on any thread.
#include "sequencer/SequencerState.h"

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

void SongClock::PublishPosition(double nowMs) {
  // With the counter at 6, the fields are written under 7 and released under 8. Load and store
  // need no atomic increment because one thread publishes at a time.
  const uint32_t seq = sequence_.load(kRelaxed);
  sequence_.store(seq + 1, kRelaxed);
  // Keeps the field stores behind the odd number: a reader that picks up a new field then also
  // finds the counter changed and retries.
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
    // Holds the field loads before the second counter read; an acquire on that read alone would
    // not order them.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence_.load(kRelaxed) == before) return p;
  }
}

bool TickGate::Enter(const SharedFlag& busy) {
  // Marked before Busy is read; the other way round, a writer could find the gate empty just after
  // the tick saw Busy clear, and both would go on.
  inside_.store(std::this_thread::get_id());
  if (!busy) return true;
  inside_.store(std::thread::id{});
  return false;
}

void TickGate::Leave() { inside_.store(std::thread::id{}); }

bool TickGate::InsideTick() const { return inside_.load() == std::this_thread::get_id(); }

void TickGate::WaitForTick() const {
  const std::thread::id self = std::this_thread::get_id();
  // Without the test for self, a seek run by the tick would spin forever on its own mark.
  for (std::thread::id t = inside_.load(); t != std::thread::id{} && t != self; t = inside_.load())
    std::this_thread::yield();
}
