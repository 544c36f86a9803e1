// The drum-style panel in the running main window: its preset menus, tempo buttons and lock,
// the style loaded from a MIDI file, the command keys and their lights, the display, the MIDI
// sync that starts the song with the style, the style sync that starts the style with the
// playing song, and its hiding. The style clock runs in timer mode 0 on the panel's own timer,
// which the tests fire by hand beside the sequencer's hand ticks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioEngine.h"
#include "instruments/StylePlayer.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"

namespace {

// The text colours of a key label: yellow for the last command given, grey at rest.
const QColor kLit(255, 255, 0);
const QColor kRest(224, 224, 224);

class DrumPanel : public WindowSong {
 protected:
  // Mode 0 puts the style clock on the panel's own TimerStyle, which the tests call by hand. These
  // settings are made before the panel is shown, because showing it sets that timer's interval.
  DrumPanel() {
    S().MTTaskMidiEngine = 0;
    S().RisTimer = 10;
    S().DelayMS = 0;
    S().MidiSwait = 0;
    S().BattuteMetronomo = 0;
    W().TimerKey->stop();
  }
  ctrZodadEdudido& P() { return *W().ctrZodadEdudido1; }
  StylePlayerState& St() { return P().player().state(); }
  // The same menu command shows and hides the panel, depending on its present state.
  void Toggle() { app().browseW().RunCommand(QStringLiteral("popZodadedudido"), -1); }
  // To be called while the panel is hidden: on a visible one the command would hide it and the
  // assertion would fail.
  void Show() {
    Toggle();
    ASSERT_FALSE(P().isHidden());
  }
  // Opens the group's menu as its button does and chooses the entry.
  void Choose(int group, int entry) {
    // The groups share one set of menu entries, and the click fills them for this group. Without
    // it the index would pick from the group opened last.
    P().Style[size_t(group)]->click();
    P().popStyles->hide();
    P().popSty[size_t(entry)]->trigger();
  }
  // Runs the style clock by hand, 10 ms a step.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) P().TimerStyle_Timer();
  }
  // Runs the panel's display tick by hand. It refreshes the labels and the beat lamp and also
  // repeats a held tempo button, so the display shows a change only after it.
  void Info(int count = 1) {
    for (int i = 0; i < count; ++i) P().TimerInfo_Timer();
  }
  // sendEvent delivers at once, so the effect can be checked on return. As Qt defines them,
  // `button` is the one that caused the event and `held` the ones down after it: none after a
  // release, the left one during a drag.
  void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  void Press(QPushButton* button) {
    Mouse(button, QEvent::MouseButtonPress, button->rect().center(), Qt::LeftButton, Qt::LeftButton);
  }
  void Release(QPushButton* button) {
    Mouse(button, QEvent::MouseButtonRelease, button->rect().center(), Qt::LeftButton, Qt::NoButton);
  }
  // The tempo is kept as a fraction; the tests compare it as the nearest whole number.
  int Tempo() { return int(std::lround(St().tempo.load())); }
  QColor KeyColour(int k) { return P().LabelLabel[size_t(k)]->palette().color(QPalette::WindowText); }
  // A song of one long note from `firstNoteTick`, at `usPerQuarter`.
  std::string LongSong(const std::string& name, int usPerQuarter, int firstNoteTick, int quarters) {
    // 480 ticks a quarter in 4/4, the denominator given as a power of two. The note-off time is a
    // delta, so `quarters` is the length of the note and the song lasts that long after its first
    // note.
    SmfBuilder smf(0, 480);
    smf.Track().Tempo(0, usPerQuarter).TimeSignature(0, 4, 2).NoteOn(firstNoteTick, 1, 60, 100).NoteOff(480 * quarters, 1, 60);
    return Song(name, smf.Bytes());
  }
  // Notes the style left sounding on channel 10: a note-on not followed by its note-off.
  std::vector<int> Sounding() {
    // The messages are read in the order sent, and a later one replaces the earlier state of its
    // note, so what remains is the state at the end.
    std::map<int, bool> on;
    for (const auto& m : midiPorts().Sent()) {
      // 0x99 is a note-on and 0x89 a note-off on channel 10; other messages and those under three
      // bytes are passed over.
      if (m.bytes.size() < 3 || (m.bytes[0] != 0x99 && m.bytes[0] != 0x89)) continue;
      // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
      on[m.bytes[1]] = m.bytes[0] == 0x99 && m.bytes[2] > 0;
    }
    std::vector<int> notes;
    for (const auto& [note, sounding] : on)
      if (sounding) notes.push_back(note);
    return notes;
  }
};

// ---- Presets ----

TEST_F(DrumPanel, GroupMenusListTheNamedPresetsAndAChoiceLoadsAtOnceOrAtThePatternStart) {
  Show();
  // The entries are shared by the groups, so a short menu has to hide what the longer one used:
  // group 0 shows 13, the others 8.
  for (int group = 0; group < ctrZodadEdudido::kStyleButtons; ++group) {
    P().Style[size_t(group)]->click();
    P().popStyles->hide();
    int shown = 0;
    for (QAction* item : P().popSty) shown += item->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, group == 0 ? 13 : 8) << "group " << group;
  }
  EXPECT_EQ(P().popSty[0]->text().toStdString(), "Limbo Beat");  // the last menu opened, World
  // Stopped: at once.
  Choose(1, 2);
  EXPECT_EQ(St().styleName, "Pop English");
  EXPECT_EQ(Tempo(), 110);
  // The resolution tells the tables apart: Pop English has 480 ticks a quarter, Metronome 4/4 has
  // 192.
  EXPECT_EQ(P().player().PlayingTable()->ticksPerQuarter, 480);
  // Playing: name, tempo and pattern wait for the next pattern start.
  P().CommandStartStop->click();
  // Five steps take the clock inside the pattern, so the choice that follows has to wait.
  Steps(5);
  Choose(0, 0);
  EXPECT_TRUE(St().loadPending);
  // The display is refreshed while the load is pending and must still show the style that plays.
  Info();
  EXPECT_EQ(P().LabelStyleName->text().toStdString(), "Pop English");
  EXPECT_EQ(P().LabelTempo->text().toStdString(), "110");
  EXPECT_EQ(P().player().PlayingTable()->ticksPerQuarter, 480);
  // Bounded, so that a load that stays pending fails the checks below instead of hanging the test.
  // One 4/4 bar at 110 BPM lasts 2,182 ms, about 218 steps, well over the 100 asked for.
  int steps = 0;
  while (St().loadPending && steps++ < 2000) Steps(1);
  Info();
  EXPECT_EQ(P().LabelStyleName->text().toStdString(), "Metronome 4/4");
  EXPECT_EQ(P().LabelTempo->text().toStdString(), "120");
  EXPECT_EQ(P().player().PlayingTable()->ticksPerQuarter, 192);
  EXPECT_GT(steps, 100) << "Pop English plays its pass to the end first";
}

// In timer mode 0 the clock is the panel's TimerStyle at 10 ms; the other modes run it on a
// timer thread and leave TimerStyle still.
TEST_F(DrumPanel, StyleClockRunsOnTimerStyleInModeZeroAndOnATimerThreadOtherwise) {
  EXPECT_EQ(P().TimerStyle->interval(), 20);
  Show();
  EXPECT_EQ(P().TimerStyle->interval(), 10);
  // Mode 0 comes again after mode 1 to show that the thread's run leaves nothing behind that would
  // keep TimerStyle still.
  for (const uint8_t mode : {0, 1, 0}) {
    SCOPED_TRACE(int(mode));
    S().MTTaskMidiEngine = mode;
    // The record of timer starts keeps growing, so the count is compared with the one before the
    // start.
    const size_t threadsBefore = timers().starts.size();
    P().CommandStartStop->click();
    ASSERT_TRUE(St().running);
    EXPECT_EQ(P().TimerStyle->isActive(), mode == 0);
    EXPECT_EQ(timers().starts.size(), threadsBefore + (mode == 0 ? 0 : 1));
    const double clock = St().styleClock;
    for (int i = 0; i < 3; ++i) {
      if (mode == 0) P().TimerStyle_Timer();
      else timers().Live().Fire();
    }
    EXPECT_GT(St().styleClock, clock);
    P().CommandStartStop->click();
    EXPECT_FALSE(St().running);
    EXPECT_FALSE(P().TimerStyle->isActive());
    EXPECT_TRUE(timers().alive.empty());
  }
}

// ---- Tempo ----

TEST_F(DrumPanel, HeldTempoButtonsStepEachTickWithinTheirBoundsUntilReleasedOrLeft) {
  Show();  // 16 Beat 1 at 100
  ASSERT_EQ(Tempo(), 100);
  struct Hold {
    QPushButton* button;
    int ticks;
    int tempo;
  };
  // A held button moves the tempo by one at each display tick and not at the press itself: 25
  // ticks take 100 to 125. The long holds would pass the bounds and stop at 300 and 40. Each row
  // goes on from the tempo the row before it left.
  const Hold holds[] = {{P().ButtonTempop, 25, 125}, {P().ButtonTempop, 400, 300}, {P().ButtonTempom, 400, 40},
                        {P().ButtonTempop, 1, 41}};
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.button->text().toStdString() + " " + std::to_string(h.ticks));
    Press(h.button);
    Info(h.ticks);
    EXPECT_EQ(Tempo(), h.tempo);
    Release(h.button);
    Info(5);
    EXPECT_EQ(Tempo(), h.tempo) << "the release ends the repeat";
  }
  // The pointer leaving the button with the left button held ends it too.
  Press(P().ButtonTempop);
  // Two more ticks take 41 to 43, the value that must then stand still.
  Info(2);
  // The x coordinate equal to the width is the first one outside the button. In a move event no
  // button is the cause, but the left one is reported as held.
  Mouse(P().ButtonTempop, QEvent::MouseMove, QPoint(P().ButtonTempop->width(), 5), Qt::NoButton, Qt::LeftButton);
  Info(10);
  EXPECT_EQ(Tempo(), 43);
  Release(P().ButtonTempop);
  Info();
  EXPECT_EQ(P().LabelTempo->text().toStdString(), "43");
}

TEST_F(DrumPanel, TempoLockKeepsTheTempoAndAMidiFileTakesTheTypedOne) {
  SmfBuilder groove(0, 480);
  // The file is in 3/4, so the four beats a bar expected after loading it do not come from its
  // time signature.
  groove.Track().TimeSignature(0, 3, 2).NoteOn(0, 1, 36, 100).NoteOff(480, 1, 36);
  const std::string path = Song("groove.mid", groove.Bytes());
  Show();
  P().ButtonTlock->click();
  Press(P().ButtonTempop);
  // Five ticks take 100 to 105. The lock holds against the tempo of a chosen preset, not against
  // these buttons.
  Info(5);
  Release(P().ButtonTempop);
  Choose(1, 2);  // Pop English, 110
  EXPECT_EQ(St().styleName, "Pop English");
  EXPECT_EQ(Tempo(), 105) << "the lock keeps the tempo";
  Choose(3, 7);  // Jazz Waltz, 3/4
  // Both answers are queued before the click, which asks for the tempo first and for the file
  // second.
  dialogs().AnswerInputText("96");
  dialogs().AnswerOpenFile(path);
  P().ButtonLoadOstrel->click();
  EXPECT_EQ(Tempo(), 96) << "a typed tempo holds under the lock";
  // The waltz had three beats a bar; the loaded style has four.
  EXPECT_EQ(St().beatsPerBar, 4);
  EXPECT_EQ(St().styleName, "groove");
  // Checked before the indexing below, where a shorter list would make size() - 2 wrap round.
  ASSERT_GE(dialogs().shown().size(), 2u);
  const auto& shown = dialogs().shown();
  EXPECT_EQ(shown[shown.size() - 2].kind, platform::DialogKind::InputText);
  EXPECT_EQ(shown[shown.size() - 2].title, "Inserisci");
  EXPECT_EQ(shown[shown.size() - 2].text, "tempo");
  EXPECT_EQ(shown.back().kind, platform::DialogKind::OpenFile);
  EXPECT_EQ(shown.back().title, "load midi style");

  P().ButtonTlock->click();
  // Empty, cancelled and not a number: none of them is a tempo, and the preset chosen before stays
  // with its name, tempo and meter.
  const std::optional<std::string> noTempo[] = {std::string(), std::nullopt, std::string("fast")};
  for (const auto& typed : noTempo) {
    SCOPED_TRACE(typed ? "\"" + *typed + "\"" : "cancelled");
    Choose(1, 2);
    dialogs().AnswerInputText(typed);
    dialogs().AnswerOpenFile(path);
    P().ButtonLoadOstrel->click();
    EXPECT_EQ(Tempo(), 110) << "the preset's tempo";
    EXPECT_EQ(St().styleName, "Pop English");
    EXPECT_EQ(St().beatsPerBar, 4);
  }
  // A cancelled file choice loads nothing.
  Choose(3, 7);
  // A valid tempo alone changes nothing: without a file the waltz keeps its name and its three
  // beats.
  dialogs().AnswerInputText("96");
  dialogs().AnswerOpenFile(std::nullopt);
  P().ButtonLoadOstrel->click();
  EXPECT_EQ(St().styleName, "Jazz Waltz");
  EXPECT_EQ(St().beatsPerBar, 3);
  EXPECT_TRUE(dialogs().unexpected().empty());
}

// ---- Command keys ----

TEST_F(DrumPanel, CommandCodesActAsTheirButtonsAndLightTheirKey) {
  Open(LongSong("song.mid", 500'000, 0, 64));
  Show();
  struct Code {
    uint8_t code;
    std::function<bool()> done;
    int lit;  // -1: none
  };
  // The rows run in order on one state, and several rely on those before. Code 1 requests the
  // intro and then takes it back, 7 and 11 switch on and off in the same way, and 99 turns off the
  // sync that 9 turned on, lighting no key. Codes 4 and 5 both play section 9 as a fill and differ
  // in the section they return to.
  const Code codes[] = {
      {1, [&] { return St().introRequested.load(); }, 1},
      {1, [&] { return !St().introRequested; }, 1},
      {3, [&] { return St().section == 2 && St().returnSection == 2; }, 3},
      {2, [&] { return St().section == 1 && St().returnSection == 1; }, 2},
      {5, [&] { return St().fill && St().section == 9 && St().returnSection == 2; }, 5},
      {4, [&] { return St().fill && St().section == 9 && St().returnSection == 1; }, 4},
      {6, [&] { return St().endingRequested.load(); }, 6},
      {7, [&] { return St().percussion && P().ButtonPerc->isChecked(); }, 7},
      {7, [&] { return !St().percussion && !P().ButtonPerc->isChecked(); }, 7},
      {9, [&] { return St().midiSync && P().ButtonMidiSync->isChecked(); }, 9},
      {99, [&] { return !St().midiSync && !P().ButtonMidiSync->isChecked(); }, -1},
      {8, [&] { return !St().midiSync && !St().running; }, 8},
      {11, [&] { return St().running.load(); }, 11},
      {11, [&] { return !St().running; }, 11},
      // No song plays: one press takes the song's tempo and turns MIDI sync on.
      {0, [&] { return St().midiSync && !P().ButtonStyleSync->isChecked() && !P().StyleSyncArmed; }, 0},
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(int(c.code));
    P().METRO_COMMAND(c.code);
    EXPECT_TRUE(c.done());
    // The loop looks at all the labels, so it also checks that the key lit before has gone back to
    // grey.
    for (int k = 0; k < ctrZodadEdudido::kKeyLabels; ++k) EXPECT_EQ(KeyColour(k), k == c.lit ? kLit : kRest) << k;
  }
  // The keys reach it while it is shown; every label is grey again 100 ms after the next beat.
  app().utility().DispatchShortcutKey('1', 0);
  EXPECT_TRUE(St().introRequested);
  EXPECT_EQ(KeyColour(1), kLit);
  app().utility().DispatchShortcutKey(220, 0);  // the backslash key
  EXPECT_TRUE(St().running);
  EXPECT_EQ(KeyColour(11), kLit);
  // The first click stops the running style and the second starts it from the beginning, where the
  // first step falls on a beat.
  P().CommandStartStop->click();
  P().CommandStartStop->click();
  Steps(1);
  ASSERT_TRUE(St().beatFlag);
  // The display tick turns the beat flag into the visible lamp and starts the timer that ends it.
  Info();
  EXPECT_FALSE(P().Shape1->isHidden());
  EXPECT_TRUE(P().TimerLedOff->isActive());
  P().TimerLedOff_Timer();
  EXPECT_FALSE(P().TimerLedOff->isActive());
  EXPECT_FALSE(St().beatFlag);
  for (int k = 0; k < ctrZodadEdudido::kKeyLabels; ++k) EXPECT_EQ(KeyColour(k), kRest) << k;
  // TimerLedOff clears the flag and greys the keys; the lamp itself is hidden by the display tick
  // after it.
  Info();
  EXPECT_TRUE(P().Shape1->isHidden());
}

// ---- Display ----

TEST_F(DrumPanel, DisplayShowsTheMeterAndBeatAndTheLatestSectionLine) {
  Show();
  Choose(0, 0);
  P().CommandStartStop->click();
  // The counter of beats is waited for within a limit of 1,000 steps, 10 seconds of style time.
  int steps = 0;
  while (St().beatCounter != 3 && steps++ < 1000) Steps(1);
  Info();
  EXPECT_EQ(P().LabelTimingInfo->text().toStdString(), "4/4 (3)");
  P().CommandStartStop->click();
  struct Line {
    std::function<void()> press;
    const char* shown;
    bool standardUnderlined;
  };
  // The presses build on each other. Intro and Ending change the text but not the underline, which
  // stays on the variation pressed before them; the fills move it to the section they lead into.
  const Line lines[] = {
      {[] {}, "Std", true},
      {[&] { P().CommandVar2->click(); }, "Var", false},
      {[&] { P().CommandIntro->click(); }, "Intro", false},
      {[&] { P().CommandEnd->click(); }, "Ending", false},
      {[&] { P().CommandFill1->click(); }, "Fill>Std", true},
      {[&] { P().CommandFill2->click(); }, "Fill>Var", false},
  };
  for (const Line& l : lines) {
    l.press();
    Info();
    EXPECT_EQ(P().LabelInfoSt->text().toStdString(), l.shown);
    EXPECT_EQ(P().CommandVar1->font().underline(), l.standardUnderlined) << l.shown;
    EXPECT_EQ(P().CommandVar2->font().underline(), !l.standardUnderlined) << l.shown;
  }
}

TEST_F(DrumPanel, DynamicsSliderSetsTheDynamicsAndItsDoubleClickResetsThem) {
  Show();
  // Setting the value acts at once, as the user's drag would; no display tick is needed for the
  // label.
  P().slddyn->setValue(-40);
  EXPECT_EQ(St().dynamics, -40);
  EXPECT_EQ(P().LabelDyn->text().toStdString(), "-40");
  const QPoint at = P().slddyn->rect().center();
  Mouse(P().slddyn, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(St().dynamics, 0);
  EXPECT_EQ(P().slddyn->value(), 0);
  EXPECT_EQ(P().LabelDyn->text().toStdString(), "0");
}

// ---- MIDI sync ----

TEST_F(DrumPanel, MidiSyncStartsTheStoppedSongAtThePatternStartFromTheBarOfItsFirstNote) {
  // The first note is at quarter 5, 2,500 ms. A bar lasts 2,000 ms, so the bar that holds the note
  // starts at 2,000 ms.
  const std::string song = LongSong("sync.mid", 500'000, 480 * 5, 64);  // first note in bar 2
  Open(song);
  Show();
  Choose(0, 0);
  P().ButtonMidiSync->click();
  ASSERT_TRUE(St().midiSync);
  // The song is to start 10 ms after the bar line: turning the sync on has already set this
  // position.
  const int32_t start = M().BarStartOfFirstNote() + 10;
  EXPECT_EQ(M().songClock().StartPosition, start);
  EXPECT_GE(start, 2000);
  EXPECT_LT(start, 2500);
  // This poll is what starts the song. The style clock only raises the request, so a poll without
  // a request must do nothing.
  P().OneShotTimerPlayMidi_Timer();
  EXPECT_FALSE(app().timer().state().Running) << "nothing asked yet";
  P().CommandStartStop->click();
  // The first step stands at the start of the pattern and raises the request, but the song is
  // still stopped.
  Steps(1);
  EXPECT_TRUE(St().songStartRequest);
  EXPECT_FALSE(app().timer().state().Running);
  P().OneShotTimerPlayMidi_Timer();
  ASSERT_TRUE(app().timer().state().Running) << "the first poll after the pattern start";
  EXPECT_FALSE(St().songStartRequest);
  // The tolerance is one sequencer tick of 10 ms.
  EXPECT_NEAR(M().songClock().Clock, start, 10.0);
  // A song that stops starts again at the next pattern start.
  M().StopSequencer();
  ASSERT_FALSE(app().timer().state().Running);
  int steps = 0;
  while (!St().songStartRequest && steps++ < 1000) Steps(1);
  P().OneShotTimerPlayMidi_Timer();
  EXPECT_TRUE(app().timer().state().Running);
  // An audio song current: the request starts nothing, and the button turns sync off.
  M().StopSequencer();
  const std::string wav = songs.path() + "/tone.wav";
  WriteConstantWav(wav, 44100, 0.1f);
  ASSERT_TRUE(app().audioEngine().LoadAudioSong(wav));
  steps = 0;
  while (!St().songStartRequest && steps++ < 1000) Steps(1);
  P().OneShotTimerPlayMidi_Timer();
  EXPECT_FALSE(app().timer().state().Running);
  // The request is used up although nothing started; otherwise it would still be waiting when a
  // MIDI song is opened.
  EXPECT_FALSE(St().songStartRequest);
  // Two clicks, so that one of them is a press with the sync off: with an audio song current it
  // must not turn on.
  P().ButtonMidiSync->click();
  P().ButtonMidiSync->click();
  EXPECT_FALSE(St().midiSync);
  EXPECT_FALSE(P().ButtonMidiSync->isChecked());
}

// ---- Style sync ----

// A song at 510,000 us a quarter is 117.647 BPM: the style takes that tempo, not 118, and its
// pattern starts keep their place against the song's bars for ten minutes.
TEST_F(DrumPanel, StyleSyncArmsAtTheFirstPressAndTheStyleKeepsTheSongsBarsFromTheSecond) {
  // 1,300 quarters of 510 ms last 663 seconds, longer than the 600 seconds the test runs.
  Open(LongSong("long.mid", 510'000, 0, 1300));
  Show();
  Choose(0, 0);
  M().PlaySong();
  ASSERT_TRUE(app().timer().state().Running);
  // 37 ticks here and 53 more before the second press put the style's start inside a bar of the
  // song. The test is about keeping that distance, not about meeting the bar line.
  Tick(37);
  P().ButtonStyleSync->click();
  // Compared unrounded: at 118 BPM a bar would last 2,033.9 ms instead of 2,040, and the style
  // would gain some 6 ms a bar on the song. The label alone shows the rounded 118.
  EXPECT_DOUBLE_EQ(St().tempo, 60000.0 / 510.0);
  EXPECT_TRUE(P().StyleSyncArmed);
  EXPECT_FALSE(St().running);
  EXPECT_FALSE(St().midiSync);
  Info();
  EXPECT_EQ(P().LabelTempo->text().toStdString(), "118");
  Tick(53);
  P().METRO_COMMAND(0);  // the second press, by its key
  EXPECT_TRUE(St().running);
  EXPECT_TRUE(St().midiSync);
  EXPECT_TRUE(P().ButtonMidiSync->isChecked());
  EXPECT_FALSE(P().ButtonStyleSync->isChecked());
  EXPECT_FALSE(P().StyleSyncArmed);

  const double barMs = 4 * 510.0;
  const double songStep = M().songClock().ClockStep;
  std::vector<double> offsets;
  double clockBefore = St().styleClock;
  // 60,000 steps of 10 ms are ten minutes, with one step of the style clock for each sequencer
  // tick.
  for (int step = 0; step < 60'000; ++step) {
    Steps(1);
    Tick();
    // A style clock that falls has wrapped to the start of its pattern. The song's place within
    // its bar at that moment is recorded.
    if (St().styleClock < clockBefore) offsets.push_back(std::fmod(M().songClock().Clock.load(), barMs));
    clockBefore = St().styleClock;
  }
  // 600 seconds hold 294 bars of 2,040 ms, so the pattern must have come round about once a bar.
  ASSERT_GE(offsets.size(), 290u);
  for (size_t k = 1; k < offsets.size(); ++k) {
    double drift = std::fabs(offsets[k] - offsets[0]);
    // The distance is measured round the bar: offsets of 2,035 and 5 ms are 10 ms apart, not
    // 2,030.
    drift = std::min(drift, barMs - drift);
    ASSERT_LE(drift, songStep) << "pass " << k;
  }
}

// ---- Hiding ----

TEST_F(DrumPanel, HidingStopsTheStyleWithItsNotesReleasedAndGivesTheDigitsBack) {
  // An open song is there for the MIDI sync that each round turns on and the hiding must turn off.
  Open(LongSong("song.mid", 500'000, 0, 64));
  const struct {
    const char* how;
    std::function<void()> hide;
  } ways[] = {
      {"View menu", [&] { Toggle(); }},
      {"close label", [&] { P().LabelClose->clicked(); }},
      {"options button", [&] { W().CmdOpzioni_Click(); }},
  };
  // Each round begins with Show, which works only if the round before really hid the panel.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    Show();
    EXPECT_TRUE(W().Panels.DrummerShown);
    EXPECT_TRUE(app().viewFlags().drummerShown);
    EXPECT_TRUE(P().OneShotTimerPlayMidi->isActive());
    P().ButtonMidiSync->click();
    // Cleared before the start, so that Sounding sees the notes of this run of the style and no
    // others.
    ClearSent();
    P().CommandStartStop->click();
    int steps = 0;
    while (Sounding().empty() && steps++ < 1000) Steps(1);
    // The style is hidden while a note sounds; with nothing sounding the check for released notes
    // would prove nothing.
    ASSERT_FALSE(Sounding().empty());
    way.hide();
    EXPECT_TRUE(P().isHidden());
    EXPECT_FALSE(St().running);
    EXPECT_TRUE(Sounding().empty()) << "every note released";
    EXPECT_FALSE(St().midiSync);
    EXPECT_FALSE(P().ButtonMidiSync->isChecked());
    EXPECT_FALSE(W().Panels.DrummerShown);
    EXPECT_FALSE(app().viewFlags().drummerShown);
    EXPECT_FALSE(P().OneShotTimerPlayMidi->isActive());
    // With the panel shown the digit 1 switches the intro request, so an unchanged request shows
    // that the key no longer reaches the panel.
    const bool intro = St().introRequested;
    app().utility().DispatchShortcutKey('1', 0);
    EXPECT_EQ(St().introRequested, intro) << "the digits have their other uses again";
    // The options button opened this window; it is closed so that it does not outlast its round.
    if (app().OpzioniWLoaded()) app().opzioniW().close();
  }
}

// ---- On screen ----

TEST_F(DrumPanel, TheWindowShowsThePanelItsBeatLampAndTheLitKey) {
  W().setWindowState(Qt::WindowNoState);
  W().show();
  for (const QSize size : {QSize(1280, 800), QSize(1024, 600)}) {
    SCOPED_TRACE(size.width());
    W().resize(size);
    W().Form_Resize();
    // Show would hide a visible panel, and in the second round it is still open.
    if (P().isHidden()) Show();
    Choose(0, 0);
    // Reads the pixels the last paint left in the window's backing store, or gives a null image
    // while there is none to read.
    const auto screen = [&] {
      QBackingStore* store = W().backingStore();
      if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return QImage();
      return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
    };
    // Its own timers stay still: the test moves them.
    const auto settle = [&] {
      for (QTimer* t : {P().TimerInfo, P().OneShotTimerPlayMidi}) t->stop();
      // Waits until the picture has the window's new size, then lets events run for another 50 ms
      // so that pending repaints are done before a pixel is read.
      ProcessEventsUntil([&] { return screen().size() == W().size(); });
      ProcessEventsUntil([] { return false; }, 50);
    };
    settle();
    const QRect panel(P().mapTo(&W(), QPoint(0, 0)), P().size());
    // QRect counts its last pixel as inside, hence the - 1: the panel touches the window's right
    // edge and sits directly on the bottom frame.
    EXPECT_EQ(panel.right(), W().width() - 1);
    EXPECT_EQ(panel.bottom(), W().height() - W().FrameBottom->height() - 1);
    const QRect lamp(P().Shape1->mapTo(&W(), QPoint(0, 0)), P().Shape1->size());
    const auto greenAt = [&](const QRect& r) {
      const QImage shot = screen();
      const QColor c = shot.pixelColor(r.center());
      return c.green() > 200 && c.red() < 128;
    };
    // Lights key 2, whose pixels are counted below.
    app().utility().DispatchShortcutKey('2', 0);
    // The label gets a focus policy so that it can hold the focus. The click on the panel must
    // then move the focus to Picture1 and not keep it on the panel.
    W().LabelSongListName->setFocusPolicy(Qt::StrongFocus);
    W().LabelSongListName->setFocus();
    ASSERT_EQ(W().focusWidget(), W().LabelSongListName);
    P().CommandStartStop->click();
    EXPECT_EQ(W().focusWidget(), W().Picture1) << "the keys go on reaching the main window";
    Steps(1);
    Info();
    settle();
    EXPECT_TRUE(greenAt(lamp)) << "the lamp at the beat";
    const QLabel& key = *P().LabelLabel[2];
    const QImage shot = screen();
    // The key is lit by its text colour, so the yellow pixels over the whole label are counted
    // instead of testing one point.
    int yellow = 0;
    const QRect keyRect(key.mapTo(&W(), QPoint(0, 0)), key.size());
    for (int x = keyRect.left(); x <= keyRect.right(); ++x)
      for (int y = keyRect.top(); y <= keyRect.bottom(); ++y) {
        const QColor c = shot.pixelColor(x, y);
        yellow += c.red() > 200 && c.green() > 200 && c.blue() < 100 ? 1 : 0;
      }
    EXPECT_GT(yellow, 3) << "the key of the last command is lit";
    // Clears the beat flag by hand; the display tick after it hides the lamp.
    P().TimerLedOff_Timer();
    Info();
    settle();
    EXPECT_FALSE(greenAt(lamp)) << "the lamp goes out";
    // Stops the style, so that the next size begins with a click that starts it.
    P().CommandStartStop->click();
  }
}

}  // namespace
