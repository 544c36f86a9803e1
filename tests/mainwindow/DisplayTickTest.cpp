// The display tick of a MIDI song, with the sequencer tick and the display tick both driven
// by hand: the lyrics follow the tick's event snapshot exactly, a backward move rebuilds them
// from line 0, the renderer follows the karaoke mode and the side panels, and the labels,
// slider and level meter stay within their ranges and follow an audio or video song's deck,
// also a video's opened after a song.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/LockFlags.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "app/App.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/DisplayTick.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/ProgressControl.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "app/ConstLang.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"
#include "video/VideoFixture.h"

namespace {

// One tick per millisecond. Syllables every 100 ms from 150 ms, six lines; a last note at
// 2,000 ms, ending at 3,000 ms, keeps the song going.
std::string SixLines() {
  // No tempo event is written, so the MIDI default of 500,000 microseconds a quarter applies, and
  // 500 ticks a quarter make one tick 1 ms long.
  SmfBuilder s(0, 500);
  // A leading slash opens a new line. The lines are "Hello world", "Second", "Third", "Fourth",
  // "Fifth" and "Sixth", numbered 0 to 5 in the tests' expectations.
  const std::vector<std::string> syllables = {"Hel", "lo ", "world", "/Se", "cond", "/Third",
                                              "/Four", "th", "/Fifth", "/Sixth"};
  // Times are deltas from the event before: the syllables fall at 150, 250 and so on up to 1,050
  // ms, and the note-on follows 950 ms later, at 2,000 ms.
  uint32_t delta = 150;
  for (const std::string& text : syllables) {
    s.Lyric(delta, text);
    delta = 100;
  }
  s.NoteOn(950, 1, 60, 90).NoteOff(1000, 1, 60);
  return s.Bytes();
}

// The parts of the lyric model that the ticks move.
struct LyricView {
  int32_t currentLine;
  std::string sung;
  // Two entries for a row of the model: its whole text, then its sung part.
  std::vector<std::string> rows;
  bool operator==(const LyricView&) const = default;
};

LyricView ViewOf(const LyricModel& m) {
  LyricView v{m.CurrentLine, m.SungPart, {}};
  for (const auto& row : m.RowText) {
    v.rows.push_back(row[kRowWhole]);
    v.rows.push_back(row[kRowSung]);
  }
  return v;
}

std::ostream& operator<<(std::ostream& os, const LyricView& v) {
  os << "line " << v.currentLine << " sung \"" << v.sung << "\" rows";
  for (const std::string& r : v.rows) os << " [" << r << "]";
  return os;
}

class DisplayTick : public WindowSong {
 protected:
  void SetUp() override {
    S().SysExSleep = 5;
    // Without a side panel mode 4 has no lyric renderer, so the ticks move the model without
    // drawing it; the drawing test sets its own modes.
    S().ModalitaKaraoke = 4;
    Open(Song("song.kar", SixLines()));
    W().show();
    // Copied before the timer starts, so no lyric event has been applied yet. DirectReplay starts
    // from this copy unless it is given another.
    loaded_ = Lyrics();
    // A sequencer tick is 10 ms, so Tick(40) moves the song clock by 400 ms.
    StartTimer(10);
  }
  LyricModel& Lyrics() { return app().lyricModel(); }
  int32_t Snapshot() { return app().songClock().EventIndex.load(); }
  // The model as a replay of events 1..index straight from `from` (the load's by default)
  // gives it.
  LyricView DirectReplay(int32_t index, const LyricModel* from = nullptr) {
    // AdvanceLyricEvent works on the application's own model, so the replay borrows it: the live
    // model is set aside here and put back before the return, otherwise the next display tick
    // would go on from the replayed state. Index 0 applies no event and gives the starting model's
    // view.
    const LyricModel live = Lyrics();
    Lyrics() = from ? *from : loaded_;
    for (int32_t i = 1; i <= index; ++i) app().karEngine().AdvanceLyricEvent(i, 0);
    LyricView v = ViewOf(Lyrics());
    Lyrics() = live;
    return v;
  }
  LyricModel loaded_;
};

TEST_F(DisplayTick, EveryTickLeavesTheLyricsAsADirectReplayUpToItsSnapshot) {
  // Between 56 ticks of 50 ms and 7 ticks of 400 ms; each run stops at 2,800 ms, short of the
  // song's end at 3,000 ms.
  for (int displayMs : {50, 100, 200, 400}) {
    SCOPED_TRACE(displayMs);
    int32_t start = 0;
    M().SeekTo(start, true);
    // The model goes back to its loaded state along with the clock, so that no run inherits lines
    // or a coloured index from the period tested before it.
    Lyrics() = loaded_;
    for (int t = 0; t < 2800 / displayMs; ++t) {
      // The sequencer moves first and the display tick then catches up with it, as many events at
      // once as fell within the period.
      Tick(displayMs / 10);
      W().TimerLed_Tick();
      ASSERT_EQ(Lyrics().LastColouredEvent, Snapshot());
      ASSERT_EQ(ViewOf(Lyrics()), DirectReplay(Snapshot())) << "clock " << app().songClock().Clock.load();
    }
  }
}

TEST_F(DisplayTick, ASlowTickColoursAllTheEventsOfItsPeriodAtOnce) {
  struct Case {
    int32_t clock;
    int32_t line;
    const char* sung;
  };
  // 400 ms per display tick, as "Fps" 3 runs it.
  const Case cases[] = {{400, 0, "Hello world"}, {800, 3, "Four"}, {1200, 5, "Sixth"}};
  for (const Case& c : cases) {
    Tick(40);
    W().TimerLed_Tick();
    ASSERT_EQ(app().songClock().Clock.load(), c.clock);
    EXPECT_EQ(Lyrics().CurrentLine, c.line) << c.clock;
    EXPECT_EQ(Lyrics().SungPart, c.sung) << c.clock;
  }
}

TEST_F(DisplayTick, TheFirstTickAfterABackwardSeekRebuildsFromLineZero) {
  Tick(100);
  W().TimerLed_Tick();
  ASSERT_EQ(Lyrics().CurrentLine, 4);
  int32_t back = 300;
  M().SeekTo(back, true);
  // The model as the seek leaves it, before the display tick: the replay compared below has to
  // start from this state, not from the loaded one.
  const LyricModel reset = Lyrics();
  W().TimerLed_Tick();
  EXPECT_EQ(Lyrics().CurrentLine, 0);
  EXPECT_EQ(Lyrics().SungPart, "Hello ");
  EXPECT_EQ(ViewOf(Lyrics()), DirectReplay(Snapshot(), &reset));
}

// The display may see the sequencer's index behind the last one it coloured before the reset
// of a rewind reaches it: it rebuilds then too instead of colouring on from a later line.
TEST_F(DisplayTick, AnIndexBehindTheColouredOneRebuildsFromLineZero) {
  Tick(100);
  W().TimerLed_Tick();
  const int32_t ahead = Lyrics().LastColouredEvent;
  int32_t back = 300;
  M().SeekTo(back, true);
  // Puts the old index back after the seek, so the display finds the sequencer's snapshot behind
  // its own last coloured event.
  Lyrics().LastColouredEvent = ahead;
  W().TimerLed_Tick();
  EXPECT_EQ(Lyrics().LastColouredEvent, Snapshot());
  EXPECT_EQ(Lyrics().CurrentLine, 0);
  EXPECT_EQ(Lyrics().SungPart, "Hello ");
}

TEST_F(DisplayTick, LyricEventsOfACdgSongAreNotApplied) {
  // With this flag set, 1,000 ms of lyric events must leave the model exactly as it was loaded.
  app().cdg().SongHasCdg = true;
  Tick(100);
  W().TimerLed_Tick();
  EXPECT_EQ(ViewOf(Lyrics()), ViewOf(loaded_));
}

TEST(DisplayTickChoice, RendererByKaraokeModeAndSidePanel) {
  struct Case {
    uint8_t mode;
    bool sidePanel;
    LyricRenderer renderer;
  };
  // Without the side panel modes 4 and 5 have no renderer. With it the panel decides: modes 0 and
  // 1 both become Compact, while mode 4 gets the chord grid row.
  const Case cases[] = {
      {0, false, LyricRenderer::Classic},      {1, false, LyricRenderer::Modern},
      {2, false, LyricRenderer::ReadingPages}, {3, false, LyricRenderer::Lectern},
      {4, false, LyricRenderer::None},         {5, false, LyricRenderer::None},
      {6, false, LyricRenderer::Compact},      {0, true, LyricRenderer::Compact},
      {1, true, LyricRenderer::Compact},       {4, true, LyricRenderer::ChordGridRow},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseLyricRenderer(c.mode, c.sidePanel), c.renderer) << int(c.mode) << " side " << c.sidePanel;
}

TEST_F(DisplayTick, TheTickDrawsByTheKaraokeModeAndModeFourDrawsNothing) {
  struct Case {
    uint8_t mode;
    bool draws;
  };
  const Case cases[] = {{4, false}, {0, true}, {1, true}, {6, true}, {5, false}};
  W().ImageLogo->hide();
  Tick(40);
  for (const Case& c : cases) {
    S().ModalitaKaraoke = c.mode;
    // The clock stands at 400 ms for all the cases. Clearing the canvas and setting the redraw
    // flag of all rows gives each mode the same start, so a changed image can be put down to the
    // mode.
    app().karEngine().ClearLyricArea();
    Lyrics().RowRedraw.fill(-1);
    const QImage before = app().karEngine().Canvas().Image();
    W().TimerLed_Tick();
    EXPECT_EQ(app().karEngine().Canvas().Image() != before, c.draws) << "mode " << int(c.mode);
  }
}

TEST(DisplayTickChoice, LevelAndProgressStayWithinTheirRange) {
  struct Level {
    int32_t peak, master, position;
  };
  // The peak is scaled by the master volume out of 127 and capped at 100: 40 at master 64 is 40 *
  // 64 / 127 = 20.2, shown as 20. A peak of 10 shows nothing, 11 is the first to show.
  const Level levels[] = {{10, 127, 0}, {11, 127, 11}, {64, 127, 64}, {200, 127, 100},
                          {127, 127, 100}, {127, 100, 100}, {40, 64, 20}};
  for (const Level& l : levels)
    EXPECT_EQ(MidiLevelPosition(l.peak, l.master), l.position) << l.peak << " at " << l.master;
  struct Progress {
    double clock, last;
    int32_t percent;
  };
  // The percentage is cut, not rounded (499 of 1,000 is 49), and held at 100 past the end. A last
  // event at 0 gives 0 instead of a division by zero.
  const Progress progress[] = {{0, 1000, 0}, {499, 1000, 49}, {1000, 1000, 100}, {1700, 1000, 100}, {300, 0, 0}};
  for (const Progress& p : progress)
    EXPECT_EQ(SongProgressPercent(p.clock, p.last), p.percent) << p.clock << " of " << p.last;
}

TEST_F(DisplayTick, LabelsSliderAndMeterFollowTheSong) {
  // The song's one note starts at 2,000 ms, so at 1,500 ms the peak is still the value set here.
  M().MidiLevelPeak() = 120;
  Tick(150);
  W().TimerLed_Tick();
  // The time is rounded to whole seconds: 1,500 ms shows as 2.
  EXPECT_EQ(W().labelTime->text(), "0:02");
  // The file has no time signature, so the MIDI default of 4/4 applies.
  EXPECT_EQ(W().LabelTsig->text(), "4 / 4");
  EXPECT_EQ(W().SliderTime->value(), 50) << "1,500 of the last event's 3,000 ms";
  EXPECT_EQ(W().ProgressControl2->Position(), 100) << "peak 120 at full volume";
  EXPECT_EQ(M().MidiLevelPeak().load(), 110) << "the peak falls by 10 a tick";
  // 1,400 ms more make 2,900 of 3,000 ms, 96.7 percent, cut to 96.
  Tick(140);
  W().TimerLed_Tick();
  EXPECT_EQ(W().SliderTime->value(), 96);
  EXPECT_EQ(W().LabelBars->text(), QStringLiteral("%1 : %2").arg(app().songClock().Bar.load()).arg(app().songClock().BeatInBar.load()));
}

TEST(DisplayTickChoice, AudioMeterCapsEachSideBeforeScaling) {
  struct Case {
    int32_t left, right;
    uint8_t value;
  };
  // The rows fit the sum of both sides divided by 625 and rounded: 1,000 + 2,000 gives 4.8, shown
  // as 5. A lone 32,767 counts as 31,000 and gives 49.6, so 50; without the cap it would be 52.
  const Case cases[] = {{0, 0, 0}, {3125, 3125, 10}, {31000, 31000, 99}, {32767, 32767, 99}, {32767, 0, 50},
                        {1000, 2000, 5}};
  for (const Case& c : cases) EXPECT_EQ(AudioMeterValue(c.left, c.right), c.value) << c.left << "," << c.right;
}

TEST(DisplayTickChoice, KeyboardLocksAfterFiftyIdleTicksOnlyWithTheOption) {
  KeyboardAutoLock off;
  for (int t = 0; t < 200; ++t) ASSERT_FALSE(off.Tick(false));
  EXPECT_EQ(off.Locked, 0);

  KeyboardAutoLock on;
  int lockedAt = 0;
  // Tick returns true on the call that locks. The limit of 60 keeps the loop finite if the lock
  // does not come.
  for (int t = 1; t <= 60 && !lockedAt; ++t)
    if (on.Tick(true)) lockedAt = t;
  EXPECT_EQ(lockedAt, 51) << "five seconds of 100 ms ticks after the key, then the lock";
  EXPECT_EQ(on.Locked, -1);
  EXPECT_EQ(on.IdleTicks, 0);
  EXPECT_FALSE(on.Tick(true)) << "a locked keyboard stays locked without counting";
  EXPECT_EQ(on.IdleTicks, 0);
}

TEST_F(DisplayTick, TheTickLocksTheKeyboardWithANotice) {
  app().lockFlags().autolockKeyboard = true;
  W().LabelSave->hide();
  // Fifty idle ticks leave the keyboard open and the notice hidden; the next one does both the
  // locking and the showing.
  for (int t = 0; t < 50; ++t) W().TimerLed_Tick();
  EXPECT_TRUE(W().LabelSave->isHidden());
  W().TimerLed_Tick();
  EXPECT_EQ(W().AutoLock.Locked, -1);
  EXPECT_FALSE(W().LabelSave->isHidden());
  EXPECT_EQ(W().LabelSave->text().toStdString(), app().lang().LangText(579));
}

// An audio or video song of three seconds on its deck, the display reading its position.
class MediaTick : public DisplayTick {
 protected:
  // The file is a WAV for both kinds; the kind number alone makes the display treat it as audio
  // (2) or video (3). The length goes into entry 0 whichever deck holds the song. A failed ASSERT
  // leaves this helper but not the calling test.
  void PlayMedia(uint8_t kind, uint8_t deck) {
    const std::string wav = songs.file("three.wav");
    WriteConstantWav(wav, 44100 * 3, 0.25f);
    ASSERT_TRUE(app().audioComponent().Open(deck, wav));
    app().playlist().CurrentSong.kind = kind;
    AudioSongState& a = app().audioState();
    a.ActiveDeck = deck;
    a.LengthMs[0] = 3000;
  }
  void At(uint8_t deck, int32_t ms) { app().audioComponent().Seek(deck, ms); }
  // The display timer's period has passed: its tick runs, if the timer runs.
  void DisplayTimerFires() {
    // A stopped timer skips the tick, so a test that goes through here also fails when the display
    // timer was not left running.
    if (W().TimerLed->isActive()) W().TimerLed_Tick();
  }
};

TEST_F(MediaTick, PassingTheEndLocatorEndsTheSongOnce) {
  struct Case {
    uint8_t kind, deck;
  };
  for (const Case c : {Case{2, 1}, Case{3, 0}}) {
    SCOPED_TRACE(int(c.kind));
    PlayMedia(c.kind, c.deck);
    SongLocators& loc = app().songLocators();
    // EndSlot names the locator slot that ends the song, here slot 4 at 2,000 ms; 0 means that
    // none does.
    loc.Slots[4].Position = 2000;
    loc.EndSlot = 4;
    PlayState& play = app().playState();
    play.SongEnded.Clear();
    At(c.deck, 2000);
    W().TimerLed_Tick();
    EXPECT_FALSE(play.SongEnded) << "at the locator, not past it";
    EXPECT_EQ(loc.EndSlot, 4);
    At(c.deck, 2050);
    W().TimerLed_Tick();
    EXPECT_TRUE(play.SongEnded);
    EXPECT_EQ(loc.EndSlot, 0);
    play.SongEnded.Clear();
    At(c.deck, 2500);
    W().TimerLed_Tick();
    EXPECT_FALSE(play.SongEnded) << "the cleared slot ends nothing more";
  }
}

TEST_F(MediaTick, TimesSliderAndMeterFollowTheDeck) {
  struct Case {
    uint8_t kind, deck;
    int32_t at;
    const char* time;
    const char* countdown;
    int32_t slider;
  };
  // The time is rounded to the nearest second but the count-down is rounded up: at 1,600 ms the
  // remaining 1,400 ms show as "-0:02". The slider is cut: 1,600 of 3,000 ms is 53.3, so 53.
  const Case cases[] = {{2, 1, 1600, "0:02", "-0:02", 53}, {3, 0, 2900, "0:03", "-0:01", 96}, {2, 0, 0, "0:00", "-0:03", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    PlayMedia(c.kind, c.deck);
    At(c.deck, c.at);
    app().audioState().AudioMeter = 60;
    W().TimerLed_Tick();
    EXPECT_EQ(W().labelTime->text().toStdString(), c.time);
    EXPECT_EQ(W().LabelCountDown->text().toStdString(), c.countdown);
    EXPECT_EQ(W().SliderTime->value(), c.slider);
    EXPECT_EQ(W().ProgressControl1->Position(), 60);
    EXPECT_EQ(app().audioState().AudioMeter.load(), 50) << "the level falls by 10 a tick";
  }
  app().audioState().AudioMeter = 10;
  W().TimerLed_Tick();
  EXPECT_EQ(W().ProgressControl1->Position(), 0) << "below 11 the meter is dark";
}

TEST_F(MediaTick, TheLevelEventOfTheActiveDeckAloneDrivesTheMeter) {
  PlayMedia(2, 1);
  // The meter is read straight after the emit, so the level has to be stored while the signal is
  // delivered, without an event loop.
  emit app().audioComponent().events().Levels(0, 31000, 31000);
  EXPECT_EQ(app().audioState().AudioMeter.load(), 0);
  emit app().audioComponent().events().Levels(1, 31000, 31000);
  EXPECT_EQ(app().audioState().AudioMeter.load(), 99);
}

// A video opened from the window after a song: its time, count-down and slider follow the
// video as it plays, as an audio song's follow its deck; none keeps the song's values.
TEST_F(MediaTick, AVideoOpenedAfterASongShowsItsOwnTimeAndSlider) {
  SKIP_WITHOUT_FFMPEG();
  const std::string clip = songs.file("clip.mp4");
  ASSERT_TRUE(MakeVideo(clip, 20.0, VideoFormats().front().codecs));
  // The song leaves "0:02" on the label first, so a value that stayed behind would show up in the
  // checks of the video.
  Tick(150);
  DisplayTimerFires();
  ASSERT_EQ(W().labelTime->text().toStdString(), "0:02");

  S().Autostart = 1;
  // The dialog's answer is queued before the click that asks for it.
  dialogs().AnswerOpenFile(clip);
  W().CmdLOADFILE_Click();
  ASSERT_EQ(app().playlist().CurrentSong.kind, 3);
  struct Case {
    int32_t atMs;
    const char* time;
    const char* countdown;
    int32_t slider;
  };
  // Out of 20 seconds, 5,300 ms is 26.5 percent, cut to 26, and the 14,700 ms left round up to 15
  // seconds.
  const Case cases[] = {{300, "0:00", "-0:20", 1}, {5300, "0:05", "-0:15", 26}, {12300, "0:12", "-0:08", 61}};
  // Kept across the cases, since the video plays on between them; their times must therefore
  // ascend.
  int32_t played = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atMs);
    // The video's sound plays on, 100 ms between two display ticks.
    for (; played < c.atMs; played += 100) {
      // 4,410 frames are 100 ms at 44,100 Hz.
      audio().pull(4410);
      DisplayTimerFires();
    }
    EXPECT_EQ(W().labelTime->text().toStdString(), c.time);
    EXPECT_EQ(W().LabelCountDown->text().toStdString(), c.countdown);
    EXPECT_EQ(W().SliderTime->value(), c.slider);
  }
}

}  // namespace
