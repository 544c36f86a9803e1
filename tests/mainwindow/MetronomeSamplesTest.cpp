// The program's start sets the audio players up: with the metronome on stick samples, the
// first beat of a bar sounds the accent sample and the other beats the plain one, on the
// audio output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "platform/NullAudioDevice.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/TickNotices.h"
#include "support/AppFixture.h"
#include "support/AudioFiles.h"

namespace {

class MetronomeSamples : public AppFixture {
 protected:
  void Start(uint8_t method) {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    SaveSettings([&](Settings& s) {
      s.Metmthd = method;
      s.MetronV1 = 127;
      s.MetronV2 = 127;
      s.AudioMVOL = 100;
    });
    Restart();
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }
  // One click of the metronome on `beat`, as the sequencer's tick makes it, and what the
  // output then plays.
  std::vector<float> Click(int beat) {
    app().songClock().BeatInBar = beat;
    app().midi().MetronomeClick();
    app().midi().tickNotices().Drain();
    return audio().pull(441);
  }
  // The first 441 frames of a sample file as the output plays them at full volume.
  std::vector<float> Sample(const std::string& name) {
    WavData wav = ReadWav(app().InProgramFolder("res/" + name));
    wav.samples.resize(441 * 2);
    return wav.samples;
  }
};

TEST_F(MetronomeSamples, TheFirstBeatSoundsTheAccentSampleAndTheOthersThePlainOne) {
  Start(1);
  StartTimer(10);
  app().playState().MetronomeOn.Set(true);
  const auto near = [](const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::abs(a[i] - b[i]) > 1e-3f) return false;
    return true;
  };
  const std::vector<float> accent = Sample("mstk2.rsc"), plain = Sample("mstk1.rsc");
  ASSERT_FALSE(near(accent, plain));
  EXPECT_TRUE(near(Click(1), accent)) << "the first beat";
  audio().pull(44100);
  EXPECT_TRUE(near(Click(2), plain)) << "the second beat";
}

TEST_F(MetronomeSamples, AMidiNoteMetronomeLoadsNoSamples) {
  Start(0);
  EXPECT_FALSE(app().audioComponent().IsLoaded(15));
  EXPECT_FALSE(app().audioComponent().IsLoaded(16));
}

}  // namespace
