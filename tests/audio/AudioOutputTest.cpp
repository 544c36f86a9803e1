/*
 * Checks where players' sound goes as output devices work, fail or vanish, and what an offline
 * render writes to disk. Most tests start a player, pull frames by hand and compare sample levels,
 * position in milliseconds and recorded events. Time moves only through those pulls and the manual
 * clock, so each expected number follows from frame counts at 44100 Hz. Tests that need particular
 * device names, or a card dead from the start, build their own component; the others use the
 * fixture's.
 */
#include <algorithm>
#include <atomic>
#include <filesystem>

#include "AudioFixture.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSource.h"
#include "support/TempFolder.h"

using audio::AudioPlayerState;
using platform::NullAudioDevice;

namespace {

// In-process sound: a constant level for a number of frames.
class CountedSource final : public audio::AudioSource {
 public:
  CountedSource(float level, int64_t frames) : level_(level), left_(frames) {}
  int Render(float* out, int frames) override {
    // The minimum is taken in 64 bits because left_ may exceed an int; the result never exceeds
    // frames, so the cast back loses nothing. A count below frames tells the caller that the sound
    // has run out, and the rest of out stays untouched.
    const int n = int(std::min<int64_t>(frames, left_));
    std::fill(out, out + 2 * n, level_);
    left_ -= n;
    return n;
  }

 private:
  float level_;
  int64_t left_;
};

// An audio component on devices of the test's own.
struct OwnDevices {
  explicit OwnDevices(std::vector<std::string> names, bool cardWorks = true) : card(NullAudioDevice::Pacing::Manual, names) {
    // Disconnected before the component is built, so the component meets a dead card from its
    // first moment.
    if (!cardWorks) card.disconnect();
    ac = std::make_unique<audio::AudioComponent>(card, null, dialogs, clock);
  }
  TempFolder folder;
  NullAudioDevice card;
  NullAudioDevice null;
  platform::ScriptedDialogs dialogs;
  platform::ManualClock clock;
  // Declared last and so destroyed first, while the devices, dialogs and clock it was built on
  // still exist.
  std::unique_ptr<audio::AudioComponent> ac;
};

}  // namespace

class AudioOutputs : public AudioFixture {};

TEST_F(AudioOutputs, WithoutAWorkingDeviceTheNullDevicePlaysAndOnlyAListedDeviceIsReported) {
  struct Case { std::vector<std::string> names; bool told; };
  // With no device listed the fallback is silent; with "Card" listed but dead, one dialog names
  // it.
  const Case cases[] = {{{}, false}, {{"Card"}, true}};
  for (const auto& c : cases) {
    OwnDevices d(c.names, false);
    EXPECT_TRUE(d.ac->OnNullDevice());
    ASSERT_EQ(d.dialogs.shown().size(), c.told ? 1u : 0u) << c.names.size();
    if (c.told) {
      EXPECT_NE(d.dialogs.shown()[0].text.find("Card"), std::string::npos);
    }
    WriteConstantWav(d.folder.file("a.wav"), 4410, 0.5f);
    ASSERT_TRUE(d.ac->Open(0, d.folder.file("a.wav")));
    d.ac->Play(0);
    EXPECT_FLOAT_EQ(d.null.pull(10)[0], 0.5f);
  }
}

TEST_F(AudioOutputs, ALostDeviceFallsBackToTheNullDeviceAndTheSongClockGoesOn) {
  ASSERT_TRUE(ac().Open(0, ConstantWav("song.wav", 44100 * 3, 0.5f)));
  ac().Play(0);
  Pull(4410);
  clock().advance(100);
  ac().CheckOutputs();
  EXPECT_FALSE(ac().OnNullDevice());

  // The 4410 frames pulled made 100 ms; these 200 ms pass on the clock alone, so the position
  // after the loss must be 300.
  clock().advance(200);  // the device plays 200 ms more that nobody sees, then goes
  audio().disconnect();
  ac().CheckOutputs();
  EXPECT_TRUE(ac().OnNullDevice());
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Warning!");
  EXPECT_NE(dialogs().shown()[0].text.find("no longer available"), std::string::npos);
  EXPECT_EQ(ac().Position(0), 300) << "the time the device was gone is not lost";
  EXPECT_EQ(ac().State(0), AudioPlayerState::Playing);

  // Another 4410 frames, now from the fallback, carry the position from 300 to 400 ms without an
  // ended event.
  const auto out = audioFallback().pull(4410);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_EQ(ac().Position(0), 400);
  EXPECT_TRUE(Players("ended").empty());
}

TEST_F(AudioOutputs, PlayersGoToTheirDevicesAndALostOneJoinsTheMainOutput) {
  OwnDevices d({"Main", "Second"});
  EXPECT_EQ(d.ac->OutputDeviceNames(), (std::vector<std::string>{"Main", "Second"}));
  WriteConstantWav(d.folder.file("deck.wav"), 44100, 0.5f);
  WriteConstantWav(d.folder.file("second.wav"), 44100, 0.25f);
  ASSERT_TRUE(d.ac->Open(0, d.folder.file("deck.wav")));
  ASSERT_TRUE(d.ac->Open(17, d.folder.file("second.wav")));
  d.ac->SetPlayerDevice(17, 1);
  EXPECT_TRUE(d.card.isOpen(1));
  d.ac->Play(0);
  d.ac->Play(17);
  // One pull of the card feeds both devices: it returns the main output, and lastOutput(1) holds
  // what the second one got.
  EXPECT_FLOAT_EQ(d.card.pull(100)[0], 0.5f);
  EXPECT_FLOAT_EQ(d.card.lastOutput(1)[0], 0.25f);

  d.card.disconnect(1);
  d.ac->CheckOutputs();
  EXPECT_FALSE(d.ac->OnNullDevice());
  EXPECT_FALSE(d.card.isOpen(1));
  ASSERT_EQ(d.dialogs.shown().size(), 1u);
  EXPECT_NE(d.dialogs.shown()[0].text.find("Second"), std::string::npos);
  // Both players now mix on the main output: 0.5 + 0.25 = 0.75.
  EXPECT_FLOAT_EQ(d.card.pull(100)[0], 0.75f);
}

// The file lasts 100 ms. Half of it gives position 50 with no sound, and the second half must
// still bring the ended event.
TEST_F(AudioOutputs, APlayerRoutedNowhereIsSilentButKeepsTime) {
  ASSERT_TRUE(ac().Open(2, ConstantWav("a.wav", 4410, 0.5f)));
  ac().SetPlayerDevice(2, -1);
  ac().Play(2);
  const auto out = Pull(2205);
  EXPECT_FLOAT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
  EXPECT_EQ(ac().Position(2), 50);
  Pull(2205);
  EXPECT_EQ(Players("ended"), std::vector<int>{2});
}

TEST_F(AudioOutputs, AnInProcessSourcePlaysInPlaceOfAFileUntilItRunsOut) {
  CountedSource synth(0.25f, 3000);
  ac().SetSource(13, &synth);
  ac().SetVolume(13, 50);
  ac().Play(13);
  auto out = Pull(2000);
  // The right sample of the last frame pulled: level 0.25 at volume 50 gives 0.125.
  EXPECT_FLOAT_EQ(out[2 * 1999 + 1], 0.125f);
  EXPECT_EQ(ac().Position(13), 2000 * 1000 / 44100);
  EXPECT_TRUE(Players("ended").empty());
  out = Pull(2000);
  // 1000 of the 3000 frames are left, so frame 999 of this pull still sounds and frame 1000 is
  // silent.
  EXPECT_FLOAT_EQ(out[2 * 999], 0.125f);
  EXPECT_FLOAT_EQ(out[2 * 1000], 0.0f);
  EXPECT_EQ(Players("ended"), std::vector<int>{13});
  // The source lives on this test's stack, so the player must let go of it before the test
  // returns.
  ac().SetSource(13, nullptr);
}

TEST_F(AudioOutputs, OfflineRenderWritesWhatThePlayersPlayToTheirEnd) {
  ASSERT_TRUE(ac().Open(14, ConstantWav("a.wav", 44100, 0.5f)));
  ac().Play(14);
  std::string error;
  int64_t reported = 0;
  audio::OfflineRender render{File("out.wav"), {14}};
  render.progress = [&](int64_t frames) { reported = frames; };
  ASSERT_TRUE(ac().RenderToWav(render, error)) << error;
  const WavData wav = ReadWav(File("out.wav"));
  EXPECT_EQ(wav.rate, 44100);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.frames(), 44100);
  EXPECT_EQ(reported, 44100);
  // The odd stride lands on left and right samples in turn.
  for (size_t i = 0; i < wav.samples.size(); i += 997) ASSERT_NEAR(wav.samples[i], 0.5f, 1.0f / 32768) << i;
  // The render does not go through Pull, so the ended event has to be delivered here.
  QCoreApplication::processEvents();
  EXPECT_EQ(Players("ended"), std::vector<int>{14});

  // The players are back on their output afterwards.
  ac().Play(14);
  EXPECT_FLOAT_EQ(Pull(10)[0], 0.5f);
}

TEST_F(AudioOutputs, OfflineRenderStopsAtItsLimitOrWhenAskedAndFailsWhole) {
  // Over six hours of sound, so only the limit or the stop flag can end these renders.
  CountedSource synth(0.25f, 1 << 30);
  ac().SetSource(14, &synth);
  ac().Play(14);
  std::string error;
  audio::OfflineRender limited{File("limited.wav"), {14}, 10000};
  ASSERT_TRUE(ac().RenderToWav(limited, error)) << error;
  EXPECT_EQ(ReadWav(File("limited.wav")).frames(), 10000);

  std::atomic<bool> stop{false};
  audio::OfflineRender stopped{File("stopped.wav"), {14}};
  stopped.stop = &stop;
  // Raised from within the progress call; the file's exact 8192 frames show that nothing more is
  // written once the flag is seen.
  stopped.progress = [&](int64_t frames) { stop = frames >= 8192; };
  ASSERT_TRUE(ac().RenderToWav(stopped, error)) << error;
  EXPECT_EQ(ReadWav(File("stopped.wav")).frames(), 8192);

  audio::OfflineRender nowhere{File("no-such-folder/out.wav"), {14}, 1000};
  EXPECT_FALSE(ac().RenderToWav(nowhere, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(File("no-such-folder")));
  ac().SetSource(14, nullptr);
}
