// Locators: following the clock, keys, jump marks, media, jumps and the two button rows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <thread>

#include "PlayingSong.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"

namespace {

using Strings = std::vector<std::string>;

// A MIDI song of 35 s (a millisecond a tick): controller 71 at 5,000 ms and notes 60 to 65 on
// channel 1 every 5,000 ms from 10,000 ms, none released; locators at 10,000 and 20,000 ms and
// a 10 ms tick period.
class Locators : public PlayingSong {
 protected:
  Locators() {
    SmfBuilder smf(0, 480);
    smf.Controller(5000, 1, 71, 9);
    for (int i = 0; i < 6; ++i) smf.NoteOn(5000, 1, 60 + i, 100);
    Load(smf.Bytes());
    S().RisTimer = 10;
    S().ModalitaNoteOff = 0;
    app().playlist().CurrentSong.kind = 1;
    loc().Slots[1] = {10000, "Verse"};
    loc().Slots[2] = {20000, "Chorus"};
  }

  SongLocators& loc() { return app().songLocators(); }
  Utility& utility() { return app().utility(); }
  void At(double clock) { app().songClock().Clock = clock; }
  double Clock() { return app().songClock().Clock.load(); }
  uint8_t CurrentSlot() { return loc().CurrentSlot; }
  // Plays from `ms` with the locators followed, as a song that has them plays.
  void Play(int32_t ms) {
    app().playState().HasLocators.Set();
    PlayFrom(ms);
  }
  // One period: the tick, then the display tick's look at the locators' media.
  void Period() {
    Ticks().Tick();
    utility().ShowLocatorMedia(1);
  }
  // Periods until the clock reaches `clock`; the periods it took.
  int PlayTo(double clock) {
    int periods = 0;
    for (; Clock() < clock && periods < 100000; ++periods) Period();
    return periods;
  }
  // Periods until a jump takes the clock back, at most `limit`; the periods it took.
  int PlayToJump(int limit) {
    for (int periods = 1; periods <= limit; ++periods) {
      const double before = Clock();
      Period();
      if (Clock() < before) return periods;
    }
    return limit;
  }
  // A new load of the song: its locators are read again with their marks.
  void Reload() {
    SongLocators fresh;
    fresh.Slots = loc().Slots;
    fresh.Key = loc().Key;
    loc() = fresh;
  }
};

TEST_F(Locators, CurrentSlotFollowsTheClockOnePeriodEarly) {
  Play(9900);
  const std::pair<double, uint8_t> steps[] = {{9980, 0}, {9990, 1}, {15000, 1}, {19980, 1}, {19990, 2}, {29000, 2}};
  for (const auto& [clock, slot] : steps) {
    PlayTo(clock);
    EXPECT_EQ(Clock(), clock);
    EXPECT_EQ(CurrentSlot(), slot) << clock;
  }
}

TEST_F(Locators, MediaShowsOnlyOnceTheClockIsPast) {
  const std::string text = home() + "/verse.txt";
  const std::string rtf = home() + "/chorus.RTF";
  WriteFileBytes(text, "Verse one\r\n");
  WriteFileBytes(rtf, "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}\\f0\\fs24 Chorus \\'e8 here\\par next}");
  loc().MediaPath[1] = text;
  loc().MediaPath[2] = rtf;
  QTextBrowser* stand = app().mainw().LeggioRTF;
  Play(9900);
  PlayTo(10000);
  EXPECT_EQ(CurrentSlot(), 1);
  EXPECT_TRUE(stand->isHidden()) << "current already, but its media waits for the clock to pass";
  Period();
  EXPECT_FALSE(stand->isHidden());
  EXPECT_EQ(stand->toPlainText().toStdString(), "Verse one\n");
  EXPECT_EQ(app().songSettings().MediaPath, text);
  PlayTo(20000);
  EXPECT_EQ(stand->toPlainText().toStdString(), "Verse one\n");
  Period();
  EXPECT_EQ(stand->toPlainText().toStdString(), "Chorus \u00e8 here\nnext");
}

TEST_F(Locators, PictureMediaBecomesTheBackground) {
  const std::string picture = home() + "/stage.jpg";
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(picture)));
  loc().MediaPath[1] = picture;
  Mainw& w = app().mainw();
  ASSERT_TRUE(w.Picture().isNull());
  At(10010);
  utility().ShowLocatorMedia(1);
  ASSERT_FALSE(w.Picture().isNull());
  const QColor shown = w.Picture().pixelColor(0, 0);
  EXPECT_TRUE(shown.red() > 240 && shown.green() < 16 && shown.blue() < 16) << "the media picture, not the background";
}

TEST_F(Locators, JumpAlwaysRepeatsUntilTheExitLoopKey) {
  loc().Slots[2].JumpAlways = '1';
  Play(10000);
  // Each pass plays the section's two notes and, at the jump one period before the second
  // locator, releases them and goes back to the first locator.
  const Strings loop = {"90 3C 64", "90 3D 64", "90 3C 00", "90 3D 00"};
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    Forget();
    EXPECT_EQ(PlayToJump(2000), 999);
    EXPECT_EQ(Clock(), 10000);
    EXPECT_EQ(CurrentSlot(), 1);
    EXPECT_EQ(Port0(), loop);
  }
  // The exit-loop key lets one pass through: the song plays on into the second section.
  loc().SkipNextJump = -1;
  Forget();
  EXPECT_EQ(PlayToJump(1001), 1001);
  EXPECT_EQ(Clock(), 20010);
  EXPECT_EQ(CurrentSlot(), 2);
  EXPECT_EQ(Port0(), (Strings{"90 3C 64", "90 3D 64", "90 3E 64"}));
  EXPECT_FALSE(loc().SkipNextJump);
  // Back in the first section, the loop holds again.
  utility().GoToLocator(1, false);
  EXPECT_EQ(PlayToJump(2000), 999);
  EXPECT_EQ(Clock(), 10000);
}

TEST_F(Locators, JumpOnceActsOncePerLoad) {
  loc().Slots[2].JumpOnce = '1';
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    Play(10000);
    EXPECT_EQ(PlayToJump(2000), 999);
    EXPECT_EQ(Clock(), 10000);
    EXPECT_EQ(PlayToJump(1001), 1001) << "the second pass runs on";
    EXPECT_EQ(Clock(), 20010);
    EXPECT_EQ(CurrentSlot(), 2);
    Reload();
  }
}

TEST_F(Locators, KeysSetTheMidiTranspositionAfterTheNotesAreReleased) {
  app().songSettings().BaseTransposition = -1;
  app().songSettings().MidiTransposition = -1;
  loc().Key[1] = "0";
  loc().Key[2] = "2";
  Play(9900);
  struct Step {
    double clock;
    int32_t transposition;
    const char* label;
  };
  // The first locator's key is the song's own; the second's moves it two semitones up.
  const Step steps[] = {{10020, -1, "0"}, {19980, -1, "0"}, {19990, 1, "0"}, {20020, 1, "1"}};
  for (const Step& s : steps) {
    PlayTo(s.clock);
    EXPECT_EQ(static_cast<int32_t>(app().songSettings().MidiTransposition), s.transposition) << s.clock;
    EXPECT_EQ(app().mainw().labelTonalita->text().toStdString(), s.label) << "the display tick shows the change";
  }
  // The notes that sound at the old key are released before the first note at the new one.
  EXPECT_EQ(Port0Timed(), (std::vector<Sent>{{10010, 0, "90 3B 64"},
                                             {15010, 0, "90 3C 64"},
                                             {19990, 0, "90 3B 00"},
                                             {19990, 0, "90 3C 00"},
                                             {20010, 0, "90 3F 64"}}));
  EXPECT_EQ(static_cast<int32_t>(loc().KeyLabelRefresh), 0);
}

TEST_F(Locators, AudioSongKeysStepTheAudioTranspositionWithinItsLimits) {
  app().playlist().CurrentSong.kind = 2;
  app().audioState().ActiveDeck = 0;
  loc().Key[1] = "3";
  loc().Key[2] = "20";
  const std::pair<int32_t, int32_t> steps[] = {{10001, 3}, {20001, 12}};
  for (const auto& [position, transposition] : steps) {
    app().audioState().AudioPosition = position;
    EXPECT_EQ(utility().FollowLocators(2), 0);
    EXPECT_EQ(app().songSettings().AudioTransposition, transposition);
    EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(0), static_cast<float>(transposition));
  }
  EXPECT_EQ(static_cast<int32_t>(app().songSettings().MidiTransposition), 0);
}

TEST_F(Locators, GoToLocatorMovesQuietlyAndShowsTheButtons) {
  Mainw& w = app().mainw();
  for (QPushButton* b : w.CmdLoc1) b->hide();
  utility().GoToLocator(3, false);
  EXPECT_EQ(Clock(), 0) << "an empty slot moves nothing";
  EXPECT_FALSE(w.CmdLoc1[9]->isHidden()) << "the buttons are shown all the same";
  for (QPushButton* b : w.CmdLoc1) b->hide();
  utility().GoToLocator(1, true);
  EXPECT_EQ(Clock(), 10000);
  EXPECT_EQ(static_cast<uint8_t>(loc().CurrentSlot), 1);
  EXPECT_TRUE(w.CmdLoc1[0]->isHidden()) << "keep buttons";
  EXPECT_EQ(Port0(), Strings{}) << "quiet: the controller before the position is not sent";
}

TEST_F(Locators, RightClickJumpsAtTheNextBarLineOnlyForMidiSongs) {
  utility().QueueLocatorJump(2);
  EXPECT_TRUE(app().playState().PendingJump);
  EXPECT_EQ(app().playState().PendingJumpSlot.load(), 2);
  EXPECT_EQ(Clock(), 0);
  app().playState().PendingJump.Clear();
  app().playlist().CurrentSong.kind = 2;
  utility().QueueLocatorJump(2);
  EXPECT_FALSE(app().playState().PendingJump);
  EXPECT_EQ(static_cast<uint8_t>(loc().CurrentSlot), 2) << "an audio song jumps at once";
}

TEST_F(Locators, JumpInsideTheTickShowsTheButtonsThroughTheUserInterfaceThread) {
  Mainw& w = app().mainw();
  for (QPushButton* b : w.CmdLoc1) b->hide();
  app().audioState().SecondAudioTrack = -1;
  loc().Key[1] = "4";
  PlayState& play = app().playState();
  std::thread tick([&] {
    EXPECT_TRUE(play.Gate.Enter(play.Busy));
    At(9990);
    utility().FollowLocators(1);
    utility().GoToLocator(2, false);
    play.Gate.Leave();
  });
  tick.join();
  EXPECT_EQ(Clock(), 20000);
  EXPECT_TRUE(w.CmdLoc1[0]->isHidden()) << "no window is touched from the tick";
  EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(17), 0.0f) << "nor an audio player";
  EXPECT_TRUE(ProcessEventsUntil([&] { return !w.CmdLoc1[0]->isHidden(); }));
  EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(17), 4.0f);
}

TEST_F(Locators, ButtonsShowTheSlotsAndTheirRoles) {
  loc().Slots[3] = {30000, "Solo"};
  loc().StartSlot = 1;
  loc().EndSlot = 2;
  Mainw& w = app().mainw();
  utility().RefreshLocatorButtons();
  struct Row {
    size_t button;
    bool enabled;
    QColor colour;
    const char* tip;
  };
  const Row rows[] = {{0, true, {0, 200, 200}, "Verse"},
                      {1, true, {10, 200, 10}, "Chorus"},
                      {2, true, {192, 192, 192}, "Solo"},
                      {3, false, {192, 192, 192}, ""}};
  for (const Row& r : rows) {
    QPushButton* b = w.CmdLoc1[r.button];
    EXPECT_EQ(b->isEnabled(), r.enabled) << r.button;
    EXPECT_EQ(b->palette().color(QPalette::Button), r.colour) << r.button;
    EXPECT_EQ(b->toolTip().toStdString(), r.tip) << r.button;
    EXPECT_FALSE(b->isHidden()) << r.button;
  }
}

TEST_F(Locators, BookedSongRowPicksStartAndEnd) {
  for (size_t slot : {2, 5, 7}) loc().NextSlots[slot] = {static_cast<int32_t>(slot * 1000), "L" + std::to_string(slot)};
  Mainw& w = app().mainw();
  struct Click {
    int index;
    Qt::MouseButton button;
    const char* label;
    uint8_t start, end;
  };
  // The label lists the marks in slot order.
  const Click clicks[] = {
      {1, Qt::LeftButton, "S2", 2, 0},  {4, Qt::RightButton, "S2E5", 2, 5}, {1, Qt::LeftButton, "E5", 0, 5},
      {6, Qt::LeftButton, "E5S7", 7, 5}, {6, Qt::RightButton, "", 0, 0},
  };
  for (const Click& c : clicks) {
    w.CmdLoc2_MouseDown(c.index, c.button);
    EXPECT_EQ(w.LabelLocators2->text().toStdString(), c.label);
    EXPECT_EQ(std::make_pair(loc().NextStartSlot, loc().NextEndSlot), std::make_pair(c.start, c.end)) << c.label;
  }
  EXPECT_FALSE(w.CmdLoc2[0]->isEnabled());
  EXPECT_TRUE(w.CmdLoc2[4]->isEnabled());
  EXPECT_EQ(w.CmdLoc2[4]->toolTip().toStdString(), "L5");
}

TEST_F(Locators, MouseOnTheLocatorButtons) {
  Mainw& w = app().mainw();
  utility().RefreshLocatorButtons();
  const auto press = [](QPushButton* b, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &e);
  };
  press(w.CmdLoc1[1], Qt::RightButton);
  EXPECT_TRUE(app().playState().PendingJump);
  EXPECT_EQ(app().playState().PendingJumpSlot.load(), 2);
  press(w.CmdLoc1[0], Qt::LeftButton);
  EXPECT_EQ(Clock(), 10000);
  press(w.CmdLoc1[5], Qt::LeftButton);
  EXPECT_EQ(Clock(), 10000) << "an empty slot's button is disabled";
}

}  // namespace
