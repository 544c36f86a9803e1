// The synthesizer engine heard on the null device: MIDI output routes a song's messages to
// FluidSynth with the test SoundFont, and what they play is pulled by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/SongLoaders.h"
#include "app/Settings.h"
#include "platform/AtomicFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/NoteOnTable.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "support/AppFixture.h"
#include "support/SmfBuilder.h"
#include "support/SynthListening.h"
#include "support/TestPaths.h"
#include "synth/SoundFontseVSTi.h"

namespace {

constexpr size_t kFramesPerMs = 44100 / 1000;
constexpr double kAlike = 0.1, kUnlike = 0.5;
// Above this a note sounds: a piano note's first 200 ms come to about 0.013.
constexpr double kSounds = 0.005;
// Below this nothing sounds: FluidSynth's effects hum at about 2e-8 with no note at all.
constexpr double kSilent = 1e-6;

// An App whose MIDI output reaches the program's own synthesizer engine.
class SynthPlayback : public AppFixture {
 protected:
  SynthPlayback() : AppFixture([](PlatformLayers& layers) { layers.synth = nullptr; }) {}

  void SetUp() override {
    if (!TestSoundFontInstalled()) GTEST_SKIP() << "no " << kTestSoundFont;
    app().options().SetDefaultOptions();
    S().CSF2 = kTestSoundFont;
    ASSERT_TRUE(S().SoundFonts) << "the synthesizer is the sound engine by default";
    app().synthEngine().StartSynthEngine(S().CSF2);
  }

  void Send(uint8_t status, uint8_t data1, uint8_t data2 = 0) { app().newMidi().SendShortMessage(status, data1, data2); }

  // Reverb and chorus sends off, so that a channel's sound is its own alone.
  void Dry(uint8_t channel) {
    Send(0xB0 | channel, 91, 0);
    Send(0xB0 | channel, 93, 0);
  }

  // No reverb and chorus at all: their modulation makes no two notes alike, and presets
  // send to them whatever the controllers say. Some presets' own modulation still leaves
  // two notes of one preset a few percent apart (kAlike); two presets are far apart.
  void NoEffects() {
    S().Revlev = 0;
    S().Cholev = 0;
    app().synthEngine().ApplyReverbChorusParams();
  }

  // A song whose first event is the GS message that makes part 11 a drum part, loaded as a
  // song named on the command line is, which starts it; one tick of the sequencer sends the
  // message on, and the song stops.
  void TickRhythmPartMessage() {
    SmfBuilder smf(0, 480);
    smf.SysEx(0, "\x41\x10\x42\x12\x40\x1A\x15\x02\x0F\xF7").Controller(480, 16, 7, 100);
    const std::string path = home() + "/rhythm.mid";
    ASSERT_TRUE(platform::WriteFileAtomic(path, smf.Bytes()));
    app().songLoaders().Load(SongLoaders::KindOf(path), path);
    ASSERT_TRUE(app().timer().state().Running);
    clock().advance(app().timer().state().Period);
    timers().Live().Fire();
    EXPECT_EQ(app().midi().SecondDrumChannel(), 11);
    app().midi().StopSequencer();
  }

  // A note held for about 300 ms on a dry channel, then let go until it has died away.
  // FluidSynth starts a note at the edge of its own 64-frame blocks: pulling whole blocks
  // starts every note at the same place of what is pulled.
  std::vector<float> Note(uint8_t channel, uint8_t key) {
    Dry(channel);
    Send(0x90 | channel, key, 100);
    std::vector<float> held = audio().pull(64 * 200);
    Send(0x80 | channel, key, 0);
    audio().pull(64 * 2000);
    return held;
  }
};

TEST_F(SynthPlayback, NoteSoundsWithinItsFirst200MsAndDiesAwayAfterItsNoteOff) {
  Send(0x90, 60, 100);
  const std::vector<float> held = PullMs(audio(), 200);
  EXPECT_GT(Rms(held, 180 * kFramesPerMs, 200 * kFramesPerMs), kSounds);
  Send(0x80, 60, 0);
  const std::vector<float> after = PullMs(audio(), 8000);
  EXPECT_LT(Rms(after, 500 * kFramesPerMs, 700 * kFramesPerMs), Rms(held) / 4) << "fading";
  EXPECT_LT(Rms(after, 7800 * kFramesPerMs), 1e-5) << "silent once the reverb has died away";
}

// Two channels given one program play one sound; another program plays another.
TEST_F(SynthPlayback, ProgramChangeSelectsThatPreset) {
  struct Case {
    const char* name;
    uint8_t program;
  };
  const Case cases[] = {{"Violin", 40}, {"Flute TB", 73}, {"SoloTrumpet", 56}, {"Square Wave", 80}};
  NoEffects();
  Send(0xC0, 0);
  const std::vector<float> piano = Note(0, 60);
  for (const Case& c : cases) {
    Send(0xC0, c.program);
    Send(0xC1, c.program);
    const std::vector<float> first = Note(0, 60);
    const std::vector<float> second = Note(1, 60);
    EXPECT_LT(RelativeDifference(first, second), kAlike) << c.name;
    EXPECT_GT(RelativeDifference(first, piano), kUnlike) << c.name << " plays as the piano";
  }
}

// A song's rhythm-part message, through the sequencer's tick, makes channel 11 play the kit;
// the engine's own mark does the same, and makes it melodic again.
TEST_F(SynthPlayback, DrumChannelPlaysTheDrumBank) {
  NoEffects();
  const std::vector<float> kit = Note(9, 38);
  const std::vector<float> melodic = Note(11, 38);
  ASSERT_GT(RelativeDifference(kit, melodic), kUnlike);
  struct Case {
    const char* name;
    std::function<void()> mark;
    const std::vector<float>& sounds;
  };
  const Case cases[] = {
      {"drum channel by the song", [&] { TickRhythmPartMessage(); }, kit},
      {"melodic again", [&] { app().synthEngine().SetSynthDrumChannel(11, 0); }, melodic},
      {"drum channel by the engine", [&] { app().synthEngine().SetSynthDrumChannel(11, 1); }, kit},
  };
  for (const Case& c : cases) {
    c.mark();
    EXPECT_LT(RelativeDifference(Note(10, 38), c.sounds), kAlike) << c.name;
  }
}

TEST_F(SynthPlayback, SoundFontsSettingChoosesBetweenSynthesizerAndPort) {
  struct Case {
    const char* name;
    bool soundFonts, midiLse;
    bool sounds;
    std::vector<std::string> port0;
  };
  const std::vector<std::string> dryNote = {"B0 5B 00", "B0 5D 00", "90 3C 64", "80 3C 00"};
  const Case cases[] = {
      {"synthesizer alone", true, false, true, {}},
      {"synthesizer and the default port", true, true, true, dryNote},
      {"MIDI port alone", false, false, false, dryNote},
  };
  S().SoundFonts = false;
  app().newMidi().CountMidiOutputs();
  app().midi().OpenMidiOutputs();
  for (const Case& c : cases) {
    S().SoundFonts = c.soundFonts;
    S().MidiLse = c.midiLse;
    midiPorts().ClearSent();
    const std::vector<float> held = Note(0, 60);
    EXPECT_EQ(Rms(held) > kSounds, c.sounds) << c.name;
    EXPECT_EQ(HexMessages(midiPorts().SentTo(0)), c.port0) << c.name;
  }
}

// A karaoke song's notes, walked in 10 ms steps as the sequencer's tick walks them: the sound
// starts with each note, within its step, and falls between the notes.
TEST_F(SynthPlayback, SongSoundsInTimeWithItsNotes) {
  struct Event {
    int ms;
    uint8_t status, data1, data2;
  };
  const Event song[] = {
      {0, 0xC0, 0, 0},      {0, 0xB0, 91, 0},      {0, 0xB9, 91, 0},     {0, 0x90, 64, 90},
      {0, 0x99, 36, 110},   {400, 0x80, 64, 0},    {400, 0x89, 36, 0},   {1500, 0x90, 67, 90},
      {1500, 0x99, 38, 110}, {1900, 0x80, 67, 0},  {1900, 0x89, 38, 0},
  };
  constexpr int kStepMs = 10, kEndMs = 2500;
  std::vector<double> level;
  size_t next = 0;
  for (int ms = 0; ms < kEndMs; ms += kStepMs) {
    for (; next < std::size(song) && song[next].ms <= ms; ++next)
      Send(song[next].status, song[next].data1, song[next].data2);
    level.push_back(Rms(PullMs(audio(), kStepMs)));
  }
  auto step = [](int ms) { return size_t(ms / kStepMs); };
  for (int ms = 0; ms < 400; ms += kStepMs) EXPECT_GT(level[step(ms)], kSounds / 2) << "first note at " << ms << " ms";
  for (int ms = 1100; ms < 1500; ms += kStepMs) EXPECT_LT(level[step(ms)], 0.0005) << "between the notes at " << ms << " ms";
  EXPECT_GT(level[step(1500)], 10 * level[step(1490)]) << "the second note starts in its own step";
  for (int ms = 1500; ms < 1900; ms += kStepMs) EXPECT_GT(level[step(ms)], kSounds / 2) << "second note at " << ms << " ms";
}

// A karaoke file of the test data, loaded as a song named on the command line is and started
// by its loading, played by the sequencer's own tick: the hand-moved clock moves on by the
// timer's period, the timer's back-end fires, and what the synthesizer plays meanwhile is
// pulled between the ticks. Silence until the tick that sends the first note, sound in every
// tick while a note the tick sent is on, and at the song's end the sound cut within its tick,
// leaving a reverb tail that dies away.
TEST_F(SynthPlayback, KaraokeFileSoundsWhileItsNotesSound) {
  const std::string file =
      (std::filesystem::path(SharedTestDataDir()) / "midi/jazz-soft-test-midi-files/test-karaoke-kar.mid").string();
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no test data at " << file;
  ASSERT_EQ(S().Autostart, 1) << "a song named on the command line starts as it loads";
  app().songLoaders().Load(SongLoaders::KindOf(file), file);
  const modMultimediaTimer& timer = app().timer();
  ASSERT_TRUE(timer.state().Running);
  EXPECT_LT(Rms(PullMs(audio(), 200)), kSilent) << "the resets before the song";

  const NoteOnTable& notes = app().midi().noteOnTable();
  auto anyNoteOn = [&] {
    for (int channel = 1; channel <= 16; ++channel)
      for (int note = 0; note < 128; ++note)
        if (notes.IsOn(channel, note)) return true;
    return false;
  };
  const int periodMs = timer.state().Period;
  const int32_t lastEventMs = app().midi().eventList().Time[app().midi().eventList().Count];
  int ticks = 0, noteTicks = 0;
  bool noteSent = false;
  double level = 0, lastNoteLevel = 0;
  while (timer.state().Running && ticks * periodMs < lastEventMs + 1000) {
    clock().advance(periodMs);
    timers().Live().Fire();
    ++ticks;
    level = Rms(PullMs(audio(), periodMs));
    const bool on = anyNoteOn();
    noteSent = noteSent || on;
    if (!noteSent) {
      EXPECT_LT(level, kSilent) << "before the first note, tick " << ticks;
    }
    if (on) {
      EXPECT_GT(level, kSounds) << "notes on at tick " << ticks;
      lastNoteLevel = level;
      ++noteTicks;
    }
  }
  ASSERT_FALSE(timer.state().Running) << "the song ended";
  EXPECT_TRUE(app().playState().SongEnded);
  EXPECT_NEAR(ticks * periodMs, lastEventMs, periodMs) << "the end comes at the last event";
  EXPECT_GT(noteTicks, ticks * 9 / 10) << "of " << ticks << " ticks";
  EXPECT_LT(level, lastNoteLevel / 4) << "the end cuts the notes in its own tick";
  // Reverb, as the tail of a room, dies away from what the end left.
  const double tail = Rms(PullMs(audio(), 500));
  EXPECT_LT(tail, level);
  EXPECT_GT(tail, kSilent);
  EXPECT_LT(Rms(PullMs(audio(), 3500), 3000 * kFramesPerMs), kSilent) << "silent 4 s after the end";
}

}  // namespace
