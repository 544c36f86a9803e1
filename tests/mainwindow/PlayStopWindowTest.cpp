// What the main window shows and takes while a song starts and stops: the countdown painted
// while the user's input is held back, the metronome button the count-in reads, the logos,
// CD+G and song list at the start, the idle screen at the stop, the song's picture, the
// automatic cross-fade and the sequencer's mode-0 timer ticking through the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "audio/CrossfadeState.h"
#include "WindowSong.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

// A tick per millisecond, the first note at 1,000 ms.
std::string FirstNoteAt1000() {
  // No tempo event is written, so the MIDI default of 500,000 microseconds to the quarter holds;
  // over 500 ticks that makes one millisecond a tick.
  return SmfBuilder(0, 500).Program(0, 1, 5).NoteOn(1000, 1, 60, 90).NoteOff(500, 1, 60).Bytes();
}

// Songs are opened through Load, which only loads them; each test sets its options first, then
// starts the song with PlaySong or the Play button and reads the window and the play state.
class PlayStopWindow : public WindowSong {
 protected:
  PlayStopWindow() { S().SysExSleep = 5; }
  void Load(const std::string& name = "song.mid") { Open(Song(name, FirstNoteAt1000())); }
  bool Running() { return bool(app().timer().state().Running); }
  PlayState& P() { return app().playState(); }
};

TEST_F(PlayStopWindow, WaitAfterLoadingPaintsTheCountdownAndHoldsTheUsersInputBack) {
  S().DelayMS = 40;
  Load();
  // Paint events reach only a visible widget, so without this the recorder would stay empty.
  W().show();
  std::vector<std::string> painted;
  // PlaySong returns with the countdown already hidden, so its texts have to be caught while they
  // are painted. The filter runs before the label handles the event, and returning false lets the
  // label go on to paint.
  struct PaintRecorder : QObject {
    std::vector<std::string>* painted;
    QLabel* label;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == label && e->type() == QEvent::Paint) painted->push_back(label->text().toStdString());
      return false;
    }
  } recorder;
  recorder.painted = &painted;
  recorder.label = W().LabelSave;
  W().LabelSave->installEventFilter(&recorder);
  // A click on the microphone button and a key, both queued before the wait.
  const QPointF centre = QRectF(W().vbkMic->rect()).center();
  // A button toggles on the release that follows a press, so both are needed for a click.
  // postEvent takes ownership of the events, hence new without delete.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(W().vbkMic, new QMouseEvent(type, centre, W().vbkMic->mapToGlobal(centre),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(&W(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));

  M().PlaySong();
  W().LabelSave->removeEventFilter(&recorder);
  EXPECT_TRUE(Running());
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.front(), "Milliseconds to wait before the start  - 40");
  // The last text painted is 5: the countdown is hidden without ever showing 0.
  EXPECT_EQ(painted.back(), "Milliseconds to wait before the start  - 5");
  EXPECT_FALSE(W().LabelSave->isVisible());
  // Had the wait delivered the queued click, the button would now be checked.
  EXPECT_FALSE(W().vbkMic->isChecked()) << "the click was held back";
}

TEST_F(PlayStopWindow, EscOnTheWindowEndsTheWaitAndHidesTheCountdown) {
  S().DelayMS = 500;
  Load();
  // Queued before the start, so the key is already there when the wait first looks for events.
  QCoreApplication::postEvent(&W(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  M().PlaySong();
  EXPECT_FALSE(Running());
  // A wait run to its end would have put the clock at 1,510.
  EXPECT_EQ(clock().NowMs(), 1010) << "Esc ends the wait at once, after the load's 10 ms";
  // isVisibleTo asks whether the label would show along with its window, so the answer does not
  // depend on the window itself being on the screen.
  EXPECT_FALSE(W().LabelSave->isVisibleTo(&W()));
}

TEST_F(PlayStopWindow, CountInLabelGoesAfterItsPeriod) {
  S().BattuteMetronomo = 1;
  Load();
  // Stopped first, so that finding it active afterwards can only come from PlaySong.
  W().TimerNotify->stop();
  M().PlaySong();
  EXPECT_TRUE(Running());
  EXPECT_EQ(W().LabelSave->text().toStdString(), " Wait  -1");
  // The text is still there when PlaySong returns; this timer is what ends it. The test checks
  // that it is armed and does not wait for it to fire.
  EXPECT_TRUE(W().TimerNotify->isActive());
}

TEST_F(PlayStopWindow, MetronomeButtonKeepsTheMetronomeOnAfterTheCountIn) {
  app().songClock().StartPosition = 0;
  for (bool pressed : {true, false}) {
    W().ChkMetromomo->setChecked(pressed);
    EXPECT_EQ(bool(P().MetronomeButtonDown), pressed);
    EXPECT_EQ(bool(P().MetronomeOn), pressed);
    // The metronome is forced on before the count-in. With the button up CountIn must therefore
    // switch it off, and with the button down it must leave it on.
    P().MetronomeOn.Set();
    uint8_t bars = 1;
    float bpm = 120;
    M().CountIn(bars, bpm);
    EXPECT_EQ(bool(P().MetronomeOn), pressed);
  }
}

TEST_F(PlayStopWindow, StartShowsTheCdgAndTheListGivesWayUnlessLocked) {
  // The graphics file shares the song's base name, duet, and differs only in its extension, here
  // in capitals.
  WriteFileBytes(songs.file("duet.CDG"), "cdg");
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "list locked" : "list free");
    W().CheckLockList->setChecked(locked);
    // Shown again in each round, because the start in the unlocked round hides it.
    W().FrameList->show();
    Load("duet.kar");
    M().PlaySong();
    EXPECT_TRUE(W().ImageCDG->isVisibleTo(&W()));
    EXPECT_FALSE(W().Logo2->isVisibleTo(&W()));
    EXPECT_FALSE(W().ImageLogo->isVisibleTo(&W()));
    EXPECT_EQ(W().FrameList->isVisibleTo(&W()), locked);
  }
}

TEST_F(PlayStopWindow, StartShowsThePlayingLogoAndStopTheIdleScreen) {
  Load();
  M().PlaySong();
  EXPECT_TRUE(W().Logo2->isVisibleTo(&W()));
  EXPECT_FALSE(W().ImageLogo->isVisibleTo(&W()));
  Tick(120);
  // A text other than the idle one, so that the "0 : 0" checked below must have been written by
  // the stop.
  W().LabelBars->setText(QStringLiteral("1 : 2"));
  M().StopAll();
  EXPECT_FALSE(Running());
  EXPECT_EQ(W().LabelBars->text().toStdString(), "0 : 0");
  EXPECT_TRUE(W().ImageLogo->isVisibleTo(&W()));
  EXPECT_FALSE(W().Logo2->isVisibleTo(&W()));
  EXPECT_FALSE(W().ImageCDG->isVisibleTo(&W()));
}

TEST_F(PlayStopWindow, PlayStartsASongStoppedWhilePausedAgain) {
  Load();
  // Kind 1 is a MIDI song, as in the cross-fade table further down.
  app().playlist().CurrentSong.kind = 1;
  W().vbkPlay->click();
  // Playing on for some ticks moves the pause past the first note, so the clock checked at the end
  // tells a fresh start from a resume.
  Tick(20);
  ASSERT_TRUE(Running());
  W().vbkPause->click();
  ASSERT_FALSE(Running());
  ASSERT_TRUE(P().Paused);
  W().vbkSTOP->click();
  EXPECT_FALSE(P().Paused) << "a stopped song is no longer paused";
  EXPECT_TRUE(W().ImageLogo->isVisibleTo(&W()));
  W().vbkPlay->click();
  EXPECT_TRUE(Running()) << "Play starts it again";
  EXPECT_EQ(app().songClock().Clock.load(), 1000) << "from its start at the first note, not where it was paused";
  EXPECT_FALSE(W().ImageLogo->isVisibleTo(&W()));
}

TEST_F(PlayStopWindow, StopDuringACrossfadeStopsTheFadeOutTimer) {
  Load();
  M().PlaySong();
  // The state in the middle of a cross-fade is set by hand; no second song is needed. With
  // MixingActive set, StopAll ends the fade-out timer but leaves the sequencer running.
  app().crossfade().FadingOut = true;
  W().FadeOutTimer->start();
  app().crossfade().MixingActive.Set();
  M().StopAll();
  EXPECT_FALSE(W().FadeOutTimer->isActive());
  EXPECT_TRUE(Running()) << "the cross-fade ends the old song itself";
}

TEST_F(PlayStopWindow, SongPictureIsSizedToTheWindow) {
  const std::string jpg = songs.file("stage.JPG");
  // The pixels are left unset, since only the size is compared.
  QImage(64, 32, QImage::Format_RGB32).save(QString::fromStdString(jpg), "JPG");
  struct Case {
    const char* name;
    uint8_t mediaImgMode;
    bool picture;
  };
  const Case cases[] = {{"picture", 0, true}, {"picture by mode 2", 2, true}, {"mode 1 shows none", 1, false}};
  Load();
  W().resize(400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A small picture stands in the window before each start. Mode 1 must clear it for Picture()
    // to be null, and in the other modes a leftover would be caught by its 8 x 8 size.
    W().SetPicture(QImage(8, 8, QImage::Format_RGB32));
    app().songSettings().MediaPath = jpg;
    S().MediaImgMode = c.mediaImgMode;
    M().PlaySong();
    EXPECT_EQ(!W().Picture().isNull(), c.picture);
    if (c.picture) {
      // The file is twice as wide as it is high, yet the picture takes the window's exact size:
      // the proportions are not kept.
      EXPECT_EQ(W().Picture().size(), W().size());
    }
  }
}

TEST_F(PlayStopWindow, CrossfadeStartsWhenLessThanTheMixingTimeIsLeftAndTheKindsAllowIt) {
  struct Case {
    const char* name;
    uint8_t autoMix, current, next;
    int32_t remaining;
    bool starts;
  };
  // Kinds are 0 for no song, 1 MIDI, 2 audio and 3 video. Mode 1 mixes audio only, mode 2 MIDI as
  // well. Remaining time is negative: -2999 starts the mix and -3000 does not, so the limit itself
  // is still too early. The mixing time is not set here, so these edges rest on the value the
  // fixture leaves.
  const Case cases[] = {
      {"audio to audio", 1, 2, 2, -2000, true},
      {"mode 1 refuses MIDI", 1, 1, 2, -2000, false},
      {"MIDI to audio", 2, 1, 2, -2000, true},
      {"audio to MIDI", 2, 2, 1, -2999, true},
      {"video next", 2, 1, 3, -2000, false},
      {"no song", 2, 0, 1, -2000, false},
      {"more than the mixing time left", 2, 1, 1, -3000, false},
      {"off", 0, 2, 2, -100, false},
  };
  W().show();
  int starts = 0;
  // Takes the place of the real mix, so a case only counts the calls; an automatic start must pass
  // false.
  M().hooks().MixNow = [&](bool manual) {
    EXPECT_FALSE(manual);
    ++starts;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case counts from zero, so a second start within one call would fail too.
    starts = 0;
    S().AutoMix = c.autoMix;
    app().playlist().CurrentSong.kind = c.current;
    app().playlist().NextSong.kind = c.next;
    W().RemainingTime = c.remaining;
    app().utility().StartAutoMixWhenDue();
    EXPECT_EQ(starts, c.starts ? 1 : 0);
  }
  // The values of the first case again, which did start, with the -100 left by the last one. Only
  // the hidden window can be the reason for no start.
  S().AutoMix = 1;
  app().playlist().CurrentSong.kind = 2;
  app().playlist().NextSong.kind = 2;
  W().hide();
  app().utility().StartAutoMixWhenDue();
  EXPECT_EQ(starts, 0) << "not while the main window is hidden";
}

// Mode 0 is the window's timer once the window is loaded: its ticks play the song.
TEST_F(PlayStopWindow, ModeZeroTicksThroughTheWindowsTimer) {
  Load();
  StartTimer(10);
  ASSERT_TRUE(timers().starts.back().eventLoop);
  int32_t start = 990;
  M().SeekTo(start, true);
  // Drops whatever the seek itself sent, so that the port holds only what the ticks send.
  ClearSent();
  Tick(2);
  EXPECT_EQ(app().songClock().Clock.load(), 1010);
  // From 990 two ticks of 10 ms reach 1,000 and 1,010. The note at 1,000 goes out once: 90 is
  // note-on for channel 1, 3C is note 60 and 5A is velocity 90.
  EXPECT_EQ(Port(0), std::vector<std::string>{"90 3C 5A"});
}

}  // namespace
