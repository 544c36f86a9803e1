// The catalogue's keys and wheel: in the grid, in the filter boxes, those the main window
// hands on while the panel is shown, and the key poll's steps; the font zoom and the kind
// switch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "CataloguePanelFixture.h"
#include "app/App.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MouseAdvanced.h"
#include "online/windows/ctrCatalogue.h"
#include "platform/Keyboard.h"
#include "playlist/SongCell.h"
#include "songdb/SongSettings.h"
#include "support/RealMouse.h"

namespace {

constexpr uint8_t kMidiSongKind = 1;

class CatalogueKeys : public CataloguePanelFixture {
 protected:
  // Two hundred rows overflow the grid, which gives the wheel test a scroll bar with room to move.
  // The current song is set last, after the view is entered, because entering clears the song
  // display.
  void SetUp() override {
    CatalogueRows rows;
    for (int i = 1; i <= 200; ++i) rows.push_back(Song(i, "Song " + std::to_string(i), i, "Artist"));
    WriteCatalogue(rows);
    ShowWindow();
    EnterView();
    app().playlist().CurrentSong.kind = kMidiSongKind;  // a MIDI song is the current one
  }
  int Transposition() { return app().songSettings().MidiTransposition; }
  double FontSize() { return P().GridCat->font().pointSizeF(); }
  // The event goes straight to the target and is handled before the call returns, whichever widget
  // has the focus. No release follows.
  void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
  }
};

TEST_F(CatalogueKeys, PlusAndMinusInTheGridTransposeAloneAndZoomWithCtrl) {
  struct Case {
    int16_t key, shift;
    int transposition;  // the change
    double font;        // the change
  };
  // Two codes stand for plus (187, 107) and two for minus (189, 109). The zoom needs a shift value
  // of exactly 2: with 1 or 3 neither the pitch nor the font moves. The two steps up are followed
  // by two down, so the font ends where it began.
  const Case cases[] = {{187, 0, +1, 0}, {107, 0, +1, 0}, {189, 0, -1, 0}, {109, 0, -1, 0},
                        {187, 2, 0, +2}, {107, 2, 0, +2}, {189, 2, 0, -2}, {109, 2, 0, -2},
                        {187, 1, 0, 0},  {189, 1, 0, 0},  {187, 3, 0, 0}};
  for (const Case& c : cases) {
    // Changes carry over from one case to the next, so the values are read again before each key
    // and only the difference is compared.
    const int transposition = Transposition();
    const double font = FontSize();
    P().GridCat_KeyDown(c.key, c.shift);
    EXPECT_EQ(Transposition() - transposition, c.transposition) << c.key << "/" << c.shift;
    EXPECT_DOUBLE_EQ(FontSize() - font, c.font) << c.key << "/" << c.shift;
  }
}

TEST_F(CatalogueKeys, TheMainWindowsKeysTransposeOnlyWithTheGridHiddenAndNeverWithCtrl) {
  struct Case {
    bool hidden;
    int16_t key, shift;
    int transposition;
  };
  const Case cases[] = {{false, 187, 0, 0}, {true, 187, 0, +1}, {true, 107, 0, +1}, {true, 189, 0, -1},
                        {true, 109, 0, -1}, {true, 187, 2, 0},  {false, 187, 2, 0}, {true, 65, 0, 0}};
  for (const Case& c : cases) {
    // The panel's state is set anew for each case. With the grid showing, key 187 must change
    // nothing here; collapsed, the same key raises the transposition by one.
    if (c.hidden) P().Control_Hide();
    else P().Control_restore();
    const int before = Transposition();
    // Copies, because the key handler is given variables it could write to, and the test compares
    // them with the case afterwards.
    int16_t key = c.key, shift = c.shift;
    P().SIM_KEY(key, shift);
    EXPECT_EQ(Transposition() - before, c.transposition) << c.hidden << " " << c.key << "/" << c.shift;
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(shift, c.shift) << "the arguments come back unchanged";
  }
}

TEST_F(CatalogueKeys, EscStopsAtOnceOrOnTheSecondPressAsTheOptionSays) {
  int16_t esc = 27, none = 0;
  // A reference to the window's own flag, so the checks below see what the handler writes. Armed
  // is -1 and disarmed is 0; the reset to 0 makes the first press count as the first.
  int16_t& armed = W().AutoLock.EscArmed;
  S().DBEsc = true;
  armed = 0;
  P().SIM_KEY(esc, none);
  EXPECT_EQ(armed, -1) << "the first Esc arms";
  P().SIM_KEY(esc, none);
  EXPECT_EQ(armed, 0) << "the second stops and disarms";
  S().DBEsc = false;
  for (int i = 0; i < 2; ++i) {
    P().SIM_KEY(esc, none);
    EXPECT_EQ(armed, 0) << "every Esc stops at once";
  }
}

TEST_F(CatalogueKeys, TheWheelScrollsFiveLinesWhateverTheTurn) {
  QScrollBar& bar = *P().GridCat->verticalScrollBar();
  // The run moves between 20 and 30, so a maximum above 40 keeps the bar's ends from cutting a
  // step short.
  ASSERT_GT(bar.maximum(), 40);
  bar.setValue(30);
  // Only the sign of the rotation counts: from 30, +120 gives 25, +480 gives 20 and not 5, -120
  // returns to 25, and 0 leaves it there.
  const struct {
    int32_t rotation;
    int value;
  } turns[] = {{+120, 25}, {+480, 20}, {-120, 25}, {0, 25}};
  for (const auto& t : turns) {
    int32_t rotation = t.rotation;
    P().SCROLL_FLEX(rotation);
    EXPECT_EQ(bar.value(), t.value) << t.rotation;
  }
  // The grid's focus hooks the wheel; its loss lets go.
  P().GridCat->setFocus();
  EXPECT_EQ(MouseAdvanced::HookedGrid(), P().GridCat);
  P().TextSong->setFocus();
  EXPECT_EQ(MouseAdvanced::HookedGrid(), nullptr);
}

TEST_F(CatalogueKeys, TheFontStepsByTwoPointsBetweenItsBoundsAndRestoresThePanel) {
  ASSERT_DOUBLE_EQ(FontSize(), 9.75);
  // Collapsed beforehand so that the click has a panel to restore.
  P().Control_Hide();
  P().cmd_Font[0]->click();
  EXPECT_DOUBLE_EQ(FontSize(), 7.75);
  EXPECT_FALSE(P().IS_HIDDEN()) << "a font button restores the panel";
  // A step below 7.75 would give 5.75, which is under the lower bound, so the size stays.
  P().cmd_Font[0]->click();
  EXPECT_DOUBLE_EQ(FontSize(), 7.75);
  // Seven steps of two points lead from 7.75 to 21.75; the other three clicks must have no effect.
  for (int i = 0; i < 10; ++i) P().cmd_Font[1]->click();
  EXPECT_DOUBLE_EQ(FontSize(), 21.75);
}

TEST_F(CatalogueKeys, TheKindSwitchTogglesWithABoxEachTime) {
  ASSERT_EQ(P().ButtonType->text(), "VIDEO");
  // The first switch goes through a real click and the second through the handler, so the wiring
  // and the handler are both covered. The caption names the format now in force, not the one a
  // click would bring.
  QTest::mouseClick(P().ButtonType, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(P().ButtonType->text(), "MP3");
  EXPECT_FALSE(P().PreviewVideo);
  P().ButtonType_Click();
  EXPECT_EQ(P().ButtonType->text(), "VIDEO");
  EXPECT_TRUE(P().PreviewVideo);
  // An assertion that ends the test, since the next lines index both boxes.
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().shown()[0].text, "Preview in Mp3 format without lyrics");
  EXPECT_EQ(dialogs().shown()[1].text, "Preview in Video format (requires codec installed)");
}

TEST_F(CatalogueKeys, TheBoxesTakeTheirKeysAndShowTheirFocus) {
  P().Control_Hide();
  P().TextSong->setFocus();
  EXPECT_NE(P().TextSong->styleSheet().indexOf("background: black"), -1);
  // Down in a filter box does two things at once: it restores the collapsed panel and hands the
  // focus to the grid, after which the box takes its grey colours.
  Press(P().TextSong, Qt::Key_Down);
  EXPECT_FALSE(P().IS_HIDDEN());
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(P().GridCat));
  EXPECT_NE(P().TextSong->styleSheet().indexOf("rgb(128, 128, 128)"), -1);
  // Backspace in the grid goes to the title box; Ctrl+A shows all.
  P().TextArtist->setText(QStringLiteral("zzz"));
  Press(P().GridCat, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(P().TextArtist->text(), "");
  Press(P().GridCat, Qt::Key_Backspace);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(P().TextSong));
}

TEST_F(CatalogueKeys, TheKeyPollRestoresGoesToTheTitleBoxAndRunsNoTitleSearch) {
  int searches = 0;
  // Replaces the window's title search with a counter, so a search started by the poll shows up as
  // a number.
  W().RunTitleSearch = [&] { ++searches; };
  platform::HeldKeys& held = keys();
  P().Control_Hide();
  // The poll looks at which keys are held when it ticks, so a key must be pressed before the tick
  // and released after it. A press and release between two ticks would leave nothing to see.
  held.Press(Qt::Key_Up);
  W().TimerKey_Tick();
  held.Release(Qt::Key_Up);
  EXPECT_FALSE(P().IS_HIDDEN()) << "an arrow brings the hidden grid back";
  P().Control_Hide();
  held.Press(Qt::Key_Tab);
  W().TimerKey_Tick();
  held.Release(Qt::Key_Tab);
  // A tick with nothing held separates the two Tab presses, so the poll sees the key go up and
  // down again rather than one long hold.
  W().TimerKey_Tick();
  held.Press(Qt::Key_Tab);
  W().TimerKey_Tick();
  held.Release(Qt::Key_Tab);
  EXPECT_FALSE(P().IS_HIDDEN()) << "Tab restores";
  EXPECT_EQ(searches, 0) << "Tab under the catalogue is no title search";
  held.Press(Qt::Key_Backspace);
  W().TimerKey_Tick();
  held.Release(Qt::Key_Backspace);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(P().TextSong));
}

}  // namespace
