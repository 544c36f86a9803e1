#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "instruments/StylePlayer.h"
#include "sequencer/MidiEngine.h"
#include "support/AppFixture.h"
#include "support/RecordedDisplay.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"
#include "support/TimerDoubles.h"
#include "synth/SynthOut.h"

namespace {

struct Sent {
  uint8_t status, data1, data2;
  int step;  // the step that sent it
  bool operator==(const Sent&) const = default;
};

class RecordingOut final : public SynthMidiOut {
 public:
  void SendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
    sent.push_back({status, data1, data2, step});
  }
  std::vector<Sent> sent;
  int step = 0;
};

class StylePlayerTest : public AppFixture {
 protected:
  StylePlayerTest() { S().MTTaskMidiEngine = 0; }

  // Notes at absolute ticks: (tick, status, data1, data2), then the end of the pass.
  struct At {
    int tick;
    uint8_t status, data1, data2;
  };
  std::string StyleAt(const std::string& name, std::vector<At> events, int length, uint16_t division = 480,
                      int beats = 4, int exponent = 2) {
    SmfBuilder smf(0, division);
    smf.Track().TimeSignature(0, beats, exponent);
    int now = 0;
    for (const At& e : events) {
      if ((e.status & 0xF0) == 0xC0)
        smf.Msg(e.tick - now, {e.status, e.data1});
      else
        smf.Msg(e.tick - now, {e.status, e.data1, e.data2});
      now = e.tick;
    }
    smf.Meta(length - now, 0x01, "end");
    const std::string path = folder.file(name);
    WriteFileBytes(path, smf.Bytes());
    return path;
  }

  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++out.step;
      styleTimers.Live().Fire();
    }
  }
  std::vector<Sent> SentWith(uint8_t status) const {
    std::vector<Sent> found;
    for (const Sent& s : out.sent)
      if (s.status == status) found.push_back(s);
    return found;
  }

  TempFolder folder;
  RecordingOut out;
  ScriptedTimerService styleTimers;
  StylePlayer player{app(), styleTimers, out};
};

TEST_F(StylePlayerTest, StepsSendWhatFellDueAtTheStylesTempo) {
  player.SetPreset("Test", "4/4", 120);
  player.Load_Style(StyleAt("steps.lsty", {{0, 0x90, 36, 100}, {480, 0x90, 38, 100}}, 1920));
  player.START_();
  Step();
  EXPECT_DOUBLE_EQ(player.state().styleClock, 9.6);
  ASSERT_EQ(out.sent.size(), 1u);
  EXPECT_EQ(out.sent[0], (Sent{0x99, 36, 100, 1}));
  double before = 0;
  while (out.sent.size() < 2 && out.step < 100) {
    before = player.state().styleClock;
    Step();
  }
  ASSERT_EQ(out.sent.size(), 2u);
  EXPECT_EQ(out.sent[1].data1, 38);
  EXPECT_LE(before, 480.0);
  EXPECT_GT(player.state().styleClock, 480.0);
}

struct DynamicsCase {
  int dynamics, velocity, sent;
};
const DynamicsCase kDynamics[] = {{+40, 100, 127}, {-64, 50, 0}, {-10, 60, 50}, {0, 0, 0}};

TEST_F(StylePlayerTest, DynamicsMoveSectionNotesWithinTheMidiRange) {
  for (const DynamicsCase& c : kDynamics) {
    SCOPED_TRACE(c.dynamics);
    out.sent.clear();
    player.STOP_();
    out.sent.clear();
    player.SetPreset("Test", "4/4", 120);
    player.Load_Style(StyleAt("dyn.lsty", {{0, 0x90, 40, static_cast<uint8_t>(c.velocity)}, {0, 0x9A, 41, 80}}, 480));
    player.state().dynamics = static_cast<int16_t>(c.dynamics);
    player.state().percussion = true;
    player.START_();
    Step();
    ASSERT_EQ(out.sent.size(), 2u);
    EXPECT_EQ(out.sent[0], (Sent{0x99, 40, static_cast<uint8_t>(c.sent), out.step}));
    EXPECT_EQ(out.sent[1], (Sent{0x99, 41, 80, out.step}));  // the percussion layer has no dynamics
  }
}

// Each section sounds its own channel; channel 11 sounds with every section while percussion
// is on; the program change picks the kit on channel 10.
TEST_F(StylePlayerTest, SectionsSoundTheirOwnChannelOnChannelTen) {
  const std::string path = StyleAt("sections.lsty",
                                   {{0, 0xC0, 25, 0},
                                    {0, 0x91, 50, 90},
                                    {0, 0x9A, 60, 70},
                                    {0, 0x90 + 4, 70, 90},
                                    {100, 0x81, 50, 0},
                                    {100, 0x8A, 60, 0},
                                    {100, 0x80 + 4, 70, 0}},
                                   200);
  for (const uint8_t section : {1, 2, 5, 7, 9}) {
    for (const bool percussion : {false, true}) {
      SCOPED_TRACE(testing::Message() << "section " << int(section) << " percussion " << percussion);
      player.STOP_();
      out.sent.clear();
      out.step = 0;
      player.Load_Style(path);
      player.state().section = section;
      player.state().percussion = percussion;
      player.START_();
      Step(30);
      player.STOP_();
      std::vector<Sent> expected = {{0xC9, 25, 0, 0}};
      if (section == 2) expected.push_back({0x99, 50, 90, 0});
      if (percussion) expected.push_back({0x99, 60, 70, 0});
      if (section == 5) expected.push_back({0x99, 70, 90, 0});
      if (section == 2) expected.push_back({0x89, 50, 0, 0});
      if (percussion) expected.push_back({0x89, 60, 0, 0});
      if (section == 5) expected.push_back({0x89, 70, 0, 0});
      std::vector<Sent> firstPass;
      for (Sent s : out.sent) {
        if (s.step > 11) break;  // the pass is 200 ticks: 21 steps at 9.6
        s.step = 0;
        firstPass.push_back(s);
      }
      EXPECT_EQ(firstPass, expected);
    }
  }
}

int CountOf(const std::vector<Sent>& sent, uint8_t status, uint8_t note) {
  int n = 0;
  for (const Sent& x : sent) n += x.status == status && x.data1 == note ? 1 : 0;
  return n;
}

TEST_F(StylePlayerTest, FilesThatCannotBePlayedAreSaidAndLeaveSilence) {
  SmfBuilder twoTracks(1, 480);
  twoTracks.Track().NoteOn(0, 1, 36, 100).Track().NoteOn(0, 1, 38, 100);
  WriteFileBytes(folder.file("two.lsty"), twoTracks.Bytes());
  SmfBuilder frames(0, 0xE728);  // 25 frames of 40 ticks
  frames.Track().NoteOn(0, 1, 36, 100);
  WriteFileBytes(folder.file("frames.lsty"), frames.Bytes());
  WriteFileBytes(folder.file("junk.lsty"), "not a MIDI file at all");
  const struct {
    std::string file, message;
  } cases[] = {
      {"two.lsty", "Style must be in 0 format"},
      {"gone.lsty", "Style file not found: " + folder.file("gone.lsty")},
      {"junk.lsty", "Cannot read the style file: " + folder.file("junk.lsty")},
      {"frames.lsty", "The style file is not timed in quarter notes: " + folder.file("frames.lsty")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    player.Load_Style(StyleAt("good.lsty", {{0, 0x90, 36, 100}}, 480));
    dialogs().clearShown();
    out.sent.clear();
    player.Load_Style(folder.file(c.file));
    EXPECT_TRUE(ShowedDialog("Lyravox", c.message));
    player.START_();
    Step(200);
    player.STOP_();
    EXPECT_TRUE(out.sent.empty());
  }
}

// No drum sound hangs: a stop, a load and a section change release what the player holds.
TEST_F(StylePlayerTest, StopLoadAndSectionChangeReleaseTheHeldNotes) {
  const std::string path = StyleAt("held.lsty", {{0, 0x90, 36, 100}, {0, 0x91, 37, 100}}, 960);
  const std::function<void()> changes[] = {
      [&] { player.STOP_(); },
      [&] {
        player.Load_Style(path);
        Step();
      },
      [&] {
        player.state().section = 2;
        Step();
      },
  };
  for (const auto& change : changes) {
    player.STOP_();
    player.state().section = 1;
    player.Load_Style(path);
    player.START_();
    Step(3);
    out.sent.clear();
    change();
    ASSERT_FALSE(out.sent.empty());
    EXPECT_EQ(out.sent[0], (Sent{0x89, 36, 0, out.step}));
  }
}

TEST_F(StylePlayerTest, IntroAndEndingPlayOnePassFromThePatternStart) {
  player.Load_Style(StyleAt("ends.lsty", {{0, 0x90, 36, 100}, {0, 0x94, 40, 100}, {0, 0x96, 42, 100}}, 480));
  // Intro pressed twice before the pattern start: no intro.
  player.START_();
  player.state().introRequested = true;
  player.state().introRequested = false;
  Step(60);
  EXPECT_EQ(CountOf(out.sent, 0x99, 40), 0);
  EXPECT_EQ(CountOf(out.sent, 0x99, 36), 2);
  // End, then stop: the request stays, and the next start plays the ending pass and stops.
  player.state().endingRequested = true;
  player.STOP_();
  EXPECT_TRUE(player.state().endingRequested);
  out.sent.clear();
  player.START_();
  Step();
  EXPECT_EQ(player.state().section, StylePlayerState::kEnding);
  Step(70);
  EXPECT_FALSE(player.state().running);
  EXPECT_FALSE(player.state().endingRequested);
  EXPECT_EQ(player.state().section, StylePlayerState::kStandard);
  EXPECT_EQ(CountOf(out.sent, 0x99, 42), 1);
  EXPECT_EQ(CountOf(out.sent, 0x99, 36), 0);
  // An intro plays one pass, then the return section.
  out.sent.clear();
  player.state().introRequested = true;
  player.START_();
  Step(100);
  EXPECT_EQ(CountOf(out.sent, 0x99, 40), 1);
  EXPECT_EQ(CountOf(out.sent, 0x99, 36), 1);
}

struct FillCase {
  const char* meter;
  int beats;
  int passTicks;
  double fillAt;   // style clock when the fill is pressed
  int fillPasses;  // times the fill's tick-0 note sounds
  bool restartsAfterBarOne;
};
const FillCase kFills[] = {
    {"4/4", 4, 1920, 400, 0, false},   // before the last quarter: to the end of this pass
    {"4/4", 4, 1920, 1500, 1, false},  // at the last quarter: this pass and the whole next one
    {"5/4", 5, 4800, 700, 0, true},    // long bar, first three quarters: bar one, then restart
    {"5/4", 5, 4800, 1800, 0, false},  // long bar, later: to the end of the pass
};

TEST_F(StylePlayerTest, FillsEndAsTheirStartingPointDecides) {
  for (const FillCase& c : kFills) {
    SCOPED_TRACE(testing::Message() << c.meter << " at " << c.fillAt);
    player.STOP_();
    out.sent.clear();
    player.SetPreset("Fill", c.meter, 120);
    player.Load_Style(StyleAt("fill.lsty", {{0, 0x90, 36, 100}, {0, 0x98, 49, 100}}, c.passTicks, 480, c.beats));
    player.state().section = 1;
    player.START_();
    while (player.state().styleClock < c.fillAt) Step();
    player.state().fill = true;
    player.state().section = StylePlayerState::kFill;
    const int pressed = out.step;
    int standardAt = 0;
    while (out.step < pressed + 2000 && player.state().section == StylePlayerState::kFill) Step();
    standardAt = out.step;
    ASSERT_EQ(player.state().section, StylePlayerState::kStandard);
    EXPECT_EQ(CountOf(out.sent, 0x99, 49), c.fillPasses);
    if (c.restartsAfterBarOne) {
      // The pattern starts again at bar one's end: its first note comes at the next step.
      EXPECT_NEAR(player.state().styleClock, 0.0, 9.6);
      const int standardNotes = CountOf(out.sent, 0x99, 36);
      Step();
      EXPECT_EQ(CountOf(out.sent, 0x99, 36), standardNotes + 1);
      EXPECT_EQ(standardAt - pressed, static_cast<int>(std::ceil((2400 - c.fillAt) / 9.6)));
    }
  }
}

// Pattern starts keep the tempo on average: no step's overshoot is lost at the loop.
TEST_F(StylePlayerTest, PassesDoNotDriftFromTheirExactTimes) {
  player.SetPreset("Drift", "4/4", 110);
  player.Load_Style(StyleAt("drift.lsty", {{0, 0x90, 36, 100}, {0, 0x80, 36, 0}}, 3840));
  player.START_();
  const double stepTicks = 110 * 480 / 6000.0;
  std::vector<int> starts;
  while (starts.size() < 100) {
    Step();
    if (!out.sent.empty() && out.sent.back().step == out.step && out.sent.back().status == 0x89) starts.push_back(out.step);
  }
  EXPECT_NEAR(starts[99], 1 + 99 * 3840 / stepTicks, 1.0);
}

// The clock runs on the timer mode of the sequencer; a stop stops the clock that runs even when
// the mode changed since its start.
TEST_F(StylePlayerTest, ClockRunsInTheSequencersTimerMode) {
  player.Load_Style(StyleAt("mode.lsty", {{0, 0x90, 36, 100}}, 480));
  const struct {
    uint8_t mode;
    bool eventLoop, realTime;
  } modes[] = {{0, true, false}, {1, false, false}, {2, false, true}, {3, false, false}, {4, false, false}};
  for (const auto& m : modes) {
    SCOPED_TRACE(int(m.mode));
    S().MTTaskMidiEngine = m.mode;
    player.START_();
    ASSERT_EQ(styleTimers.starts.size() > 0, true);
    EXPECT_EQ(styleTimers.starts.back().eventLoop, m.eventLoop);
    if (!m.eventLoop) {
      EXPECT_EQ(styleTimers.starts.back().options.periodMs, 10);
      EXPECT_EQ(styleTimers.starts.back().options.realTimePriority, m.realTime);
    }
    S().MTTaskMidiEngine = static_cast<uint8_t>((m.mode + 1) % 5);
    player.STOP_();
    EXPECT_TRUE(styleTimers.alive.empty());
    EXPECT_FALSE(player.state().running);
  }
}

// A song whose quarter is not a whole number of beats a minute follows the style without
// drifting: the style's pattern starts stay on the song's bar starts for ten minutes.
TEST_F(StylePlayerTest, SyncedSongKeepsItsBarsOnThePatternStarts) {
  RecordedDisplay shown{app().midi()};
  SmfBuilder song(0, 480);
  song.Track().Tempo(0, 510'000).TimeSignature(0, 4, 2).NoteOn(0, 1, 60, 100).NoteOff(480 * 64, 1, 60);
  WriteFileBytes(folder.file("song.mid"), song.Bytes());
  ASSERT_TRUE(app().midi().OpenSong(folder.file("song.mid"), true, true));
  S().RisTimer = 10;
  player.state().midiSync = true;
  player.SetPreset("Sync", "4/4", 120);
  player.Load_Style(StyleAt("bar.lsty", {{0, 0x90, 36, 100}, {0, 0x80, 36, 0}}, 1920));
  EXPECT_EQ(shown.tempo, 120);
  EXPECT_EQ(app().midi().songClock().StartPosition, app().midi().BarStartOfFirstNote() + 10);
  // One song tick for each style step: both run at 10 ms.
  const double songStep = app().midi().songClock().ClockStep;
  const double barMs = 4 * 510.0;
  player.START_();
  int passes = 0;
  for (int step = 1; step <= 60'000; ++step) {
    Step();
    if (out.sent.empty() || out.sent.back().step != out.step || out.sent.back().status != 0x89) continue;
    const double songMs = (step - 1) * songStep;  // the song clock when this step began
    EXPECT_NEAR(songMs, passes * barMs, songStep) << "pass " << passes;
    ++passes;
  }
  EXPECT_GE(passes, 299);
  EXPECT_TRUE(player.state().songStartRequest);  // the song was not playing: the panel starts it
}

// With the synthesizer playing and drum effects on the notes only, a load takes reverb and
// chorus off channel 10.
TEST_F(StylePlayerTest, LoadTakesTheDrumEffectsOffOnTheSynthesizer) {
  const struct {
    bool soundFonts;
    uint8_t drumEffects;
    bool sendsOff;
  } cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}};
  const std::string path = StyleAt("fx.lsty", {{0, 0x90, 36, 100}}, 480);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.soundFonts << " " << int(c.drumEffects));
    S().SoundFonts = c.soundFonts;
    S().Drmeffmode = c.drumEffects;
    S().CustomEff = false;
    out.sent.clear();
    player.Load_Style(path);
    const std::vector<Sent> off = {{0xB9, 91, 0, 0}, {0xB9, 93, 0, 0}};
    EXPECT_EQ(out.sent, c.sendsOff ? off : std::vector<Sent>{});
  }
}

// A preset chosen while the style plays is read at once and taken whole at the next pattern
// start, with its tempo; a load without waiting plays from the next step on.
TEST_F(StylePlayerTest, StyleChosenWhilePlayingTakesOverAtThePatternStart) {
  const std::string first = StyleAt("a.lsty", {{0, 0x90, 36, 100}, {480, 0x90, 37, 100}}, 960);
  const std::string second = StyleAt("b.lsty", {{0, 0x90, 40, 100}, {480, 0x90, 41, 100}}, 960);
  player.SetPreset("A", "4/4", 120);
  player.Load_Style(first);
  player.START_();
  Step(10);
  player.SetPreset("B", "3/4", 60);
  player.Load_Style(second, 0, 0, true);
  EXPECT_TRUE(player.state().loadPending);
  EXPECT_EQ(player.state().tempo, 120);
  while (player.state().loadPending && out.step < 500) Step();
  EXPECT_EQ(CountOf(out.sent, 0x99, 37), 1);  // the first pass played to its end
  EXPECT_EQ(CountOf(out.sent, 0x99, 40), 1);  // the new style's first step
  EXPECT_EQ(player.state().tempo, 60);
  EXPECT_EQ(player.state().beatsPerBar, 3);
  // At once: the event index goes on in the new table.
  out.sent.clear();
  player.Load_Style(first);
  Step(120);  // 4.8 ticks a step at 60: past tick 480, within the pass
  EXPECT_EQ(CountOf(out.sent, 0x99, 41), 0);
  EXPECT_EQ(CountOf(out.sent, 0x99, 37), 1);
}

}  // namespace
