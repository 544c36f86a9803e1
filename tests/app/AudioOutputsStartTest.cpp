// A device whose probe waits for the window (the sound card's) is first asked anything once the
// main window shows, and a song named on the command line still plays from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/SUB_MAIN.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "platform/NullAudioDevice.h"
#include "support/AppFixture.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

namespace {

// The null device, slow to probe as the sound card is; it notes every question asked of it
// before the main window was shown.
class WindowWatchingDevice final : public platform::AudioDevice {
 public:
  std::vector<std::string> OutputNames() override {
    Asked("OutputNames");
    return inner.OutputNames();
  }
  bool IsJack(int index) override {
    Asked("IsJack");
    return inner.IsJack(index);
  }
  std::unique_ptr<platform::AudioStream> Open(int index, platform::AudioRenderer& renderer, int bufferFrames,
                                              std::string& error) override {
    Asked("Open");
    return inner.Open(index, renderer, bufferFrames, error);
  }
  bool ProbeWaitsForWindow() const override { return true; }

  platform::NullAudioDevice inner;
  std::function<bool()> windowShown = [] { return false; };
  std::vector<std::string> askedBeforeWindow;

 private:
  void Asked(const char* what) {
    if (!windowShown()) askedBeforeWindow.push_back(what);
  }
};

class AudioOutputsAtStart : public AppFixture {
 protected:
  AudioOutputsAtStart()
      : AppFixture([](PlatformLayers& layers) {
          auto device = std::make_unique<WindowWatchingDevice>();
          made_ = device.get();
          layers.audio = std::move(device);
        }),
        device_(made_) {
    device_->windowShown = [this] { return app().MainwLoaded() && app().mainw().isVisible(); };
    InstallProgramFolders();
  }

  // Whether the main output plays the song's deck: a pull of the device hears it.
  bool DeckHeard() {
    const std::vector<float> out = device_->inner.pull(4096);
    return std::any_of(out.begin(), out.end(), [](float v) { return std::fabs(v) > 0.01f; });
  }

  // The layer change runs while the base is built, before this fixture's members are.
  inline static WindowWatchingDevice* made_ = nullptr;
  WindowWatchingDevice* device_;
};

TEST_F(AudioOutputsAtStart, OpenAfterTheWindowIsShownAndTheWindowDoesNotWaitForThem) {
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  ASSERT_TRUE(app().mainw().isVisible());
  // The start is over and the window up; the outputs open from the event loop.
  EXPECT_FALSE(device_->inner.isOpen(0));
  EXPECT_TRUE(ProcessEventsUntil([&] { return device_->inner.isOpen(0); }));
  EXPECT_TRUE(app().audioComponent().OutputsOpen());
  EXPECT_TRUE(device_->askedBeforeWindow.empty()) << device_->askedBeforeWindow.front();
}

TEST_F(AudioOutputsAtStart, SongNamedOnTheCommandLineIsHeardAsSoonAsItPlays) {
  const std::string song = home() + "/start.wav";
  WriteConstantWav(song, 44100 * 2, 0.5f);
  app().SetCommandText(song);
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  EXPECT_TRUE(device_->askedBeforeWindow.empty()) << device_->askedBeforeWindow.front();
  // Opened with the window, before the window's activation loads the song.
  EXPECT_TRUE(device_->inner.isOpen(0));
  app().mainw().Form_Activate();
  ASSERT_TRUE(ProcessEventsUntil([&] { return app().audioComponent().IsLoaded(app().audioState().ActiveDeck); }));
  app().audioEngine().PlayAudioSong();
  EXPECT_TRUE(DeckHeard());
}

}  // namespace
