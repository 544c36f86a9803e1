// The main window's locator rows and what the locators show on it: the current song's buttons
// with their roles, the booked song's row, mouse presses on the buttons, and the locators'
// pictures and documents.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <string>

#include "WindowSong.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

// A MIDI song of 35 s (a millisecond a tick) loaded as the program loads it, with locators at
// 10,000 ms ("Verse") and 20,000 ms ("Chorus").
class LocatorButtons : public WindowSong {
 protected:
  // No tempo event is added, so the MIDI default of 500,000 µs a quarter note applies, and at 500
  // ticks a quarter one tick is one millisecond. Seven deltas of 5000 ticks end at 35,000 ms,
  // beyond both locators.
  LocatorButtons() {
    SmfBuilder smf(0, 500);
    for (int i = 0; i < 7; ++i) smf.NoteOn(5000, 1, 60 + i, 100);
    Open(Song("song.mid", smf.Bytes()));
    // Slot n belongs to button n - 1, so slots 1 and 2 are CmdLoc1[0] and CmdLoc1[1]. In the start
    // and end fields slot number 0 means that no slot is chosen.
    loc().Slots[1] = {10000, "Verse"};
    loc().Slots[2] = {20000, "Chorus"};
  }
  SongLocators& loc() { return app().songLocators(); }
  Utility& utility() { return app().utility(); }
  double Clock() { return app().songClock().Clock.load(); }
  // Run before the call under test, so that a button found shown afterwards was shown by that
  // call.
  void HideButtons() {
    for (QPushButton* b : W().CmdLoc1) b->hide();
  }
  // sendEvent delivers the press before it returns, so its effect can be checked on the next line.
  // No release follows: what the tests see comes from the press alone.
  static void Press(QPushButton* b, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &e);
  }
};

TEST_F(LocatorButtons, ButtonsShowTheSlotsAndTheirRoles) {
  loc().Slots[3] = {30000, "Solo"};
  loc().StartSlot = 1;
  loc().EndSlot = 2;
  HideButtons();
  // The slots were written straight into the song's locators, so the display has to be told before
  // the buttons are read.
  M().display().LocatorsChanged();
  struct Row {
    size_t button;
    bool enabled;
    QColor colour;
    const char* tip;
  };
  // Slot 1 is the start and slot 2 the end, each with its own colour. Slot 3 is filled but has no
  // role and keeps the plain grey; empty slot 4 has the same grey, and is told apart by being
  // disabled and having no tip.
  const Row rows[] = {{0, true, {0, 200, 200}, "Verse"},
                      {1, true, {10, 200, 10}, "Chorus"},
                      {2, true, {192, 192, 192}, "Solo"},
                      {3, false, {192, 192, 192}, ""}};
  for (const Row& r : rows) {
    QPushButton* b = W().CmdLoc1[r.button];
    EXPECT_EQ(b->isEnabled(), r.enabled) << r.button;
    EXPECT_EQ(b->palette().color(QPalette::Button), r.colour) << r.button;
    EXPECT_EQ(b->toolTip().toStdString(), r.tip) << r.button;
    EXPECT_FALSE(b->isHidden()) << r.button;
  }
}

TEST_F(LocatorButtons, GoToLocatorShowsTheButtonsUnlessItKeepsThem) {
  struct Case {
    uint8_t slot;
    bool keepButtons;
    double clock;
    bool shown;
  };
  // Slot 3 is empty in this test, so its expected clock is 0. Slot 1 moves the clock to 10,000
  // but, asked to keep the buttons, leaves them hidden.
  const Case cases[] = {{3, false, 0, true}, {1, true, 10000, false}, {2, false, 20000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.slot));
    HideButtons();
    utility().GoToLocator(c.slot, c.keepButtons);
    EXPECT_EQ(Clock(), c.clock);
    // isHidden reads the button's own state, so the check does not depend on the main window being
    // on the screen.
    for (QPushButton* b : W().CmdLoc1) EXPECT_EQ(!b->isHidden(), c.shown);
  }
}

// The left button marks the start and the right one the end; index 1 is slot 2. A second left
// press on slot 2 takes the start away and leaves the end at 5. The last click, a right press on
// slot 7 while that is the start, leaves neither mark.
TEST_F(LocatorButtons, BookedSongRowPicksStartAndEnd) {
  for (size_t slot : {2, 5, 7}) loc().NextSlots[slot] = {static_cast<int32_t>(slot * 1000), "L" + std::to_string(slot)};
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
    W().CmdLoc2_MouseDown(c.index, c.button);
    EXPECT_EQ(W().LabelLocators2->text().toStdString(), c.label);
    EXPECT_EQ(std::make_pair(loc().NextStartSlot, loc().NextEndSlot), std::make_pair(c.start, c.end)) << c.label;
  }
  // Slot 1 of the booked song was never filled, while index 4 is slot 5, filled above with the
  // label "L5".
  EXPECT_FALSE(W().CmdLoc2[0]->isEnabled());
  EXPECT_TRUE(W().CmdLoc2[4]->isEnabled());
  EXPECT_EQ(W().CmdLoc2[4]->toolTip().toStdString(), "L5");
}

TEST_F(LocatorButtons, MouseOnTheLocatorButtons) {
  // This enables the buttons of the filled slots; Qt does not pass mouse presses on to a disabled
  // button's handlers.
  M().display().LocatorsChanged();
  // A right press on slot 2's button only books the jump, so the clock must still stand at 0. The
  // left press further down moves it at once.
  Press(W().CmdLoc1[1], Qt::RightButton);
  EXPECT_TRUE(app().playState().PendingJump);
  EXPECT_EQ(app().playState().PendingJumpSlot.load(), 2);
  EXPECT_EQ(Clock(), 0) << "a MIDI song jumps at the next bar line";
  Press(W().CmdLoc1[0], Qt::LeftButton);
  EXPECT_EQ(Clock(), 10000);
  Press(W().CmdLoc1[5], Qt::LeftButton);
  EXPECT_EQ(Clock(), 10000) << "an empty slot's button is disabled";
}

TEST_F(LocatorButtons, DocumentsShowOnTheTextStandOnceTheClockIsPast) {
  struct Case {
    uint8_t slot;
    const char* file;
    std::string bytes;
    std::string text;
  };
  // The plain text's CR LF must come out as a single line feed. In the RTF, \'e8 must become è and
  // \par a line break, with the font table left out of the text.
  const Case cases[] = {
      {1, "verse.txt", "Verse one\r\n", "Verse one\n"},
      {2, "chorus.RTF", "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}\\f0\\fs24 Chorus \\'e8 here\\par next}",
       "Chorus \u00e8 here\nnext"},
  };
  QTextBrowser* stand = W().LeggioRTF;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    loc().MediaPath[c.slot] = Song(c.file, c.bytes);
    app().songClock().Clock = loc().Slots[c.slot].Position;
    utility().ShowLocatorMedia(1);
    // Only the first case can check this: in the second the stand is still showing the first
    // document.
    if (c.slot == 1) {
      EXPECT_TRUE(stand->isHidden()) << "at the locator, not past it";
    }
    app().songClock().Clock = loc().Slots[c.slot].Position + 10;
    utility().ShowLocatorMedia(1);
    EXPECT_FALSE(stand->isHidden());
    EXPECT_EQ(stand->toPlainText().toStdString(), c.text);
  }
}

TEST_F(LocatorButtons, PictureMediaBecomesTheBackground) {
  const std::string picture = songs.file("stage.jpg");
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(picture)));
  loc().MediaPath[1] = picture;
  W().Logo2->show();  // locators pass while the song plays
  // With no picture beforehand, the one found after the call can only have come from the locator.
  ASSERT_TRUE(W().Picture().isNull());
  app().songClock().Clock = 10010;
  utility().ShowLocatorMedia(1);
  ASSERT_FALSE(W().Picture().isNull());
  // JPEG is lossy, so the red pixel is compared within limits and not for equality.
  const QColor shown = W().Picture().pixelColor(0, 0);
  EXPECT_TRUE(shown.red() > 240 && shown.green() < 16 && shown.blue() < 16) << "the media picture, not the background";
}

}  // namespace
