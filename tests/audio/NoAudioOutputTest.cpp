// A program whose audio outputs cannot be opened: its songs play on in silence, and the status
// label says so once.
#include <gtest/gtest.h>

#include <string>

#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioComponent.h"
#include "support/AppFixture.h"
#include "support/AudioFiles.h"
#include "support/RecordedDisplay.h"

namespace {

// Whether the null device taken in place of the missing one opens.
class NoAudioOutput : public AppFixture, public ::testing::WithParamInterface<bool> {
 protected:
  NoAudioOutput()
      : AppFixture([](PlatformLayers& layers) {
          static_cast<platform::NullAudioDevice&>(*layers.audio).disconnect();
          if (!GetParam()) static_cast<platform::NullAudioDevice&>(*layers.audioFallback).disconnect();
        }) {
    S().Autostart = 1;
    S().DelayMS = 0;
  }

  bool Load(const std::string& name) {
    const std::string path = home() + "/" + name;
    WriteConstantWav(path, 4410, 0.2f);
    return app().songLoaders().LoadFile(SongLoaders::Way::Dialog, path);
  }

  RecordedDisplay shown{app().midi()};
};

TEST_P(NoAudioOutput, TheFirstSongSaysThatSoundGoesNowhereAndTheNextSaysNothing) {
  ASSERT_TRUE(app().audioComponent().OnNullDevice());
  ASSERT_TRUE(Load("first.wav"));
  EXPECT_EQ(shown.status, "No audio output: sound is not heard");
  shown.status.clear();
  ASSERT_TRUE(Load("second.wav"));
  EXPECT_EQ(shown.status, "") << "once a run";
}

INSTANTIATE_TEST_SUITE_P(Outputs, NoAudioOutput, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OnTheNullDevice") : std::string("NowhereAtAll");
                         });

}  // namespace
