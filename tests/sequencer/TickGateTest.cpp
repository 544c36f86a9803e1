// The gate between the sequencer tick and the routines that rewrite its state.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sequencer/SequencerState.h"

namespace {

TEST(TickGate, AWriterWaitsForTheTickInsideAndKeepsTheNextOneOut) {
  PlayState state;
  ASSERT_TRUE(state.Gate.Enter(state.Busy));
  std::atomic<bool> tickLeft{false}, writerIn{false}, leftBeforeWriterIn{false};
  std::thread writer([&] {
    BusyScope busy(state);
    leftBeforeWriterIn = tickLeft.load();
    writerIn = true;
    while (writerIn) std::this_thread::yield();
  });
  while (!state.Busy) std::this_thread::yield();
  // However long the tick takes, the writer stays out until it leaves.
  for (int i = 0; i < 20000 && !writerIn; ++i) std::this_thread::yield();
  tickLeft = true;
  state.Gate.Leave();
  while (!writerIn) std::this_thread::yield();
  EXPECT_TRUE(leftBeforeWriterIn);
  EXPECT_FALSE(state.Gate.Enter(state.Busy));
  writerIn = false;
  writer.join();
  EXPECT_FALSE(state.Busy);
  EXPECT_TRUE(state.Gate.Enter(state.Busy));
  state.Gate.Leave();
}

// A tick that seeks by itself (a locator jump, an MGV loop) while a writer waits for it: the
// end of the tick's own scope must not let the next tick in on the writer.
TEST(TickGate, TheTicksOwnScopeEndingKeepsAWaitingWriterAlone) {
  PlayState state;
  ASSERT_TRUE(state.Gate.Enter(state.Busy));
  std::atomic<bool> writerIn{false}, writerDone{false};
  std::thread writer([&] {
    BusyScope busy(state);
    writerIn = true;
    while (!writerDone) std::this_thread::yield();
  });
  while (!state.Busy) std::this_thread::yield();
  { BusyScope ownSeek(state); }  // on the tick's thread: no wait
  state.Gate.Leave();
  while (!writerIn) std::this_thread::yield();
  EXPECT_TRUE(state.Busy);
  std::atomic<bool> nextTickEntered{true};
  std::thread nextTick([&] {
    nextTickEntered = state.Gate.Enter(state.Busy);
    if (nextTickEntered) state.Gate.Leave();
  });
  nextTick.join();
  EXPECT_FALSE(nextTickEntered);
  writerDone = true;
  writer.join();
  EXPECT_FALSE(state.Busy);
}

}  // namespace
