// The gate between the tick and the routines that rewrite the sequencer state, and the notices
// the tick leaves for the user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sequencer/TickGate.h"
#include "sequencer/TickNotices.h"
#include "support/EventLoop.h"

namespace {

TEST(TickGate, AHoldWaitsForTheTickInsideAndKeepsTheNextOneOut) {
  TickGate gate;
  ASSERT_TRUE(gate.Enter());
  std::atomic<bool> tickLeft{false}, holdReturned{false}, leftBeforeReturn{false};
  std::thread writer([&] {
    gate.Hold();
    leftBeforeReturn = tickLeft.load();
    holdReturned = true;
  });
  while (!gate.Held()) std::this_thread::yield();
  // However long the tick takes, the writer stays out until it leaves.
  for (int i = 0; i < 20000 && !holdReturned; ++i) std::this_thread::yield();
  tickLeft = true;
  gate.Leave();
  writer.join();
  EXPECT_TRUE(leftBeforeReturn);
  EXPECT_FALSE(gate.Enter());
  gate.Release();
  EXPECT_TRUE(gate.Enter());
  gate.Leave();
}

TEST(TickGate, TheTicksOwnRoutinesHoldWithoutWaiting) {
  TickGate gate;
  ASSERT_TRUE(gate.Enter());
  EXPECT_TRUE(gate.OnTickThread());
  {
    SequencerHold hold(gate);  // would never return if it waited for its own tick
    EXPECT_TRUE(gate.Held());
  }
  EXPECT_FALSE(gate.Held());
  gate.Leave();
  EXPECT_FALSE(gate.OnTickThread());
}

TEST(TickNotices, NoticesArriveInOrderOnTheEventLoopAndAFullQueueDropsTheRest) {
  TickNotices notices;
  std::vector<int32_t> handled;
  notices.HandleOnThisThread([&] {
    TickNotice n;
    while (notices.Take(n)) handled.push_back(n.value);
  });
  int posted = 0;
  std::thread tick([&] {
    for (int32_t i = 0; i < 70; ++i) posted += notices.Post({TickNoticeKind::PlaySample, i});
  });
  tick.join();
  EXPECT_EQ(posted, 64);
  ASSERT_TRUE(ProcessEventsUntil([&] { return handled.size() == 64; }));
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(handled[i], i);
  EXPECT_TRUE(notices.Post({TickNoticeKind::ShowLocatorButtons, 0}));
  ASSERT_TRUE(ProcessEventsUntil([&] { return handled.size() == 65; }));
}

}  // namespace
