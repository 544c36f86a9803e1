// The plug-in instrument's threads: notes sent from the tick's thread and controllers from the
// user-interface thread while an audio thread renders the instrument. Run under ThreadSanitizer
// too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "platform/NullAudioDevice.h"
#include "support/SynthListening.h"
#include "support/TestPaths.h"
#include "synth/VstiEngine.h"

namespace {

class VstiThreads : public VstiEngine {
 protected:
  void SetUp() override {
    VstiEngine::SetUp();
    ASSERT_TRUE(Start(SineBundleDir()));
  }
};

TEST_F(VstiThreads, NotesFromTheTicksThreadReachTheInstrumentWhileTheAudioThreadRenders) {
  std::atomic<bool> done{false};
  std::atomic<int> loudBlocks{0};
  std::thread audioThread([&] {
    while (!done.load()) {
      const std::vector<float> block = audio().pull(256);
      if (Rms(block) > 0.01) loudBlocks.fetch_add(1);
    }
  });
  std::thread tick([&] {
    for (int i = 0; i < 3000; ++i) {
      const uint8_t channel = uint8_t(i % 16), key = uint8_t(48 + i % 24);
      Send(0x90 | channel, key, 100);
      if (i % 7 != 0) Send(0x80 | channel, key, 0);
    }
  });
  for (int i = 0; i < 1000; ++i) Send(0xB0 | uint8_t(i % 16), 7, uint8_t(i % 128));
  tick.join();
  // The notes left held sound once the audio thread has rendered what was queued.
  while (loudBlocks.load() == 0) std::this_thread::yield();
  done.store(true);
  audioThread.join();
  for (int channel = 0; channel < 16; ++channel) Send(0xB0 | uint8_t(channel), 123, 0);
  EXPECT_LT(Rms(PullMs(audio(), 20), 1024), 1e-6) << "all notes off on every channel";
}

}  // namespace
