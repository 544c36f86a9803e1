/*
 * Checks player transport on the component: opening, playing, seeking, pausing, looping, volume,
 * gain, levels and end events. A test opens a generated WAV, sets the player up, then pulls a
 * counted number of frames, so sound and position advance by exactly that much and can be compared
 * to the frame. Constant files show gain as a plain number, and ramp files show through FrameOf
 * which source frame is heard. Output is interleaved stereo, so frame i sits at index 2 * i, while
 * positions are in milliseconds: 4410 frames are 100 ms.
 */
#include <cmath>

#include "audio/AudioComponent.h"
#include "AudioFixture.h"

using audio::AudioPlayerState;

class AudioTransport : public AudioFixture {};

// Volume is a percentage that scales the samples: 0.5 * 40 / 100 = 0.2.
TEST_F(AudioTransport, ConstantWavAtVolume40PlaysAtTwoTenths) {
  ASSERT_TRUE(ac().Open(0, ConstantWav("half.wav", 44100, 0.5f)));
  ac().SetVolume(0, 40);
  ac().Play(0);
  const auto out = Pull(4410);
  ASSERT_EQ(out.size(), 4410u * 2);
  // The check starts at frame 441 because a volume change may take 441 frames to ramp in.
  for (size_t i = 2 * 441; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.2f, 1e-6) << "sample " << i;
  EXPECT_FLOAT_EQ(ac().Volume(0), 40);
}

TEST_F(AudioTransport, PlaysWhileFramesRemainAndEndsOnceRightAfterTheLast) {
  ASSERT_TRUE(ac().Open(0, ConstantWav("one-second.wav", 44100, 0.5f)));
  ac().Play(0);
  // One frame short of the whole file, so the player must still be playing and no end may have
  // been sent.
  auto out = Pull(44099);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
  EXPECT_TRUE(Players("ended").empty());
  EXPECT_FLOAT_EQ(out.back(), 0.5f);

  out = Pull(1);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Stopped);
  EXPECT_EQ(Players("ended"), std::vector<int>{0});

  // Pulling on after the end must give silence and must not send the event a second time.
  out = Pull(4410);
  EXPECT_EQ(Players("ended"), std::vector<int>{0});
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_EQ(ac().Position(0), 0) << "an ended player goes back to its start";

  // Played again, it starts from its first frame at once (a metronome click, a pad).
  ac().Play(0);
  out = Pull(1);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
}

// The ramp makes the place audible: 250 ms is frame 250 * 44.1 = 11025, and 4410 frames later the
// position reads 350.
TEST_F(AudioTransport, SeekMovesThePositionAndPlayGoesOnFromThere) {
  ASSERT_TRUE(ac().Open(0, RampWav("ramp.wav", 44100)));
  ac().Seek(0, 250);
  EXPECT_EQ(ac().Position(0), 250);
  ac().Play(0);
  const auto out = Pull(4410);
  EXPECT_EQ(FrameOf(out[0]), 11025);
  EXPECT_EQ(FrameOf(out[2 * 4409]), 11025 + 4409);
  EXPECT_EQ(ac().Position(0), 350);

  // A seek while playing: the position reads the new place at once, and the sound follows.
  ac().Seek(0, 100);
  EXPECT_EQ(ac().Position(0), 100);
  const auto after = Pull(10);
  EXPECT_EQ(FrameOf(after[0]), 4410);
}

TEST_F(AudioTransport, StepsMoveByTheStepLength) {
  ASSERT_TRUE(ac().Open(1, RampWav("ramp.wav", 44100 * 3)));
  ac().SetStepLength(1, 1000);
  ac().Seek(1, 500);
  ac().StepForward(1);
  EXPECT_EQ(ac().Position(1), 1500);
  // From 1500 the first step back reaches 500; the second would reach -500 and is held at 0.
  ac().StepBack(1);
  ac().StepBack(1);
  EXPECT_EQ(ac().Position(1), 0) << "a step back before the start stops at the start";
  ac().Seek(1, 60000);
  EXPECT_EQ(ac().Position(1), 3000) << "a seek past the end stops at the end";
}

// Each deck adds 0.5 * volume / 100, so volumes 100 and 50 give 0.5 + 0.25 = 0.75.
TEST_F(AudioTransport, DecksSumAtTheirVolumes) {
  struct Case { float vol0, vol1, sum; };
  const Case cases[] = {{100, 50, 0.75f}, {50, 50, 0.5f}, {0, 100, 0.5f}, {100, 100, 1.0f}};
  ConstantWav("a.wav", 44100, 0.5f);
  for (const auto& c : cases) {
    ASSERT_TRUE(ac().Open(0, File("a.wav")));
    ASSERT_TRUE(ac().Open(1, File("a.wav")));
    ac().SetVolume(0, c.vol0);
    ac().SetVolume(1, c.vol1);
    ac().Play(0);
    ac().Play(1);
    const auto out = Pull(2000);
    // Frame 1000 lies past the ramp from the volumes left by the previous case.
    EXPECT_NEAR(out[2 * 1000], c.sum, 1e-6) << c.vol0 << " + " << c.vol1;
    EXPECT_NEAR(out[2 * 1999 + 1], c.sum, 1e-6) << c.vol0 << " + " << c.vol1;
  }
}

TEST_F(AudioTransport, PauseHoldsThePositionAndResumeGoesOn) {
  ASSERT_TRUE(ac().Open(0, RampWav("ramp.wav", 44100)));
  ac().Play(0);
  Pull(4410);
  ac().Pause(0);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Paused);
  const auto paused = Pull(4410);
  EXPECT_EQ(ac().Position(0), 100);
  EXPECT_FLOAT_EQ(*std::max_element(paused.begin(), paused.end()), 0.0f);

  ac().Resume(0);
  const auto resumed = Pull(4410);
  // Frame 4410 directly follows the last one heard before the pause, so the paused pull used up no
  // frames.
  EXPECT_EQ(FrameOf(resumed[0]), 4410);
  EXPECT_EQ(ac().Position(0), 200);
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);
}

TEST_F(AudioTransport, StopGoesBackToTheStartAndCloseEmptiesThePlayer) {
  ASSERT_TRUE(ac().Open(2, RampWav("ramp.wav", 44100)));
  ac().Play(2);
  Pull(4410);
  ac().Stop(2);
  EXPECT_EQ(ac().State(2), AudioPlayerState::Stopped);
  EXPECT_EQ(ac().Position(2), 0);
  EXPECT_TRUE(Players("ended").empty()) << "a stop is not an end";

  ac().Close(2);
  EXPECT_FALSE(ac().IsLoaded(2));
  ac().Play(2);
  EXPECT_EQ(ac().State(2), AudioPlayerState::Stopped) << "an empty player does not play";
  EXPECT_EQ(ac().Length(2), 0);
}

// 7000 frames are two whole passes of 3000 plus 1000, so the position is 1000 frames into the
// file, which integer division makes 22 ms.
TEST_F(AudioTransport, LoopedPlayWrapsWithoutAGapAndEndsAtTheEndOfTheLoop) {
  constexpr int64_t kFrames = 3000;
  ASSERT_TRUE(ac().Open(3, RampWav("loop.wav", kFrames)));
  ac().PlayLooped(3);
  const auto out = Pull(7000);
  for (int64_t i = 0; i < 7000; ++i) ASSERT_EQ(FrameOf(out[size_t(2 * i)]), i % kFrames) << "frame " << i;
  EXPECT_EQ(ac().Position(3), 1000 * 1000 / 44100);

  // Ending the loop lets the current pass finish: 2000 of its 3000 frames are left, so 1999 keep
  // it playing and one more ends it.
  ac().EndLoop(3);
  Pull(1999);
  EXPECT_EQ(ac().State(3), AudioPlayerState::Playing);
  EXPECT_TRUE(Players("ended").empty());
  Pull(1);
  EXPECT_EQ(ac().State(3), AudioPlayerState::Stopped);
  EXPECT_EQ(Players("ended"), std::vector<int>{3});
}

// A jump from full volume to 0 is spread over 441 frames, so one frame may fall by at most 0.5 /
// 441, about 0.00113, plus a small rounding allowance.
TEST_F(AudioTransport, VolumeChangesRampWithoutSteps) {
  ASSERT_TRUE(ac().Open(0, ConstantWav("half.wav", 44100, 0.5f)));
  ac().Play(0);
  Pull(100);
  ac().SetVolume(0, 0);
  const auto out = Pull(1000);
  float previous = 0.5f;
  for (int i = 0; i < 441; ++i) {
    const float v = out[size_t(2 * i)];
    ASSERT_LE(v, previous) << "frame " << i;
    ASSERT_LE(previous - v, 0.5f / 441 + 1e-5f) << "frame " << i;
    previous = v;
  }
  EXPECT_GT(out[2 * 200], 0.1f) << "half-way down the ramp";
  for (int i = 441; i < 1000; ++i) ASSERT_NEAR(out[size_t(2 * i)], 0.0f, 1e-6) << "frame " << i;
}

// Gain is a percentage too. With the stage off, 200 leaves 0.25 alone; with it on, 0.25 becomes
// 0.5.
TEST_F(AudioTransport, GainMultipliesOnlyWithItsStageOn) {
  struct Case { bool stage; float gain, level; };
  const Case cases[] = {{false, 200, 0.25f}, {true, 200, 0.5f}, {true, 100, 0.25f}, {true, 50, 0.125f}};
  ConstantWav("quarter.wav", 44100, 0.25f);
  for (const auto& c : cases) {
    ASSERT_TRUE(ac().Open(0, File("quarter.wav")));
    ac().SetGainStage(0, c.stage);
    ac().SetGain(0, c.gain);
    ac().Play(0);
    EXPECT_NEAR(Pull(1000)[2 * 999], c.level, 1e-6) << "stage " << c.stage << " gain " << c.gain;
  }
}

TEST_F(AudioTransport, LevelsReportThePeaksOfEachSideWhilePlaying) {
  WriteWav(File("sides.wav"), 44100, 44100, 2, [](int64_t, int ch) { return ch == 0 ? 0.5f : -0.25f; });
  ASSERT_TRUE(ac().Open(0, File("sides.wav")));
  ac().Play(0);
  Pull(4410);
  ASSERT_FALSE(Players("levels").empty());
  for (const auto& e : events) {
    if (e.kind != "levels") continue;
    EXPECT_EQ(e.player, 0);
    // Levels are peak magnitudes on a 16-bit scale: 0.5 * 32768 = 16384, and -0.25 gives 8192
    // without its sign.
    EXPECT_NEAR(e.left, 16384, 1);
    EXPECT_NEAR(e.right, 8192, 1);
  }
  ac().Stop(0);
  events.clear();
  Pull(4410);
  EXPECT_TRUE(Players("levels").empty()) << "a stopped player has no levels";
}

TEST_F(AudioTransport, EndEventsArriveInTheOrderThePlayersEnded) {
  ASSERT_TRUE(ac().Open(4, ConstantWav("long.wav", 3000, 0.1f)));
  ASSERT_TRUE(ac().Open(3, ConstantWav("short.wav", 1000, 0.1f)));
  ac().Play(4);
  ac().Play(3);
  // The device is pulled twice with no event processing in between, so the events must keep their
  // order by themselves: player 3 ends in the first pull and player 4 in the second, although 4
  // was started first.
  audio().pull(2000);
  audio().pull(2000);
  QCoreApplication::processEvents();
  EXPECT_EQ(Players("ended"), (std::vector<int>{3, 4}));
}

TEST_F(AudioTransport, PlayerNumbersOutsideTheTableAreIgnored) {
  const std::string wav = ConstantWav("a.wav", 100, 0.5f);
  // Opening reports failure, the other calls do nothing, and the getters answer like those of an
  // idle player.
  for (audio::AudioPlayerNumber n : {-1, 19, 400}) {
    EXPECT_FALSE(ac().Open(n, wav)) << n;
    EXPECT_FALSE(ac().OpenAsync(n, wav)) << n;
    ac().Play(n);
    ac().SetVolume(n, 50);
    EXPECT_EQ(ac().State(n), AudioPlayerState::Stopped) << n;
    EXPECT_EQ(ac().Position(n), 0) << n;
  }
}
