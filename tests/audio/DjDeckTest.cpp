// The DJ panel's deck functions on the real component and null devices: reverse play, the
// auto-wah and the phaser, tempo detection and the waveform's extraction; and, in the running
// program, a deck's finished load reaching the panel's tempo.
#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "audio/AudioSource.h"
#include "audio/DeckAnalysis.h"
#include "audio/DeckEffects.h"
#include "mainwindow/Mainw.h"
#include "platform/AudioDevice.h"
#include "playlist/SongCell.h"
#include "support/EventLoop.h"

namespace {

// The frame numbers and the 441-frame windows below are worked out for 44100 frames a second.
constexpr int kRate = platform::kAudioRate;
// A power of two keeps (i + 1) / 131072 exact in a float. The longest ramp here, 110250 frames,
// stays below full scale at about 0.84.
constexpr double kRampScale = 131072.0;  // a ramp sample tells its frame up to 2.9 s below 1

// Clicks at `bpm` (a 10 ms decaying 1 kHz burst on every beat), or silence at 0.
void WriteClickTrack(const std::string& path, double bpm, double seconds) {
  // 120 BPM gives a beat every 22050 frames and 100 BPM every 26460. The 0 used for silence is
  // tested before fmod, which cannot divide by it.
  const double beatFrames = bpm > 0 ? 60.0 * kRate / bpm : 0;
  WriteWav(path, int64_t(seconds * kRate), kRate, 2, [beatFrames](int64_t i, int) {
    if (beatFrames == 0) return 0.0f;
    const double sinceBeat = std::fmod(double(i), beatFrames);
    if (sinceBeat >= 441) return 0.0f;
    // The burst falls by a factor of e every 100 frames, so it is down to about 1% of its start
    // when it is cut at frame 441.
    return float(0.8 * std::exp(-sinceBeat / 100.0) * std::sin(2 * M_PI * 1000 * sinceBeat / kRate));
  });
}

class DjDeck : public AudioFixture {
 protected:
  DjDeck() {
    auto& ev = ac().events();
    QObject::connect(&ev, &audio::AudioEvents::BpmDetected, [this](int p, float bpm) { bpms.emplace_back(p, bpm); });
    QObject::connect(&ev, &audio::AudioEvents::WaveformProgress, [this](int p, int percent) {
      // Only deck 0 is recorded, and before the hook runs, so a hook that stops the extraction
      // still leaves its own percent in the list.
      if (p == 0) progress.push_back(percent);
      if (onProgress) onProgress(percent);
    });
  }

  // A WAV whose frame i holds (i + 1) / 131072 on both sides.
  std::string Ramp(const std::string& name, int64_t frames) {
    // The + 1 keeps frame 0 from being a zero sample, so that silence can be told apart from the
    // first frame.
    WriteWav(File(name), frames, kRate, 2, [](int64_t i, int) { return float(double(i + 1) / kRampScale); });
    return File(name);
  }
  // Undoes Ramp: a sample of 1 / 131072 is frame 0, and silence comes out as -1.
  static int64_t FrameOf(float sample) { return std::llround(double(sample) * kRampScale) - 1; }

  std::vector<std::pair<int, float>> bpms;
  std::vector<int> progress;
  // Runs inside the progress signal, so a test can act on the component in the middle of an
  // extraction; while empty it is skipped.
  std::function<void(int)> onProgress;
};

// Each frame is the one before the last.
void ExpectFalling(const std::vector<int64_t>& frames, int64_t first, int64_t last) {
  // Must come first, since front() and back() are undefined on an empty vector. The assertion
  // leaves only this helper, not the calling test.
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), first);
  EXPECT_EQ(frames.back(), last);
  for (size_t i = 1; i < frames.size(); ++i)
    if (frames[i] != frames[i - 1] - 1) {
      ADD_FAILURE() << "frame " << frames[i] << " follows " << frames[i - 1];
      // Stops at the first break, since one lost frame would otherwise be reported along with
      // everything after it.
      return;
    }
}

// 2000 ms is frame 88200. Playing backwards begins with the frame before the position, 88199, and
// runs down to 0.
TEST_F(DjDeck, ReversePlaysBackToTheStartAndEndsThere) {
  ASSERT_TRUE(ac().Open(0, Ramp("ramp.wav", 110250)));
  ac().Seek(0, 2000);
  ac().Play(0);
  ac().SetReverse(0, true);
  EXPECT_TRUE(ac().Reverse(0));
  std::vector<int64_t> frames;
  // The cap lies well above the 88200 frames expected, so a deck that goes on sounding past the
  // start cannot keep the loop running.
  while (ac().State(0) == audio::AudioPlayerState::Playing && frames.size() < 200000) {
    const std::vector<float> out = Pull(1000);
    // Reads the left side only and drops the silence that fills the last block after the end.
    for (size_t i = 0; i < out.size(); i += 2)
      if (out[i] != 0) frames.push_back(FrameOf(out[i]));
  }
  ExpectFalling(frames, 88199, 0);
  Pull(512);
  EXPECT_EQ(Players("ended"), std::vector<int>{0});
  EXPECT_EQ(ac().Position(0), 0);
}

TEST_F(DjDeck, ForwardsAgainGoesOnFromWhereTheReversedDeckStands) {
  ASSERT_TRUE(ac().Open(0, Ramp("ramp.wav", 110250)));
  ac().Seek(0, 2000);
  ac().Play(0);
  ac().SetReverse(0, true);
  std::vector<int64_t> back;
  for (const float s : Pull(22050)) back.push_back(FrameOf(s));
  EXPECT_EQ(back[0], 88199);
  // The pull gives 44100 samples for 22050 frames, so the last left sample is next to last in the
  // list: 88199 - 22049 = 66150.
  EXPECT_EQ(back[back.size() - 2], 88200 - 22050);
  EXPECT_EQ(ac().Position(0), 1500);
  ac().SetReverse(0, false);
  EXPECT_FALSE(ac().Reverse(0));
  const std::vector<float> out = Pull(4410);
  // The position stands at frame 66150, which was the last one heard in reverse, so playing
  // forwards repeats that frame before going on.
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(FrameOf(out[i]), 88200 - 22050 + int64_t(i / 2)) << i / 2;
  EXPECT_TRUE(Players("ended").empty());
}

// Reverse belongs to the loaded file and not to the deck: opening another file clears it.
TEST_F(DjDeck, ANewFilePlaysForwards) {
  ASSERT_TRUE(ac().Open(0, Ramp("ramp.wav", 44100)));
  ac().SetReverse(0, true);
  ASSERT_TRUE(ac().Open(0, Ramp("ramp2.wav", 44100)));
  EXPECT_FALSE(ac().Reverse(0));
  ac().Play(0);
  const std::vector<float> out = Pull(1024);
  EXPECT_EQ(FrameOf(out[0]), 0);
  EXPECT_EQ(FrameOf(out[2046]), 1023);
}

// ---- Auto-wah and phaser ----

struct SweepCase {
  const char* name;
  audio::SweepRecord values;  // as the panel sends them
  // Sweeps per second, from which the test works out the period it compares over.
  double rateHz;
  // Pointers to the component's members let one test body run both effects.
  void (audio::AudioComponent::*on)(audio::AudioPlayerNumber, const audio::SweepRecord&);
  bool (audio::AudioComponent::*state)(audio::AudioPlayerNumber) const;
  void (audio::AudioComponent::*off)(audio::AudioPlayerNumber);
};

const SweepCase kSweeps[] = {
    {"auto-wah", {0.3f, 0.7f, 0.5f, 2.0f, 4.3f, 50.0f}, 2.0, &audio::AudioComponent::AutoWahOn,
     &audio::AudioComponent::AutoWahState, &audio::AudioComponent::AutoWahOff},
    {"phaser", {0.5f, 0.5f, 0.0f, 1.0f, 7.0f, 100.0f}, 1.0, &audio::AudioComponent::PhaserOn,
     &audio::AudioComponent::PhaserState, &audio::AudioComponent::PhaserOff},
};

// The level of every 10 ms of the left side.
std::vector<double> WindowLevels(const std::vector<float>& out) {
  std::vector<double> levels;
  // 882 samples are 441 stereo frames. An incomplete window at the end is left out.
  for (size_t at = 0; at + 882 <= out.size(); at += 882) {
    double sum = 0;
    for (size_t i = at; i < at + 882; i += 2) sum += double(out[i]) * out[i];
    // Root mean square of 441 left samples. The 300 Hz test tone makes three whole cycles in a
    // window, so the tone itself does not make the levels wobble.
    levels.push_back(std::sqrt(sum / 441));
  }
  return levels;
}

TEST_F(DjDeck, AutoWahAndPhaserSweepTheSoundAtTheirRate) {
  for (const SweepCase& c : kSweeps) {
    SCOPED_TRACE(c.name);
    // The effect is heard only with the panel switch on; ThePanelSwitchHoldsTheEffectsOff checks
    // the other case.
    ac().SetPanelEffects(0, true);
    (ac().*c.on)(0, c.values);
    EXPECT_TRUE((ac().*c.state)(0));
    // The dry copy is rendered here, outside the player, as a reference that leaves the playing
    // source undisturbed.
    SineSource sine(300, 0.9f), dry(300, 0.9f);
    ac().SetSource(0, &sine);
    ac().Play(0);
    const int period = int(kRate / c.rateHz);
    const std::vector<float> out = Pull(3 * period);
    std::vector<float> in(out.size());
    dry.Render(in.data(), int(in.size() / 2));
    double differs = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_LE(std::fabs(out[i]), 1.0f) << i;
      differs = std::max(differs, double(std::fabs(out[i] - in[i])));
    }
    EXPECT_GT(differs, 0.1);
    // Past the first period the level rises and falls, and comes back a period later.
    const std::vector<double> levels = WindowLevels(out);
    // 50 windows for the auto-wah (22050 frames) and 100 for the phaser (44100). The first period
    // is left out as settling time, and the second is compared with the third.
    const size_t windows = size_t(period / 441);
    const auto [low, high] = std::minmax_element(levels.begin() + long(windows), levels.begin() + long(2 * windows));
    EXPECT_GT(*high, 2 * *low) << *low << " .. " << *high;
    for (size_t w = windows; w < 2 * windows; ++w) EXPECT_NEAR(levels[w + windows], levels[w], 0.02) << w;
    (ac().*c.off)(0);
    EXPECT_FALSE((ac().*c.state)(0));
    ac().Stop(0);
    // The source is a local variable, so the player has to let go of it before the loop body ends.
    ac().SetSource(0, nullptr);
    Pull(512);
  }
}

TEST_F(DjDeck, SilenceStaysSilentThroughTheEffects) {
  ac().SetPanelEffects(0, true);
  for (const SweepCase& c : kSweeps) (ac().*c.on)(0, c.values);
  SineSource silence(300, 0.0f);
  ac().SetSource(0, &silence);
  ac().Play(0);
  const std::vector<float> out = Pull(44100);
  // Compared with exactly 0: a tolerance would let through a small offset or noise made by the
  // effects themselves.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
  ac().Stop(0);
  ac().SetSource(0, nullptr);
  Pull(512);
}

// The auto-wah is turned on but SetPanelEffects is not called, so the output has to match the dry
// sine from the first sample.
TEST_F(DjDeck, ThePanelSwitchHoldsTheEffectsOff) {
  const SweepCase& wah = kSweeps[0];
  (ac().*wah.on)(0, wah.values);
  SineSource sine(300, 0.5f), dry(300, 0.5f);
  ac().SetSource(0, &sine);
  ac().Play(0);
  const std::vector<float> out = Pull(4410);
  std::vector<float> in(out.size());
  dry.Render(in.data(), int(in.size() / 2));
  for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-6) << i;
  ac().Stop(0);
  ac().SetSource(0, nullptr);
  Pull(512);
}

// ---- Tempo ----

TEST_F(DjDeck, TempoOfClickTracksAndOfSilence) {
  struct TempoCase {
    const char* name;
    double bpm;
  };
  const TempoCase cases[] = {{"120 BPM", 120}, {"100 BPM", 100}, {"silence", 0}};
  for (const TempoCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File(std::string(c.name) + ".wav");
    WriteClickTrack(path, c.bpm, 30);
    ASSERT_TRUE(ac().Open(1, path));
    // Emptied so that bpms[0] is the answer for this file and not the previous case's. The result
    // arrives later through the signal, hence the wait.
    bpms.clear();
    ac().DetectBpm(1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !bpms.empty(); }, 20000));
    EXPECT_EQ(bpms[0].first, 1);
    // Silence has to be answered as well, with a tempo of 0; without an answer the wait above
    // would fail.
    EXPECT_NEAR(bpms[0].second, c.bpm, 0.5);
  }
}

// ---- Waveform ----

TEST_F(DjDeck, WaveformOfAThirtySecondFile) {
  // Frame i swings between +-i / frames: each window's peaks tell where it is.
  const int64_t frames = 30 * int64_t(kRate) + 100;
  WriteWav(File("wave.wav"), frames, kRate, 2,
           [frames](int64_t i, int) { return float((i % 2 ? -1.0 : 1.0) * double(i) / double(frames)); });
  ASSERT_TRUE(ac().Open(0, File("wave.wav")));
  ac().StartWaveform(0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !progress.empty() && progress.back() == 100; }, 20000));
  // Gives a progress signal sent after 100 the chance to arrive, so that the checks below would
  // catch it.
  QCoreApplication::processEvents();
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << "each percent once";
  const audio::WaveformSummary summary = ac().Waveform(0);
  constexpr int kWindow = audio::WaveformSummary::kWindowFrames;
  EXPECT_EQ(summary.frames, frames);
  // Rounds up, so frames left over after the last full window get a peak of their own.
  ASSERT_EQ(summary.peaks.size(), size_t((frames + kWindow - 1) / kWindow));
  for (size_t w : {size_t(0), size_t(1000), summary.peaks.size() - 1}) {
    const int64_t last = std::min<int64_t>(int64_t(w + 1) * kWindow, frames) - 1;
    // Even frames are positive and odd ones negative, and both grow with i, so a window's extremes
    // are its last even and last odd frame. If the last frame is 9, high comes from 8 and low from
    // 9.
    const int64_t lastEven = last % 2 ? last - 1 : last;
    const int64_t lastOdd = last % 2 ? last : last - 1;
    // The tolerance of 1e-4 is about 132 of the 1323100 frames, which is how closely a peak has to
    // match its place.
    EXPECT_NEAR(summary.peaks[w].high, double(lastEven) / double(frames), 1e-4) << w;
    EXPECT_NEAR(summary.peaks[w].low, -double(lastOdd) / double(frames), 1e-4) << w;
  }
}

TEST_F(DjDeck, AStoppedWaveformSendsNothingMoreAndKeepsNothing) {
  WriteConstantWav(File("long.wav"), 30 * int64_t(kRate), 0.5f);
  ASSERT_TRUE(ac().Open(0, File("long.wav")));
  onProgress = [this](int percent) {
    // Stops from inside the signal at the first percent above 0, so the list must end at 1.
    if (percent > 0) ac().StopWaveform(0);
  };
  ac().StartWaveform(0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !progress.empty() && progress.back() > 0; }, 20000));
  onProgress = nullptr;
  QCoreApplication::processEvents();
  EXPECT_EQ(progress, (std::vector<int>{0, 1}));
  EXPECT_TRUE(ac().Waveform(0).peaks.empty());
}

// ---- In the running program ----

class DjDeckProgram : public DjDeck {};

// The test itself never asks for a tempo: the asynchronous load finishing with the panel shown has
// to start the detection.
TEST_F(DjDeckProgram, ALoadFinishingWhileThePanelShowsFindsTheDeckTempo) {
  // The main window's load, without the start-up window (whose painting threads are Qt's).
  InstallProgramFolders();
  Mainw& w = app().mainw();
  // The deck holds the current song, an audio one: with a MIDI song the panel's tick shows
  // that song's tempo in the deck's place instead.
  app().playlist().CurrentSong.kind = 2;
  w.DJControl1->show();
  WriteClickTrack(File("clicks.wav"), 120, 30);
  ASSERT_TRUE(ac().OpenAsync(0, File("clicks.wav")));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !bpms.empty(); }, 20000));
  EXPECT_NEAR(w.DjDecks.Bpm[0], 120.0f, 0.5f);
}

}  // namespace
