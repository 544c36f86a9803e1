// The debug checks of which thread runs a sequencer member. Any thread.
#include "sequencer/ThreadRole.h"

#include <cassert>

#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"

ThreadRoles::ThreadRoles() : ui_(std::this_thread::get_id()) {}

#ifndef NDEBUG

ThreadRoles::TimerCall::TimerCall(ThreadRoles& roles, uint8_t mode) : roles_(roles) {
  roles_.timerCallMode_ = mode;
  roles_.timerCall_ = std::this_thread::get_id();
}

ThreadRoles::TimerCall::~TimerCall() {
  std::thread::id self = std::this_thread::get_id();
  roles_.timerCall_.compare_exchange_strong(self, std::thread::id{});
}

void ThreadRoles::AssertTickThread(const SequencerTimer& timer) const {
  if (timerCall_.load() == std::this_thread::get_id()) {
    // Mode 0 ticks on the user-interface thread's event loop.
    assert((timerCallMode_ != 0 || OnUiThread()) && "a mode 0 tick off the user-interface thread");
    return;
  }
  // Ticked by hand: only where no timer thread may be ticking at the same time.
  const bool timerThreadTicks = timer.Running && timer.TimerMode != 0;
  assert(OnUiThread() && !timerThreadTicks && "the tick run outside its timer's call");
  (void)timerThreadTicks;
}

void ThreadRoles::AssertUiThread() const { assert(OnUiThread() && "a user-interface member run on another thread"); }

void ThreadRoles::AssertUiThreadOrTick(const TickGate& gate) const {
  assert((OnUiThread() || gate.InsideTick()) && "run neither on the user-interface thread nor inside the tick");
  (void)gate;
}

#else

ThreadRoles::TimerCall::TimerCall(ThreadRoles&, uint8_t) {}
ThreadRoles::TimerCall::~TimerCall() = default;
void ThreadRoles::AssertTickThread(const SequencerTimer&) const {}
void ThreadRoles::AssertUiThread() const {}
void ThreadRoles::AssertUiThreadOrTick(const TickGate&) const {}

#endif
