// The audio set-up for the run: where each player plays, the metronome samples and their
// volumes, the smoothing lengths and the decks' smooth stop, the gain stages, the effects of
// the decks, and the low-latency output on a JACK server or without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/EffettiGrafici.h"
#include "platform/Dialogs.h"
#include "platform/NullAudioDevice.h"

namespace {

class AudioSetUp : public AudioFixture {
 protected:
  AudioSetUp() {
    ProgramFolders(home()).Prepare();
    S().AudioMVOL = 100;
    S().AudioMVOL2 = 100;
    S().AudioBuffer = 0;
    S().AudioVol = 100;
  }
  void SetUp_() { EffettiGrafici(app()).SetUpAudioPlayers(); }
};

TEST_F(AudioSetUp, PlayersGoToTheirDevicesAndTheMetronomeOnlyWhenItPlaysSamples) {
  struct Case {
    uint8_t metronome;
    int16_t second;
    int metronomeDevice;  // -9: left where it was, not loaded
  };
  const Case cases[] = {{0, -1, -9}, {0, 2, -9}, {1, -1, 0}, {1, 2, 0}, {2, -1, -1}, {2, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.metronome) + " / " + std::to_string(c.second));
    for (int16_t p : {15, 16}) {
      ac().Close(p);
      ac().SetPlayerDevice(p, -9);
    }
    S().Metmthd = c.metronome;
    S().AudioDevice = 0;
    S().AudioDeviceSec = c.second;
    S().LseDevice = 3;
    S().SecondTrackAudioDevice = 4;
    SetUp_();
    EXPECT_EQ(ac().PlayerDevice(2), c.second) << "the pre-listen player on the second device, -1 passed through";
    EXPECT_EQ(ac().PlayerDevice(13), 3);
    EXPECT_EQ(ac().PlayerDevice(17), 4);
    EXPECT_EQ(ac().PlayerDevice(18), 0);
    for (int16_t p : {3, 12}) EXPECT_EQ(ac().PlayerDevice(p), 0) << p;
    for (int16_t p : {15, 16}) {
      EXPECT_EQ(ac().PlayerDevice(p), c.metronomeDevice) << p;
      EXPECT_EQ(ac().IsLoaded(p), c.metronome != 0) << p;
    }
  }
}

TEST_F(AudioSetUp, SettingsBecomeLevelsSmoothingGainStagesAndEffects) {
  struct Case {
    int32_t smoothIn, smoothOut;
    uint8_t velocity;
    bool canGain, compressor;
    int32_t storedIn, storedOut;
    float metronomeVolume;
  };
  const Case cases[] = {
      {19, 20, 127, false, false, 0, 20, 100},
      {20, 19, 100, true, true, 20, 0, 79},
      {0, 300, 64, false, true, 0, 300, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velocity);
    S().Metmthd = 1;
    S().Smoothin = c.smoothIn;
    S().Smoothout = c.smoothOut;
    S().MetronV1 = c.velocity;
    S().MetronV2 = 127;
    S().CanGain = c.canGain;
    S().AudioComp = c.compressor;
    for (int16_t p : {0, 1, 2}) ac().SetGainStage(p, false);
    SetUp_();
    EXPECT_EQ(S().Smoothin, c.storedIn);
    EXPECT_EQ(S().Smoothout, c.storedOut);
    EXPECT_FLOAT_EQ(ac().Volume(15), c.metronomeVolume);
    EXPECT_FLOAT_EQ(ac().Volume(16), 100);
    EXPECT_TRUE(ac().GainStage(2));
    for (int16_t deck : {0, 1}) {
      EXPECT_EQ(ac().GainStage(deck), c.canGain) << deck;
      EXPECT_EQ(ac().EffectOn(deck, audio::EffectType::Compressor), c.compressor) << deck;
    }
  }
}

TEST_F(AudioSetUp, ASmoothStartAndStopFadeTheDeckOverTheirLengths) {
  S().Smoothin = 100;
  S().Smoothout = 200;
  SetUp_();
  ASSERT_TRUE(ac().Open(0, ConstantWav("tone.wav", 44100 * 4, 0.5f)));
  ac().Play(0);
  const std::vector<float> start = Pull(4410 * 2);
  EXPECT_LT(std::abs(start[0]), 0.01f);
  EXPECT_NEAR(start[2 * 2205], 0.25f, 0.01f) << "half way up after 50 ms";
  EXPECT_FLOAT_EQ(start[2 * 4410 + 2], 0.5f) << "full after 100 ms";
  ac().Stop(0);
  EXPECT_EQ(ac().State(0), audio::AudioPlayerState::Stopped) << "stopped for the program at once";
  const std::vector<float> out = Pull(44100 / 2);
  int sounding = 0;
  for (size_t i = 0; i < out.size(); i += 2) sounding += std::abs(out[i]) > 1e-6f;
  EXPECT_NEAR(sounding, 8820, 441) << "silent after 200 ms";
  EXPECT_LT(std::abs(out[2 * 4410]), std::abs(out[0])) << "falling, not cut";
  EXPECT_EQ(ac().Position(0), 0) << "back at the start once faded";
  S().Smoothin = 0;
  SetUp_();
  ac().Play(0);
  EXPECT_GT(std::abs(Pull(441)[200]), 0.1f) << "a new start plays from the start";
}

// The main device starts; one that does not asks whether to go on: Yes goes on to the
// latency, No ends the run at once.
TEST_F(AudioSetUp, StartingDevicesAsksAfterAFailure) {
  for (const auto answer : {platform::MsgAnswer::Yes, platform::MsgAnswer::No}) {
    SCOPED_TRACE(answer == platform::MsgAnswer::Yes ? "yes" : "no");
    dialogs().clearShown();
    dialogs().AnswerMessage(answer);
    app().audioEngine().StartAudioDevices(2);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_EQ(dialogs().shown().front().text, "Device  failed to start due to error -1 - Do you want to continue?");
    EXPECT_EQ(app().RunEnded(), answer == platform::MsgAnswer::No);
    EXPECT_EQ(dialogs().shown().size(), answer == platform::MsgAnswer::Yes ? 2u : 1u) << "the latency only after Yes";
  }
}

// The players keep what they hold across a restart of the devices: a playing deck goes on.
TEST_F(AudioSetUp, ARestartLeavesAPlayingDeckPlaying) {
  SetUp_();
  ASSERT_TRUE(ac().Open(0, ConstantWav("tone.wav", 44100 * 4, 0.5f)));
  ac().Play(0);
  Pull(44100);
  EffettiGrafici(app()).RestartAudioPlayers();
  EXPECT_EQ(ac().State(0), audio::AudioPlayerState::Playing);
  EXPECT_NEAR(ac().Position(0), 1000, 30);
  EXPECT_FLOAT_EQ(Pull(441)[100], 0.5f);
}

// The low-latency output needs a JACK server: without one the user is told once and the
// setting goes off; with one, the decks and the synthesizer stream play on it.
TEST_F(AudioSetUp, TheLowLatencyOutputWithoutAJackServer) {
  S().AsioDriver = true;
  S().AudioDevice = 0;
  S().LseDevice = 3;
  SetUp_();
  EXPECT_TRUE(ShowedDialog("Warning!", "Driver ASIO not found"));
  EXPECT_FALSE(S().AsioDriver);
  EXPECT_EQ(ac().PlayerDevice(0), 0);
  EXPECT_EQ(ac().PlayerDevice(13), 3) << "the synthesizer stays on its own device";
  SetUp_();
  EXPECT_EQ(dialogs().shown().size(), 1u) << "once";
}

class AudioSetUpOnJack : public AudioFixture {
 protected:
  AudioSetUpOnJack()
      : AudioFixture([](PlatformLayers& layers) {
          layers.audio = std::make_unique<platform::NullAudioDevice>(
              platform::NullAudioDevice::Pacing::Manual, std::vector<std::string>{"Default", "Studio [JACK]"});
        }) {}
};

TEST_F(AudioSetUpOnJack, TheDecksAndTheSynthesizerPlayOnTheJackOutput) {
  S().AsioDriver = true;
  S().AudioDevice = 1;
  S().LseDevice = 0;
  EffettiGrafici(app()).SetUpAudioPlayers();
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_TRUE(S().AsioDriver);
  for (int16_t p : {0, 1, 13}) EXPECT_EQ(ac().PlayerDevice(p), 1) << p;
  EXPECT_EQ(app().audioState().AsioDriverIndex, 1);
}

}  // namespace
