// The waits before a song starts: they last their time on the clock given, hold the user's
// input back, and end early on Esc only when asked to.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <vector>

#include "platform/Clock.h"
#include "platform/HeldInputWait.h"

using platform::HeldInputWait;

// Each case waits from 1000 to 1012 on a manual clock, so the times are exact and no real time
// needs to pass.
TEST(HeldInputWait, LastsItsTimeAndEndsOnEscOnlyWhenAsked) {
  struct Case {
    const char* name;
    HeldInputWait::Esc esc;
    bool pressEsc;
    bool result;
    double endsAt;
  };
  const Case cases[] = {
      {"no key", HeldInputWait::Esc::Ends, false, true, 1012},
      {"Esc ends it", HeldInputWait::Esc::Ends, true, false, 1000},
      {"Esc held back like any key", HeldInputWait::Esc::Held, true, true, 1012},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ManualClock clock;
    clock.set(1000);
    QPushButton target;
    int keysSeen = 0;
    struct Counter : QObject {
      int* seen;
      // Returning false lets events through: the filter only counts the key presses that reach the
      // button.
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++*seen;
        return false;
      }
    } counter;
    counter.seen = &keysSeen;
    target.installEventFilter(&counter);
    // Posted events wait in the queue until the wait handles them, and Qt owns and deletes them.
    if (c.pressEsc) QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    std::vector<double> left;
    EXPECT_EQ(HeldInputWait::Until(clock, 1012, c.esc, [&](double ms) { left.push_back(ms); }), c.result);
    EXPECT_EQ(clock.NowMs(), c.endsAt);
    if (c.result) {
      // The time left is reported before each slice: 12, then 7 and 2 after steps of 5 ms, the
      // last slice being the remaining 2.
      EXPECT_EQ(left, (std::vector<double>{12, 7, 2})) << "slices of at most 5 ms";
    }
    // Keys merely postponed by the wait would arrive now, so a count of 0 shows they were dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(keysSeen, 0) << "the keys never reach the window";
  }
}

TEST(HeldInputWait, NothingToWaitForReturnsAtOnce) {
  platform::ManualClock clock;
  clock.set(500);
  EXPECT_TRUE(HeldInputWait::For(clock, 0));
  EXPECT_TRUE(HeldInputWait::For(clock, -3));
  // The end time of 400 has already passed at 500, which counts as a completed wait.
  EXPECT_TRUE(HeldInputWait::Until(clock, 400, HeldInputWait::Esc::Ends));
  EXPECT_EQ(clock.NowMs(), 500);
}
