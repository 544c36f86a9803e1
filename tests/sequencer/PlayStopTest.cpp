// Starting a loaded song (song SysEx, the wait after loading, the chase, the count-in, the
// timer), stopping it and pausing it, with what they leave for the window to show. Every wait
// runs on the hand-moved clock, so the times below are the clock's. What the window shows and
// takes meanwhile, and the automatic cross-fade start, are tested with the main window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/SongFixture.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/CrossfadeState.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "audio/AudioComponent.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"

namespace {

// 4/4 at a tick per millisecond (no tempo; the song BPM reads 120, a beat 500 ms): program 5
// and volume 100 on channel 1 at 0, the first note at 1,000 ms.
std::string FirstNoteAt1000() {
  // The first argument of each call is the distance to the event before, not an absolute time.
  // Note 60 therefore sounds from 1,000 to 1,500 ms and note 62 from 1,500 to 2,000, with the
  // release and the next start on the same tick, in that order.
  return SmfBuilder(0, 500)
      .Program(0, 1, 5)
      .Controller(0, 1, 7, 100)
      .NoteOn(1000, 1, 60, 90)
      .NoteOff(500, 1, 60)
      .NoteOn(0, 1, 62, 90)
      .NoteOff(500, 1, 62)
      .Bytes();
}

}  // namespace

class PlayStop : public SongFixture {
 protected:
  PlayStop() {
    S().Autostart = 0;
    // These 5 ms are part of the expected times below: the load's two pauses take the clock from
    // 1,000 to 1,010, and every message of the song's SysEx list adds one more pause.
    S().SysExSleep = 5;
  }
  // Loads the song at the clock's time and forgets what the load sent. The load resets the
  // device between two "SysExSleep" pauses, so it ends 10 ms after it began.
  void Load(const std::string& bytes = FirstNoteAt1000()) {
    M().OpenSong(Song("song.mid", bytes), false, false);
    // What the load itself sends is not under test; the expected lists begin with the first
    // message of the start.
    ClearSent();
  }
  bool Running() { return bool(app().timer().state().Running); }
  PlayState& P() { return app().playState(); }
};

// Follows one start from end to end, so the times depend on each other: load until 1,010, two
// SysEx pauses, the wait until 1,200, 30 ms of "MidiSwait", then four beats of 500 ms. A change to
// one stage moves every later time in the list.
TEST_F(PlayStop, StartSendsTheSysExListThenWaitsThenChasesThenCountsIn) {
  S().SysexDtail = true;
  // Each part between the bars goes out as a message of its own: the first at 1,010, when the load
  // is done, the second one pause later at 1,015.
  S().SysExlist = "F0 7E 7F 09 01 F7|F0 41 10 42 12 40 00 7F 00 41 F7";
  // Counted from the beginning of the load at 1,000 ms, not from the last SysEx message, so the
  // chase comes at 1,200 whatever the SysEx pauses took, as long as they fit in.
  S().DelayMS = 200;
  S().MidiSwait = 30;
  // One bar of 4/4 at 120 BPM gives clicks at 1,230, 1,730, 2,230 and 2,730; the timer starts one
  // beat after the last, at 3,230.
  S().BattuteMetronomo = 1;
  S().DeviceMetronomo = 1;
  Load();
  // Cleared after the load, so that the true expected below can only come from PlaySong.
  shown.statusTimer = false;
  M().PlaySong();
  std::vector<Sent> expected = {
      {1010, 0, "F0 7E 7F 09 01 F7"},
      {1015, 0, "F0 41 10 42 12 40 00 7F 00 41 F7"},
      {1200, 0, "C0 05"},  // the chase, once the wait after loading is over
      {1200, 0, "B0 07 4B"},  // the song's volume 100 at the base MIDI volume, 75 %
      {1230, 1, "99 22 6E"},  // the count-in, "MidiSwait" later, on the metronome port
      {1230, 1, "99 22 00"},
      {1730, 1, "99 21 6E"},
      {1730, 1, "99 21 00"},
      {2230, 1, "99 21 6E"},
      {2230, 1, "99 21 00"},
      {2730, 1, "99 21 6E"},
      {2730, 1, "99 21 00"},
  };
  EXPECT_EQ(SentSince(), expected);
  EXPECT_TRUE(Running());
  EXPECT_EQ(clock().NowMs(), 3230) << "the timer starts a beat after the last click";
  EXPECT_EQ(app().songClock().Clock.load(), 1000) << "at the first note";
  EXPECT_EQ(app().songClock().EventIndex.load(), 2) << "the two events before it handled";
  EXPECT_EQ(P().MetronomeBars.load(), 2) << "a start on a beat counts whole bars from 1";
  EXPECT_FALSE(P().MetronomeOn) << "the metronome button is not pressed";
  ASSERT_FALSE(shown.waitTexts.empty());
  EXPECT_EQ(shown.waitTexts.front(), "Milliseconds to wait before the start  - 200");
  EXPECT_EQ(shown.waitTexts.back(), " Wait  -1") << "the count-in's bars left";
  EXPECT_TRUE(shown.waitVisible);
  EXPECT_TRUE(shown.statusTimer) << "the count-in label goes after its period";

  // Then the tick plays the song on from its start, each event one period after its time.
  Ticks().Tick(51);
  // A tick moves the clock by 10 ms and sends what was due at its start. The first one ends at
  // 3,240 with the note of 1,000 ms; the 51st ends at 3,740 and sends both events of 1,500 ms, the
  // release before the new note.
  expected.insert(expected.end(), {{3240, 0, "90 3C 5A"}, {3740, 0, "90 3C 00"}, {3740, 0, "90 3E 5A"}});
  EXPECT_EQ(SentSince(), expected);
  EXPECT_EQ(app().songClock().Clock.load(), 1510);
}

// The load has used up 10 of the 40 ms, so only 30 are really waited, from 1,010 to 1,040. The
// first text shows the full setting all the same, and the last one shown reads 5, not 0.
TEST_F(PlayStop, WaitAfterLoadingCountsDownAndHoldsTheUsersInputBack) {
  S().DelayMS = 40;
  Load();
  // The user's input, queued before the wait, reaches no one while it runs.
  struct InputCounter : QObject {
    int seen = 0;
    // Counts in event(), where Qt delivers a posted event first, so a key that got past the wait
    // would be seen whatever the object did with it.
    bool event(QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++seen;
      return QObject::event(e);
    }
  } input;
  // postEvent takes ownership of the event, which must therefore be on the heap and is not deleted
  // here. The key lies in the queue until something processes events, which is what makes it a
  // test of the wait.
  QCoreApplication::postEvent(&input, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));

  M().PlaySong();
  EXPECT_TRUE(Running());
  EXPECT_EQ(clock().NowMs(), 1040);
  ASSERT_FALSE(shown.waitTexts.empty());
  EXPECT_EQ(shown.waitTexts.front(), "Milliseconds to wait before the start  - 40");
  EXPECT_EQ(shown.waitTexts.back(), "Milliseconds to wait before the start  - 5");
  EXPECT_FALSE(shown.waitVisible);
  EXPECT_EQ(input.seen, 0) << "the key was held back";
}

TEST_F(PlayStop, EscDuringTheWaitStartsNothing) {
  S().DelayMS = 500;
  S().BattuteMetronomo = 1;
  Load();
  QObject keyboard;  // whatever has the focus: the wait sees the program's every key
  // Posted before the start, so the wait finds the key at its first look: the clock is still at
  // 1,010 and only one text has been shown.
  QCoreApplication::postEvent(&keyboard, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  // Set to zero after the load, so that the one stop counted below is that of the broken-off
  // start.
  shown.stops = 0;
  M().PlaySong();
  EXPECT_FALSE(Running());
  // The two arguments are the lowest and highest status byte to keep: 0x99 is the note-on of
  // channel 10, which the clicks use, and 0xB0 to 0xCF takes in the controllers and program
  // changes that a chase of this song would send.
  EXPECT_TRUE(SentSince(0x99, 0x99).empty()) << "no count-in";
  EXPECT_TRUE(SentSince(0xB0, 0xCF).empty()) << "no chase";
  EXPECT_EQ(clock().NowMs(), 1010) << "Esc ends the wait at once";
  EXPECT_EQ(app().songClock().Clock.load(), 0);
  EXPECT_TRUE(P().StopGuard) << "everything stopped";
  EXPECT_EQ(shown.waitTexts, std::vector<std::string>{"Milliseconds to wait before the start  - 500"});
  EXPECT_FALSE(shown.waitVisible);
  EXPECT_EQ(shown.stops, 1);

  // Esc is no longer down: the next start waits out what is left of the delay.
  clock().set(1300);
  // A wait ended by Esc is not used up. The 500 ms still count from the load at 1,000, so 200 ms
  // remain at 1,300; the start then goes on at 1,500 and counts in four beats of 500 ms, to 3,500.
  M().PlaySong();
  EXPECT_TRUE(Running());
  EXPECT_EQ(clock().NowMs(), 1500 + 2000) << "the wait's end, then one bar of count-in";
}

TEST_F(PlayStop, WaitAfterLoadingOnlyOncePerLoad) {
  struct Case {
    const char* name;
    int32_t delay;
    double playAt;
    double startsAt;
  };
  // The delay runs from the load, not from the call: with 300 ms a call at 1,100 starts the song
  // at 1,300, while a call at 1,400 finds the time gone by and starts at once.
  const Case cases[] = {
      {"no delay", 0, 1100, 1100},
      {"counted from the load", 300, 1100, 1300},
      {"already over", 300, 1400, 1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back for every case, because the delay is measured from the moment of the load.
    clock().set(1000);
    S().DelayMS = c.delay;
    Load();
    clock().set(c.playAt);
    M().PlaySong();
    EXPECT_EQ(clock().NowMs(), c.startsAt);
    EXPECT_TRUE(Running());
    // The song of the first call is still running here, so this covers a start over a playing song
    // as well. The clock must not move, since the load's wait is spent.
    M().PlaySong();
    EXPECT_EQ(clock().NowMs(), c.startsAt) << "a second start without a new load does not wait";
    EXPECT_TRUE(Running()) << "and restarts the song";
  }
}

TEST_F(PlayStop, SongSysExGoesToTheDefaultPortOrToEveryPortInTurn) {
  midiPorts().SetPortNames({"A", "B", "C"});
  // The new port names have to be counted before the outputs are opened on them; in the other
  // order the opening would go by the earlier count.
  app().newMidi().CountMidiOutputs();
  M().OpenMidiOutputs();
  S().SysexDtail = true;
  // The empty part between the two bars is passed over: it sends nothing and costs no pause, as
  // the second message follows after a single 5 ms.
  S().SysExlist = "F0 01 F7||F0 02 F7";
  // Ports are numbered from 0, so 2 is the last of the three and the one the default mode is
  // expected to use.
  S().MidiDevice = 2;
  struct Case {
    const char* name;
    uint8_t mode;
    bool detail;
    std::vector<Sent> sent;
  };
  // Mode 1 gives one port the whole list before it goes on to the next: two messages on three
  // ports make six, 5 ms apart, from 1,000 to 1,025. Mode 2 sends none, and neither does mode 0
  // with the detail switched off.
  const Case cases[] = {
      {"default port", 0, true, {{1000, 2, "F0 01 F7"}, {1005, 2, "F0 02 F7"}}},
      {"port by port",
       1,
       true,
       {{1000, 0, "F0 01 F7"},
        {1005, 0, "F0 02 F7"},
        {1010, 1, "F0 01 F7"},
        {1015, 1, "F0 02 F7"},
        {1020, 2, "F0 01 F7"},
        {1025, 2, "F0 02 F7"}}},
      {"other mode", 2, true, {}},
      {"list off", 0, false, {}},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock().set(1000);
    S().SysexMode = c.mode;
    S().SysexDtail = c.detail;
    ClearSent();
    M().PlaySong();
    // Keeps only the SysEx, since each start also sends the chase of the song.
    EXPECT_EQ(SentSince(0xF0, 0xF0), c.sent);
  }
}

// Calls CountIn directly, with no song loaded and no timer. A start on a beat, or METCHCK off,
// gives whole bars; a start inside a beat with METCHCK on cuts the last bar, so that the song
// comes in at its true distance from the last click.
TEST_F(PlayStop, CountInClicksAndWhereItEnds) {
  struct Case {
    const char* name;
    uint8_t beatsPerBar;
    double meterFactor;
    float bpm;
    int32_t start;
    // Multiplies the start position before its beat is looked for: 1,000 ms at 1.5 becomes 1,500,
    // which at 90 BPM lies inside the third beat and not at the second.
    double tempoFactor;
    uint8_t bars;
    bool metchck;
    // Milliseconds added to the end of a count-in that is cut short; the clicks themselves stay
    // where they are.
    int32_t shift;
    std::vector<double> clicks;  // ms after the count-in began; the first of each bar accented
    double lasts;
    uint8_t metronomeBars;
  };
  // With a beat of 500 ms, a start at 1,200 is 200 ms into beat 3. Two bars then last 2,000 +
  // 1,200 = 3,200 ms with seven clicks; one bar shifted by 40 lasts 1,240. A shift of -300 would
  // end at 900, before the click at 1,000, so the end is held at 1,001.
  const Case cases[] = {
      {"start on a beat: whole bars", 4, 1.0, 120, 1000, 1.0, 1, false, 0, {0, 500, 1000, 1500}, 2000, 2},
      {"inside beat 3, cut after the third click", 4, 1.0, 120, 1200, 1.0, 2, true, 0,
       {0, 500, 1000, 1500, 2000, 2500, 3000}, 3200, 2},
      {"inside beat 3 without METCHCK: whole bars", 4, 1.0, 120, 1200, 1.0, 2, false, 0,
       {0, 500, 1000, 1500, 2000, 2500, 3000, 3500}, 4000, 2},
      {"shifted later", 4, 1.0, 120, 1200, 1.0, 1, true, 40, {0, 500, 1000}, 1240, 1},
      {"shifted before the beat: at least 1 ms", 4, 1.0, 120, 1200, 1.0, 1, true, -300, {0, 500, 1000}, 1001, 1},
      {"eighth-note meter halves the beat", 6, 0.5, 120, 3000, 1.0, 1, true, 0,
       {0, 250, 500, 750, 1000, 1250}, 1500, 2},
      {"the tempo factor moves the start", 3, 1.0, 90, 1000, 1.5, 1, true, 0, {0, 667, 1334}, 1500, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongClock& sc = app().songClock();
    sc.BeatsPerBar = c.beatsPerBar;
    // Scales the beat: 500 ms at 120 BPM becomes 250 with 0.5, and six such beats make the bar of
    // 1,500 ms.
    sc.MeterFactor = c.meterFactor;
    sc.StartPosition = c.start;
    app().songSettings().TempoFactor = c.tempoFactor;
    S().METCHCK = c.metchck;
    S().MetrShift = c.shift;
    // Set again for every case, because CountIn clears it when it ends without the metronome
    // button pressed.
    P().MetronomeOn.Set();
    clock().set(10000);
    ClearSent();
    uint8_t bars = c.bars;
    float bpm = c.bpm;
    M().CountIn(bars, bpm);

    std::vector<Sent> expected;
    for (size_t i = 0; i < c.clicks.size(); ++i) {
      // Counted in beats per bar, so in 4/4 the clicks with index 0 and 4 are accented and get
      // note 0x22 in place of 0x21.
      const bool accent = i % c.beatsPerBar == 0;
      const std::string note = accent ? "99 22 " : "99 21 ";
      // A click is two messages at the same time: the note with velocity 0x6E and its release as a
      // note-on with velocity 0.
      expected.push_back({10000 + c.clicks[i], 0, note + "6E"});
      expected.push_back({10000 + c.clicks[i], 0, note + "00"});
    }
    EXPECT_EQ(SentSince(), expected);
    EXPECT_EQ(clock().NowMs(), 10000 + c.lasts);
    EXPECT_EQ(P().MetronomeBars.load(), c.metronomeBars);
  }
}

// Three calls on the same state: the first must keep MetronomeOn because the button is down, the
// second must clear it because it is not, and the third must return before its first click, which
// shows as no message and an unmoved clock.
TEST_F(PlayStop, CountInLeavesTheMetronomeOnWhileItsButtonIsPressedAndSkipsDuringACrossfade) {
  app().songClock().StartPosition = 0;
  uint8_t bars = 1;
  float bpm = 120;
  // As a press on the metronome button leaves them.
  P().MetronomeButtonDown.Set();
  P().MetronomeOn.Set();
  M().CountIn(bars, bpm);
  EXPECT_TRUE(P().MetronomeOn);

  P().MetronomeButtonDown.Clear();
  P().MetronomeOn.Set();
  M().CountIn(bars, bpm);
  EXPECT_FALSE(P().MetronomeOn);

  ClearSent();
  const double before = clock().NowMs();
  app().crossfade().MixingActive.Set();
  M().CountIn(bars, bpm);
  EXPECT_TRUE(SentSince().empty());
  EXPECT_EQ(clock().NowMs(), before);
}

TEST_F(PlayStop, StopSilencesWhatSoundsAndResetsTheSong) {
  // A held note and a drum hit from 1,000 ms, and the song's volume 100 on channel 1.
  Load(SmfBuilder(0, 500)
           .Program(0, 1, 5)
           .Controller(0, 1, 7, 100)
           .NoteOn(1000, 1, 60, 90)
           .NoteOn(0, 10, 36, 100)
           .NoteOff(2000, 1, 60)
           .NoteOff(0, 10, 36)
           .Bytes());
  // The load leaves the clock at 1,010 and the song begins at 1,000, so 120 ticks bring them to
  // 2,210 and 2,200. That is why every message of the stop carries the time 2,210.
  M().PlaySong();
  ASSERT_TRUE(Running());
  Ticks().Tick(120);  // to song clock 2,200: both notes sound, in the second bar
  ASSERT_TRUE(M().noteOnTable().IsOn(1, 60));
  ASSERT_TRUE(M().noteOnTable().IsOn(10, 36));
  // These flags hold -1 for on and 0 for off, so they are compared with the number and not with
  // true.
  ASSERT_EQ(M().channelRuntime().Channel(1).Active.load(), -1);
  ASSERT_EQ(M().channelRuntime().Channel(1).LastVolume.load(), 100);
  // Bars are counted from 0: a bar lasts 2,000 ms, so 2,200 lies in bar 1.
  ASSERT_EQ(app().songClock().Bar.load(), 1);
  ClearSent();
  shown.stops = shown.idleScreens = 0;
  shown.idleLogo = false;

  M().StopAll();
  EXPECT_FALSE(Running());
  // Notes ascending, channels ascending within a note, then all-sound-off on every channel.
  std::vector<Sent> expected = {{2210, 0, "99 24 00"}, {2210, 0, "90 3C 00"}};
  for (int channel = 0; channel < 16; ++channel) {
    char cc[16];
    std::snprintf(cc, sizeof cc, "%02X 78 00", 0xB0 + channel);
    expected.push_back({2210, 0, cc});
  }
  EXPECT_EQ(SentSince(), expected);
  EXPECT_FALSE(M().noteOnTable().IsOn(1, 60));
  EXPECT_EQ(M().channelRuntime().Channel(1).Active.load(), 0);
  // The stop puts the volume back to the full 127, not to the 100 the song had set.
  EXPECT_EQ(M().channelRuntime().Channel(1).LastVolume.load(), 127);
  EXPECT_EQ(app().songClock().Clock.load(), 0);
  EXPECT_EQ(app().songClock().EventIndex.load(), 0);
  EXPECT_EQ(app().songClock().Bar.load(), 0);
  EXPECT_EQ(shown.stops, 1) << "the bars shown at 0 : 0";
  EXPECT_TRUE(P().StopGuard);
  EXPECT_EQ(shown.idleScreens, 1);
  EXPECT_TRUE(shown.idleLogo);
  EXPECT_FALSE(shown.textStand);

  // No back-end is left to tick: time goes on and nothing more is sent.
  ClearSent();
  Ticks().Tick(100);
  EXPECT_TRUE(timers().alive.empty());
  EXPECT_TRUE(SentSince().empty());
  EXPECT_EQ(app().songClock().Clock.load(), 0);
}

TEST_F(PlayStop, StopDuringACrossfadeOnlySetsTheGuard) {
  Load();
  M().PlaySong();
  // A note marked as sounding by hand: a stop that went the usual way would release it, so the
  // empty list below shows that this one did not.
  M().noteOnTable().At(1, 60) = -1;
  app().crossfade().FadingOut = true;
  app().crossfade().MixingActive.Set();
  ClearSent();
  shown.stops = shown.idleScreens = 0;
  shown.fadeOutStopped = false;
  M().StopAll();
  EXPECT_TRUE(P().StopGuard);
  EXPECT_TRUE(shown.fadeOutStopped);
  EXPECT_EQ(shown.stops, 0);
  EXPECT_EQ(shown.idleScreens, 0);
  EXPECT_TRUE(Running()) << "the cross-fade ends the old song itself";
  EXPECT_TRUE(SentSince().empty());
  EXPECT_EQ(app().songClock().Clock.load(), 1000);
}

TEST_F(PlayStop, PauseKeepsTheClockAndTheResumeGoesOnFromIt) {
  // Notes of 150 ms every 200 ms from 1,000 ms.
  SmfBuilder song(0, 500);
  // Note 60 sounds from 1,000 to 1,150 ms, and the loop adds 62 at 1,200, 64 at 1,400 and 65 at
  // 1,600, each for 150 ms.
  song.Program(0, 1, 5).NoteOn(1000, 1, 60, 90).NoteOff(150, 1, 60);
  for (uint8_t note : {62, 64, 65}) song.NoteOn(50, 1, note, 90).NoteOff(150, 1, note);
  Load(song.Bytes());
  // PauseCurrentSong chooses what to pause by this kind; 1 leads it to the sequencer's timer.
  app().playlist().CurrentSong.kind = 1;
  M().PlaySong();
  ASSERT_TRUE(Running());
  Ticks().Tick(33);  // to song clock 1,330, while note 62 sounds
  // Stays at 99 if the timer is never cancelled, which the comparison below would then show.
  size_t sentWhenTheTimerStopped = 99;
  // Takes the number of messages at the very moment of the cancel. Were the notes released first,
  // it would already include the release of note 62.
  timers().onCancel = [&] { sentWhenTheTimerStopped = midiPorts().Sent().size(); };
  const size_t sentBeforePause = midiPorts().Sent().size();

  app().utility().PauseCurrentSong();
  // The function refers to a local variable, so it must not stay set beyond this test, and the
  // later start must not call it.
  timers().onCancel = nullptr;
  EXPECT_EQ(sentWhenTheTimerStopped, sentBeforePause) << "the timer stops before the notes are released";
  EXPECT_FALSE(Running());
  EXPECT_TRUE(P().Paused);
  EXPECT_FALSE(app().utility().IsAnythingPlaying());
  EXPECT_EQ(app().songClock().Clock.load(), 1330);
  EXPECT_EQ(app().songClock().EventIndex.load(), 4);
  Ticks().Tick(500);  // five seconds of pause: nothing ticks
  EXPECT_EQ(app().songClock().Clock.load(), 1330);

  app().timer().StartSequencerTimer();  // the transport's resume
  EXPECT_TRUE(app().utility().IsAnythingPlaying());
  Ticks().Tick(30);  // to song clock 1,630
  // Each event of the song once, in order; across the pause only the release of the sounding
  // note, and the song goes on five seconds later from where it stopped.
  EXPECT_EQ(SentSince(0x80, 0x9F), (std::vector<Sent>{{1020, 0, "90 3C 5A"},
                                                      {1170, 0, "90 3C 00"},
                                                      {1220, 0, "90 3E 5A"},
                                                      {1340, 0, "90 3E 00"},
                                                      {6370, 0, "90 3E 00"},
                                                      {6420, 0, "90 40 5A"},
                                                      {6570, 0, "90 40 00"},
                                                      {6620, 0, "90 41 5A"}}));

  M().PlaySong();
  EXPECT_FALSE(P().Paused) << "a start clears the pause";
  EXPECT_EQ(app().songClock().Clock.load(), 1000) << "and goes back to the song's start";
}

TEST_F(PlayStop, ASongOfFewerThanTwoEventsDoesNotStart) {
  // A song without events of its own; the assertion after it makes sure that the list really is
  // below the limit of two that PlaySong is tested for.
  M().OpenSong(Song("empty.mid", SmfBuilder(0, 500).Bytes()), false, false);
  ASSERT_LT(M().eventList().Count, 2);
  M().PlaySong();
  EXPECT_FALSE(Running());
}

TEST_F(PlayStop, StartShowsTheCdgCompanionAndMarksTheSongPlayed) {
  const std::string kar = Song("duet.kar", FirstNoteAt1000());
  // Written before OpenSong, because the companion is looked for while the song loads. It is found
  // by the song's name although its extension is in capitals.
  WriteFileBytes(songs.file("duet.CDG"), "cdg");
  std::vector<std::string> opened;
  int siaeLines = 0;
  M().hooks().OpenCdg = [&](const std::string& path) { opened.push_back(path); };
  M().hooks().AppendSiaeLine = [&] { ++siaeLines; };
  // No playlist row is started here, so the test gives the current song the id under which the
  // start must mark it as played.
  app().playlist().CurrentSong.cell.id = 321;
  M().OpenSong(kar, false, false);
  M().PlaySong();
  EXPECT_EQ(opened, std::vector<std::string>{songs.file("duet.CDG")});
  EXPECT_TRUE(shown.cdg);
  EXPECT_FALSE(shown.playingLogo) << "CD+G takes the small logo's place";
  EXPECT_FALSE(shown.idleLogo);
  EXPECT_FALSE(app().lyricModel().BallSuppressed) << "the ball comes back once the song runs";
  EXPECT_TRUE(app().playlist().PlayedSongs.IsMarked(321));
  EXPECT_EQ(siaeLines, 1);
  EXPECT_EQ(shown.playStarts, 1) << "the list gives way to the lyrics";
}

TEST_F(PlayStop, PauseByTheKindOfTheCurrentSong) {
  const std::string wav = songs.file("tone.wav");
  WriteConstantWav(wav, 44100, 0.25f);
  struct Case {
    const char* name;
    uint8_t kind;
    bool deckPlays;
    bool paused;
    std::vector<int> videoPauses;
  };
  // Pausing needs something that plays: a still audio deck leaves Paused off. A video goes to the
  // hook with the active deck's number, and kind 4 pauses nothing even while the deck plays.
  const Case cases[] = {
      {"audio song", 2, true, true, {}},
      {"audio song already still", 2, false, false, {}},
      {"video", 3, true, true, {1}},
      {"text or picture", 4, true, false, {}},
  };
  std::vector<int> videoPauses;
  M().hooks().PauseVideo = [&](int deck) { videoPauses.push_back(deck); };
  audio::AudioComponent& audio = app().audioComponent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    videoPauses.clear();
    P().Paused.Clear();
    app().audioState().ActiveDeck = 1;
    app().playlist().CurrentSong.kind = c.kind;
    ASSERT_TRUE(audio.Open(1, wav));
    if (c.deckPlays) audio.Play(1);
    app().utility().PauseCurrentSong();
    EXPECT_EQ(bool(P().Paused), c.paused);
    EXPECT_EQ(videoPauses, c.videoPauses);
    // Only kind 2 pauses the audio deck itself. In the video case the hook merely records the
    // call, so the deck goes on and IsAnythingPlaying stays true.
    const bool audioPaused = c.kind == 2 && c.deckPlays;
    EXPECT_EQ(audio.State(1) == audio::AudioPlayerState::Paused, audioPaused);
    EXPECT_EQ(app().utility().IsAnythingPlaying(), c.deckPlays && !audioPaused) << "deck 1 still plays";
    audio.Stop(1);
  }
}

TEST_F(PlayStop, StopAlsoStopsTheActiveDeckAndTheSecondTrack) {
  const std::string wav = songs.file("tone.wav");
  WriteConstantWav(wav, 44100, 0.25f);
  audio::AudioComponent& audio = app().audioComponent();
  int cdgCloses = 0;
  M().hooks().CloseCdg = [&] { ++cdgCloses; };
  app().audioState().ActiveDeck = 1;
  // With deck 1 active, a stop must reach players 1 and 17 and leave player 0 alone, so all three
  // have to be playing first.
  for (audio::AudioPlayerNumber player : {0, 1, 17}) {
    ASSERT_TRUE(audio.Open(player, wav));
    audio.Play(player);
  }
  M().StopAll();
  EXPECT_EQ(audio.State(1), audio::AudioPlayerState::Stopped);
  EXPECT_EQ(audio.State(17), audio::AudioPlayerState::Stopped);
  EXPECT_EQ(audio.State(0), audio::AudioPlayerState::Playing) << "only the active deck";
  EXPECT_EQ(cdgCloses, 1);
  // The first stop has left the deck still, so a second one must not call the hook again.
  M().StopAll();
  EXPECT_EQ(cdgCloses, 1) << "a stopped deck has no CD+G to close";
}

TEST_F(PlayStop, StartShowsTheSongsPictureAndTextUnlessAVideoPlays) {
  const std::string jpg = songs.file("stage.JPG");
  QImage(64, 32, QImage::Format_RGB32).save(QString::fromStdString(jpg), "JPG");
  const std::string text = songs.file("words.txt");
  WriteFileBytes(text, "la la");
  struct Case {
    const char* name;
    std::string media;
    uint8_t mediaImgMode;
    bool videoOn;
    std::optional<std::string> picture;  // none: the picture is left as it is
    std::string textFile, textAfter;
    int textShown;
  };
  // A picture of "" means that the hook was called to clear the picture. A missing text file also
  // empties TextFilePath, so the song no longer points to it, and no text is shown.
  const Case cases[] = {
      {"picture", jpg, 0, false, jpg, text, text, 1},
      {"picture by mode 2", jpg, 2, false, jpg, text, text, 1},
      {"mode 1 shows none", jpg, 1, false, "", "", "", 0},
      {"missing picture and text", songs.file("gone.jpg"), 0, false, "", songs.file("gone.txt"), "", 0},
      {"a video plays", jpg, 0, true, std::nullopt, text, text, 1},
  };
  Load();
  int textShown = 0;
  M().hooks().OpenLyricSheetFile = [&] { ++textShown; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    textShown = 0;
    // Emptied before each start: only then does an empty optional mean that the start left the
    // picture alone.
    shown.songPicture.reset();
    SongSettings& song = app().songSettings();
    song.MediaPath = c.media;
    song.BackgroundVideoOn = c.videoOn;
    song.TextFilePath = c.textFile;
    S().MediaImgMode = c.mediaImgMode;
    M().PlaySong();
    EXPECT_EQ(shown.songPicture, c.picture);
    EXPECT_EQ(song.TextFilePath, c.textAfter);
    EXPECT_EQ(textShown, c.textShown);
  }
}
