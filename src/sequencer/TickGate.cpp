// The gate between the tick and the writers of the sequencer state. Enter and Leave on the
// tick's thread; Hold and Release on any thread.
#include "sequencer/TickGate.h"

#include <thread>

namespace {
// The gate whose tick runs on this thread, if any.
thread_local const TickGate* tickOnThisThread = nullptr;
}  // namespace

// Both sides first announce themselves and then look at the other, each with sequentially
// consistent operations: of a tick entering and a writer holding at the same moment, at least
// one sees the other, so they never both go on.
bool TickGate::Enter() {
  inside_.fetch_add(1);
  if (holds_.load() > 0) {
    inside_.fetch_sub(1);
    return false;
  }
  tickOnThisThread = this;
  return true;
}

void TickGate::Leave() {
  tickOnThisThread = nullptr;
  inside_.fetch_sub(1);
}

bool TickGate::OnTickThread() const { return tickOnThisThread == this; }

void TickGate::Hold() {
  holds_.fetch_add(1);
  if (OnTickThread()) return;
  // The tick in progress finishes its period; it never waits on the holder.
  while (inside_.load() != 0) std::this_thread::yield();
}

void TickGate::Release() { holds_.fetch_sub(1); }
