// Keeps the sequencer tick and the routines that rewrite its state (seek, transposition, stop)
// out of each other's way. A routine holds the gate: a tick running on another thread is
// waited for, never longer than that one tick, and no tick starts while the hold lasts. The
// tick passes the gate at its start and leaves its event loop as soon as a hold appears. A
// routine the tick runs itself (a locator jump, the loop of an MGV song) holds the gate
// without waiting. Any thread.
#pragma once

#include <atomic>

class TickGate {
 public:
  // The tick's side: false when a hold keeps the tick out.
  bool Enter();
  void Leave();
  // True while a routine holds the gate.
  bool Held() const { return holds_.load() > 0; }
  // True on the thread of a tick that is running.
  bool OnTickThread() const;

  // The writers' side; holds may nest.
  void Hold();
  void Release();

 private:
  std::atomic<int> inside_{0};
  std::atomic<int> holds_{0};
};

// Holds the gate for its lifetime.
class SequencerHold {
 public:
  explicit SequencerHold(TickGate& gate) : gate_(gate) { gate_.Hold(); }
  ~SequencerHold() { gate_.Release(); }
  SequencerHold(const SequencerHold&) = delete;
  SequencerHold& operator=(const SequencerHold&) = delete;

 private:
  TickGate& gate_;
};
