// The sequencer tick driven by hand: the end of a song and its variants, the busy flag and the
// gate, and a four-bar song's exact output with its metronome clicks, compared as (time, bytes)
// on the recording port with the hand-moved clock at the song clock.
#include <gtest/gtest.h>

#include <QPushButton>

#include "LoadedSong.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/CrossfadeState.h"
#include "playlist/SongCell.h"
#include "sequencer/TickNotices.h"
#include "support/RecordedDisplay.h"
#include "support/AudioFiles.h"
#include "support/TempFolder.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

using Timed = std::vector<Sent>;

// All-sound-off on the sixteen channels, at `ms`.
Timed SoundOffs(double ms) {
  Timed out;
  for (int ch = 0; ch < 16; ++ch) out.push_back({ms, 0, HexBytes({static_cast<uint8_t>(0xB0 + ch), 0x78, 0x00})});
  return out;
}

Timed Concat(Timed a, const Timed& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One millisecond per file tick: 500 ticks per quarter at 120 BPM.
SmfBuilder OneMsPerTick() {
  SmfBuilder smf(0, 500);
  smf.Tempo(0, 500000);
  return smf;
}

// Notes at 0, 500 to 600 and 995, the last event at 1,000 ms.
std::string SongEndingAt1000() {
  SmfBuilder smf = OneMsPerTick();
  smf.NoteOn(0, 1, 60, 100).NoteOn(500, 2, 62, 90).NoteOff(100, 2, 62).NoteOff(395, 1, 60).NoteOn(5, 3, 64, 80);
  return smf.Bytes();
}

class SequencerTick : public LoadedSong {
 protected:
  TempFolder songs;
  PlayState& State() { return app().playState(); }
  SongClock& Clock() { return app().songClock(); }
  bool Running() { return bool(app().timer().state().Running); }
};

TEST_F(SequencerTick, SongEndsOnePeriodBeforeItsLastEvent) {
  StartTimer(10);
  LoadAtStart(SongEndingAt1000());
  // Ticks at clock 10 to 990 play; the one at 1,000 is the first past 1,000 - 10 and ends.
  Tick(99);
  EXPECT_FALSE(State().SongEnded);
  EXPECT_TRUE(Running());
  Tick();
  EXPECT_TRUE(State().SongEnded);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Clock().Clock, 1000);
  const Timed played = {{10, 0, "90 3C 64"}, {510, 0, "91 3E 5A"}, {610, 0, "91 3E 00"}};
  // The note-off at 995 never goes out: the notes-off covers the note still marked.
  EXPECT_EQ(SentTimed(), Concat(Concat(played, {{1000, 0, "90 3C 00"}}), SoundOffs(1000)));
  EXPECT_TRUE(Marked().empty());
}

TEST_F(SequencerTick, WithBusySetNothingMoves) {
  StartTimer(10);
  LoadAtStart(SongEndingAt1000());
  Tick(3);
  const int32_t index = Clock().EventIndex;
  State().Busy.Set();
  Tick(200);
  EXPECT_EQ(Clock().Clock, 30);
  EXPECT_EQ(Clock().EventIndex, index);
  EXPECT_FALSE(State().SongEnded);
  EXPECT_EQ(SentTimed().size(), 1u);
  State().Busy.Clear();
  Tick();
  EXPECT_EQ(Clock().Clock, 40);
}

TEST_F(SequencerTick, AWritersScopeKeepsTheTickOutEvenOnceBusyIsCleared) {
  StartTimer(10);
  LoadAtStart(SongEndingAt1000());
  {
    BusyScope busy(State());
    Tick(30);
    // As a stop inside a fast-forward does.
    State().Busy.Clear();
    Tick(30);
    EXPECT_EQ(Clock().Clock, 0);
    EXPECT_TRUE(Messages().empty());
  }
  Tick();
  EXPECT_EQ(Clock().Clock, 10);
  EXPECT_EQ(Messages(), Strings{"90 3C 64"});
}

struct EndLocatorCase {
  const char* name;
  int32_t position;
  double endsAtClock;
  Strings sentBeforeEnd;
};

TEST_F(SequencerTick, AnEndLocatorEndsTheSongOnePeriodBeforeIt) {
  const EndLocatorCase cases[] = {
      {"before the last event", 600, 600, {"90 3C 64", "91 3E 5A"}},
      // Everything plays; once the list is passed nothing more goes out until the locator.
      {"after the last event", 1500, 1500, {"90 3C 64", "91 3E 5A", "91 3E 00", "90 3C 00", "92 40 50"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartTimer(10);
    LoadAtStart(SongEndingAt1000());
    app().songLocators().Slots[3].Position = c.position;
    app().songLocators().EndSlot = 3;
    const int ticks = TickUntil([&] { return bool(State().SongEnded); });
    EXPECT_EQ(ticks * 10, c.endsAtClock);
    EXPECT_FALSE(Running());
    Strings sent = Messages();
    ASSERT_GE(sent.size(), 16u);
    sent.resize(sent.size() - 16);  // the sixteen all-sound-offs of the notes-off
    Strings expected = c.sentBeforeEnd;
    // The notes-off releases what still sounds.
    if (c.position == 600) expected.insert(expected.end(), {"90 3C 00", "91 3E 00"});
    else expected.push_back("92 40 00");
    EXPECT_EQ(sent, expected);
    State().SongEnded.Clear();
    app().songLocators().EndSlot = 0;
  }
}

TEST_F(SequencerTick, AnMgvSongLoopsFromItsStartUntilTheMixClearsTheLoop) {
  StartTimer(10);
  LoadAtStart(SongEndingAt1000());
  State().MgvSong.Set();
  State().MgvLoop.Set();
  Clock().StartPosition = 450;
  Tick(99);
  ClearSent();
  Tick();
  // Back at its start, the timer still running, the sounding note released first.
  EXPECT_FALSE(State().SongEnded);
  EXPECT_TRUE(Running());
  EXPECT_EQ(Clock().Clock, 450);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().front(), "90 3C 00");
  ClearSent();
  Tick(6);
  EXPECT_EQ(SentTimed(), (Timed{{1060, 0, "91 3E 5A"}}));
  State().MgvLoop.Clear();
  const int ticks = TickUntil([&] { return bool(State().SongEnded); });
  EXPECT_EQ(Clock().Clock, 1000);
  EXPECT_EQ(ticks, 49);
  EXPECT_FALSE(Running());
}

struct SideEndCase {
  const char* name;
  SharedFlag& (*flag)(App&);
};

TEST_F(SequencerTick, ACrossfadeOrAnotherPlayerDecidesWhatFollowsTheEnd) {
  const SideEndCase cases[] = {
      {"cross-fade", [](App& a) -> SharedFlag& { return a.crossfade().MixingActive; }},
      {"song editor", [](App& a) -> SharedFlag& { return a.playState().EditorPlay; }},
      {"companion of an audio song", [](App& a) -> SharedFlag& { return a.playState().CompanionMidi; }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartTimer(10);
    LoadAtStart(SongEndingAt1000());
    c.flag(app()).Set();
    // Ignored meanwhile.
    app().songLocators().Slots[2].Position = 300;
    app().songLocators().EndSlot = 2;
    Tick(100);
    EXPECT_TRUE(Running());
    Tick();
    EXPECT_FALSE(Running());
    EXPECT_FALSE(State().SongEnded);
    EXPECT_EQ(Clock().Clock, 1010);
    // The event at 995 played at 1,000; the last one, at 1,000 itself, never does.
    const Timed sent = SentTimed();
    ASSERT_EQ(sent.size(), 4u + 16u);
    EXPECT_EQ(sent[3], (Sent{1000, 0, "90 3C 00"}));
    EXPECT_EQ(sent[4], (Sent{1010, 0, "B0 78 00"}));
    c.flag(app()).Clear();
    app().songLocators().EndSlot = 0;
  }
}

TEST_F(SequencerTick, EventsOfOneInstantGoOutInListOrderInOneTick) {
  StartTimer(10);
  SmfBuilder smf = OneMsPerTick();
  smf.Controller(0, 1, 7, 100).Program(0, 2, 5).NoteOn(0, 1, 60, 1).Controller(0, 3, 10, 0).NoteOff(500, 1, 60);
  LoadAtStart(smf.Bytes());
  Tick();
  EXPECT_EQ(SentTimed(), (Timed{{10, 0, "B0 07 64"}, {10, 0, "C1 05"}, {10, 0, "90 3C 01"}, {10, 0, "B2 0A 00"}}));
}

TEST_F(SequencerTick, TheTempoFactorMovesTheClockFasterThanTheTimer) {
  StartTimer(10);
  app().songSettings().TempoFactor = 2;
  LoadAtStart(SongEndingAt1000());
  Tick(26);  // clock 520
  EXPECT_EQ(Clock().Clock, 520);
  EXPECT_EQ(SentTimed(), (Timed{{10, 0, "90 3C 64"}, {260, 0, "91 3E 5A"}}));
}

// ---- The beat ----

// Four bars of 4/4 at 120 BPM: a note at each bar start, the last one held to 8,000 ms.
std::string FourBars() {
  SmfBuilder smf = OneMsPerTick();
  smf.TimeSignature(0, 4, 2).Program(0, 1, 0).Controller(0, 1, 7, 100);
  for (int bar = 0; bar < 3; ++bar) smf.NoteOn(bar == 0 ? 0 : 1750, 1, 60, 100).NoteOff(250, 1, 60);
  smf.NoteOn(1750, 1, 60, 100).NoteOff(2000, 1, 60);
  return smf.Bytes();
}

TEST_F(SequencerTick, FourBarsPlayWithTheirMetronomeClicks) {
  StartTimer(10);
  LoadAtStart(FourBars());
  // One count-in bar is behind; the metronome clicks until two bars are counted, then stops at
  // the next bar line since its button is released.
  S().BattuteMetronomo = 2;
  State().MetronomeOn.Set();
  State().MetronomeBars = 1;
  const int ticks = TickUntil([&] { return bool(State().SongEnded); });
  EXPECT_EQ(ticks, 800);
  auto click = [](double ms, bool accent) {
    const std::string note = accent ? "22" : "21";
    return Timed{{ms, 0, "99 " + note + " 6E"}, {ms, 0, "99 " + note + " 00"}};
  };
  Timed expected = {{10, 0, "C0 00"}, {10, 0, "B0 07 64"}, {10, 0, "90 3C 64"}};
  expected = Concat(expected, click(10, true));
  expected.push_back({260, 0, "90 3C 00"});
  expected = Concat(expected, click(500, false));
  expected = Concat(expected, click(1000, false));
  expected = Concat(expected, click(1500, false));
  expected = Concat(expected, click(2000, true));
  expected.push_back({2010, 0, "90 3C 64"});
  expected.push_back({2260, 0, "90 3C 00"});
  expected = Concat(expected, click(2500, false));
  expected = Concat(expected, click(3000, false));
  expected = Concat(expected, click(3500, false));
  expected.push_back({4010, 0, "90 3C 64"});
  expected.push_back({4260, 0, "90 3C 00"});
  expected.push_back({6010, 0, "90 3C 64"});
  expected.push_back({8000, 0, "90 3C 00"});
  expected = Concat(expected, SoundOffs(8000));
  EXPECT_EQ(SentTimed(), expected);
  EXPECT_EQ(Clock().Bar, 3);
  EXPECT_EQ(Clock().BeatInBar, 4);
  EXPECT_FALSE(State().MetronomeOn);
}

struct BeatCase {
  const char* name;
  uint8_t battute;
  bool button;
  Strings clicksAt;  // "bar:beat" of each click in the first two bars
};

TEST_F(SequencerTick, TheBeatGridCountsBarsAndClicksByTheBarRule) {
  const BeatCase cases[] = {
      {"no count-in, button held: every beat", 0, true, {"0:1", "0:2", "0:3", "0:4", "1:1", "1:2", "1:3", "1:4"}},
      {"no count-in, button released: stops at the first bar line", 0, false, {"0:1", "0:2", "0:3", "0:4"}},
      {"two bars: clicks on for the second", 2, false, {"0:1", "0:2", "0:3", "0:4", "1:1", "1:2", "1:3", "1:4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartTimer(10);
    LoadAtStart(FourBars());
    S().BattuteMetronomo = c.battute;
    State().MetronomeOn.Set();
    State().MetronomeButtonDown.Set(c.button);
    State().MetronomeBars = 0;
    Strings clicks;
    for (int i = 0; i < 395; ++i) {  // to 3,950 ms: two bars
      const size_t before = Messages().size();
      Tick();
      const Strings sent = Messages();
      for (size_t k = before; k < sent.size(); ++k)
        if (sent[k].rfind("99 ", 0) == 0 && sent[k].substr(6) != "00")
          clicks.push_back(std::to_string(Clock().Bar) + ":" + std::to_string(Clock().BeatInBar));
    }
    EXPECT_EQ(clicks, c.clicksAt);
  }
}

struct ShiftCase {
  int32_t metrShift;
  double firstBeatAt, secondBeatAt;  // clock of the ticks that count them
};

TEST_F(SequencerTick, MetronomeShiftMovesTheBeatGrid) {
  const ShiftCase cases[] = {{0, 10, 500}, {100, 10, 400}, {-100, 100, 600}, {5, 10, 500}, {-5, 10, 510}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metrShift);
    StartTimer(10);
    LoadAtStart(FourBars());
    S().MetrShift = c.metrShift;
    TickUntil([&] { return Clock().BeatInBar == 1; });
    EXPECT_EQ(Clock().Clock, c.firstBeatAt);
    TickUntil([&] { return Clock().BeatInBar == 2; });
    EXPECT_EQ(Clock().Clock, c.secondBeatAt);
    EXPECT_EQ(Clock().Bar, 0);
  }
}

TEST_F(SequencerTick, TheFirstBeatAfterTheStartIsAccentedAndTheFifthIsTheFirstBarLine) {
  StartTimer(10);
  LoadAtStart(FourBars());
  Tick();
  EXPECT_EQ(Clock().BeatInBar, 1);
  EXPECT_EQ(Clock().Bar, 0);
  TickUntil([&] { return Clock().Bar == 1; });
  EXPECT_EQ(Clock().Clock, 2000);
  EXPECT_EQ(Clock().BeatInBar, 1);
}

TEST_F(SequencerTick, AQueuedJumpHappensAtTheNextBarLineWithoutItsBeat) {
  InstallProgramFolders();
  RecordedDisplay shown(engine());
  StartTimer(10);
  LoadAtStart(FourBars());
  app().playlist().CurrentSong.kind = 1;
  S().BattuteMetronomo = 0;
  State().MetronomeOn.Set();
  State().MetronomeButtonDown.Set();
  app().songLocators().Slots[2].Position = 4000;
  Tick(100);  // clock 1,000: in the first bar
  State().PendingJumpSlot = 2;
  State().PendingJump.Set();
  ClearSent();
  const int ticks = TickUntil([&] { return !State().PendingJump; });
  // The bar line at 2,000 jumps, and is not clicked: only the fourth beat, at 1,500, is.
  EXPECT_EQ(ticks, 100);
  EXPECT_EQ(Clock().Clock, 4000);
  Timed clicks;
  for (const Sent& m : SentTimed())
    if (m.hex.rfind("99 ", 0) == 0) clicks.push_back(m);
  EXPECT_EQ(clicks, (Timed{{1500, 0, "99 21 6E"}, {1500, 0, "99 21 00"}}));
  // The buttons are left to the user-interface thread.
  EXPECT_EQ(shown.locatorButtonShows, 0);
  engine().tickNotices().Drain();
  EXPECT_EQ(shown.locatorButtonShows, 1);
  // The next tick plays on from the locator.
  ClearSent();
  Tick();
  EXPECT_EQ(Messages().front(), "90 3C 64");
}

struct ClickCase {
  const char* name;
  uint8_t method;
  bool metronomeOn, timerRunning;
  int32_t beat;
  Strings port1;
  int samplePlayer;  // 0: none plays
};

TEST_F(SequencerTick, TheClickFollowsItsMethod) {
  const ClickCase cases[] = {
      {"MIDI click on the metronome port, accented", 0, true, true, 1, {"99 22 6E", "99 22 00"}, 0},
      {"MIDI click of another beat", 0, true, true, 3, {"99 21 6E", "99 21 00"}, 0},
      {"sample click: the accent's player", 1, true, true, 1, {}, 16},
      {"sample click on the second device, another beat", 2, true, true, 2, {}, 15},
      {"another method clicks nothing", 3, true, true, 1, {}, 0},
      {"metronome off", 0, false, true, 1, {}, 0},
      {"timer stopped", 1, true, false, 1, {}, 0},
  };
  const std::string sample = songs.file("click.wav");
  WriteConstantWav(sample, 44100, 0.1f);
  audio::AudioComponent& audio = app().audioComponent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (audio::AudioPlayerNumber player : {15, 16}) ASSERT_TRUE(audio.Open(player, sample));
    if (c.timerRunning) StartTimer(10);
    else app().timer().StopSequencerTimer();
    S().Metmthd = c.method;
    S().DeviceMetronomo = 1;
    State().MetronomeOn.Set(c.metronomeOn);
    Clock().BeatInBar = c.beat;
    ClearSent();
    engine().MetronomeClick();
    EXPECT_EQ(HexMessages(midiPorts().SentTo(1)), c.port1);
    // The audio players are the user-interface thread's: a sample plays once it takes over.
    EXPECT_NE(audio.State(16), audio::AudioPlayerState::Playing);
    engine().tickNotices().Drain();
    for (audio::AudioPlayerNumber player : {15, 16})
      EXPECT_EQ(audio.State(player) == audio::AudioPlayerState::Playing, player == c.samplePlayer) << player;
  }
}

TEST_F(SequencerTick, EveryTimerModeRunsTheSameTick) {
  // The back-ends hand the tick their mode; each must reach the one tick. Mode 0 is the
  // event loop's timer, fired as the program's timer service fires it.
  for (uint8_t mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(int(mode));
    StartTimer(10);
    LoadAtStart(SongEndingAt1000());
    clock().advance(10);
    switch (mode) {
      case 0:
        ASSERT_TRUE(timers().starts.back().eventLoop);
        timers().Live().Fire();
        break;
      case 1:
      case 2: app().timer().MultimediaTimerTick(mode); break;
      case 3: app().timer().TimerQueueTick(); break;
      case 4: app().timer().ThreadTimerTick(); break;
    }
    EXPECT_EQ(Clock().Clock, 10);
    EXPECT_EQ(Messages(), Strings{"90 3C 64"});
  }
}

}  // namespace
