// The style clock on a timer thread of its own, timed by a deadline clock the test scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/StylePlayer.h"
#include "platform/PeriodicTimer.h"
#include "support/AppFixture.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "synth/SynthOut.h"

namespace {

constexpr int64_t kMs = 1'000'000;

// Every wake-up comes `lateMs` after its deadline; once the clock has passed `holdAtMs` the
// thread is held until released.
class LateDeadlines {
 public:
  LateDeadlines(int64_t lateMs, int64_t holdAtMs) : late_(lateMs * kMs), holdAt_(holdAtMs * kMs) {}

  platform::DeadlineClock Clock() {
    return {[this] {
              std::lock_guard lock(mutex_);
              return now_;
            },
            [this](int64_t deadline) {
              std::unique_lock lock(mutex_);
              if (now_ >= holdAt_ && !released_) {
                held_ = true;
                cv_.notify_all();
                cv_.wait(lock, [this] { return released_; });
              }
              now_ = std::max(now_, deadline) + (released_ ? 0 : late_);
            }};
  }
  void WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(60), [this] { return held_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int64_t now_ = 0;
  int64_t late_, holdAt_;
  bool held_ = false, released_ = false;
};

class CountingOut final : public SynthMidiOut {
 public:
  void SendShortMessage(uint8_t status, uint8_t, uint8_t) override {
    if (status == 0x99) ++noteOns;
  }
  std::atomic<int> noteOns{0};
};

class StyleClockThread : public AppFixture {
 protected:
  // A style whose one note lies at tick 0: every step is a pass and sends it.
  std::string EveryStepStyle() {
    SmfBuilder smf(0, 480);
    smf.Track().NoteOn(0, 1, 36, 100);
    WriteFileBytes(folder.file("step.lsty"), smf.Bytes());
    return folder.file("step.lsty");
  }
  TempFolder folder;
  CountingOut out;
};

// Wake-ups that all come 3 ms late cost no steps: the thread sleeps to absolute deadlines.
TEST_F(StyleClockThread, LateWakeUpsStillGiveAStepEveryTenMilliseconds) {
  S().MTTaskMidiEngine = 1;
  LateDeadlines time(3, 60'000);
  platform::SystemTimerService service(time.Clock());
  StylePlayer player(app(), service, out);
  player.Load_Style(EveryStepStyle());
  player.START_();
  ASSERT_TRUE(player.state().running);
  time.WaitUntilHeld();
  EXPECT_NEAR(out.noteOns.load(), 6000, 1);
  time.Release();
  player.STOP_();
}

// The clock's thread steps while the user-interface thread loads styles and switches sections
// and a third thread watches the beat as the panel's lamp would.
TEST_F(StyleClockThread, LoadsAndSwitchesWhileTheClockRunsOnItsThread) {
  S().MTTaskMidiEngine = 1;
  LateDeadlines time(0, 20'000);
  platform::SystemTimerService service(time.Clock());
  StylePlayer player(app(), service, out);
  SmfBuilder smf(0, 96);
  smf.Track().NoteOn(0, 1, 36, 100).NoteOn(0, 2, 38, 100).NoteOff(48, 1, 36).NoteOff(0, 2, 38);
  WriteFileBytes(folder.file("two.lsty"), smf.Bytes());
  const std::string one = EveryStepStyle();
  player.Load_Style(one);
  player.START_();
  std::atomic<bool> done{false};
  std::thread lamp([&] {
    while (!done) player.state().beatFlag = false;
  });
  for (int i = 0; i < 200; ++i) {
    player.Load_Style(i % 2 ? one : folder.file("two.lsty"), 0, 0, i % 3 == 0);
    player.state().section = i % 2 ? 1 : 2;
    player.state().dynamics = static_cast<int16_t>(i % 20);
  }
  time.WaitUntilHeld();
  done = true;
  lamp.join();
  time.Release();
  player.STOP_();
  EXPECT_GT(out.noteOns.load(), 0);
}

}  // namespace
