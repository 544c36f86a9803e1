// The shortcut keys and the wheel on the real main window: key presses sent to the window
// and to the menu window reach the dispatcher through the key table and the modifier
// filter, and its actions change the window (full screen, status bar, the keyboard lock, the
// two-stage Esc); the wheel scrolls the song grid by the list's layout; the text stands
// scroll by pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "support/EventLoop.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/CrossfadeState.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "app/ShortcutKeyTable.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

using namespace shortcutkeys;

// Drives the window through Qt events and reads the result off its widgets and flags. The window,
// the settings and the program's objects come from the base class.
class ShortcutWindow : public WindowSong {
 protected:
  // Z and several other keys do nothing while the list is shown, so the tests start with it
  // hidden.
  ShortcutWindow() { W().FrameList->hide(); }

  // A key pressed and released where the window system would deliver it.
  void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr) {
    // Keyboard input belongs to the widget with the focus; without one the window itself gets it.
    // sendEvent delivers at once, so the effect can be checked right after the call. The events
    // carry no native key position, so the key table has only the symbol to go by.
    if (!target) target = QApplication::focusWidget() ? QApplication::focusWidget() : &W();
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
  // isHidden tells whether the label itself was hidden, so it also works while the window is not
  // on screen, where isVisible would be false.
  std::string Status() { return W().LabelSave->isHidden() ? "" : W().LabelSave->text().toStdString(); }
  // Both signs must hold: the status bar is hidden and the bottom frame is pushed to or below the
  // window's lower edge.
  bool FullScreenView() { return W().FrameStatus->isHidden() && W().FrameBottom->y() >= W().height(); }
};

TEST_F(ShortcutWindow, ZTogglesFullScreenAndTheMenusNormalViewClearsTheFlag) {
  // The frame's place is measured against the window's height, so the window gets a known size
  // before the first key.
  W().resize(900, 600);
  Key(Qt::Key_Z);
  EXPECT_TRUE(FullScreenView());
  EXPECT_EQ(W().FullScreenFlag, -1);
  Key(Qt::Key_Z);
  EXPECT_FALSE(FullScreenView());
  // Back in the normal view the frame must end exactly at the lower edge, and not just be
  // somewhere in sight.
  EXPECT_EQ(W().FrameBottom->y(), W().height() - W().FrameBottom->height());

  Key(Qt::Key_Z);
  // The menu leaves full screen without the key. If the flag stayed at -1, the next Z would take
  // it for a second press and go to the normal view again.
  app().browseW().RunCommand(QStringLiteral("PopNormal"), -1);
  EXPECT_FALSE(FullScreenView());
  Key(Qt::Key_Z);
  EXPECT_TRUE(FullScreenView()) << "the toggle's first use after the normal view goes to full screen";
}

TEST_F(ShortcutWindow, ShiftAltCombinationsNeverReachTheDispatcher) {
  Key(Qt::Key_Z, Qt::ShiftModifier | Qt::AltModifier);
  Key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(W().FullScreenFlag, 0);
  // Shows that the keys do arrive: without this press the test would also pass if no key reached
  // the window. Z ignores Shift and Ctrl, so the flag turns on.
  Key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(W().FullScreenFlag, -1);
}

// The menu window drops the modifiers: Shift+Z there is Z.
TEST_F(ShortcutWindow, TheMenuWindowHandsItsKeysOnWithoutModifiers) {
  // The main window would drop Shift+Alt+Z in its filter. Here the modifiers are gone before the
  // filter looks, so the same press toggles full screen.
  Key(Qt::Key_Z, Qt::ShiftModifier | Qt::AltModifier, &app().browseW());
  EXPECT_EQ(W().FullScreenFlag, -1);
}

TEST_F(ShortcutWindow, CtrlSLocksTheKeyboardUntilAnArrowKey) {
  // The messages are fetched by number, so the comparison holds in whatever language is loaded.
  const std::string locked = app().LangText(579), unlocked = app().LangText(580);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Status(), locked);
  Key(Qt::Key_Z);
  EXPECT_EQ(W().FullScreenFlag, 0) << "a locked keyboard only says so";
  // The arrow only unlocks; it takes another Z to reach full screen.
  Key(Qt::Key_Up);
  EXPECT_EQ(Status(), unlocked);
  EXPECT_EQ(W().AutoLock.Locked, 0);
  Key(Qt::Key_Z);
  EXPECT_EQ(W().FullScreenFlag, -1);

  // The menu's lock command is the same lock.
  app().browseW().RunCommand(QStringLiteral("PopBloccaTasti"), -1);
  EXPECT_NE(W().AutoLock.Locked, 0);
  EXPECT_EQ(Status(), locked);
}

TEST_F(ShortcutWindow, TwoEscPressesStopAndBringBackTheNormalView) {
  S().DBEsc = true;
  PlayState& play = app().playState();
  // Cleared first, so that the guard can only have been set by the second Esc.
  play.StopGuard.Clear();
  // Full screen is entered first so that the return to the normal view can be seen.
  Key(Qt::Key_Z);
  ASSERT_TRUE(FullScreenView());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(play.StopGuard);
  Key(Qt::Key_Escape);
  EXPECT_TRUE(play.StopGuard) << "a global stop";
  EXPECT_FALSE(FullScreenView());
}

TEST_F(ShortcutWindow, EscHidesTheShownList) {
  W().FrameList->show();
  Key(Qt::Key_Escape);
  EXPECT_TRUE(W().FrameList->isHidden());
}

TEST_F(ShortcutWindow, TheExtraKeyTogglesTheStatusBar) {
  // Called with the finished key code, past the key table. Key() sends no position, and without
  // one '<' is taken for the comma key.
  W().Form_KeyDown(kOem102, 0);
  EXPECT_TRUE(W().FrameStatus->isHidden());
  // Alt makes no difference to this toggle, so the second press brings the bar back.
  W().Form_KeyDown(kOem102, kAlt);
  EXPECT_FALSE(W().FrameStatus->isHidden());
}

// A MIDI song through the program's loader, played by keys alone.
TEST_F(ShortcutWindow, KeysDriveTheMixOfALoadedSong) {
  SmfBuilder smf(0, 500);
  smf.NoteOn(0, 1, 60, 100);
  Open(Song("song.mid", smf.Bytes()));
  // M goes by the song's kind: with 1 it mutes channel 4, and with 2 it would switch the vocal
  // remover.
  app().playlist().CurrentSong.kind = 1;
  const auto muted = [&](int channel) { return app().channelOverrides().Channel(channel).Mute != 0; };

  Key(Qt::Key_I);
  EXPECT_FALSE(W().FrameMixer->isHidden());
  Key(Qt::Key_1);
  Key(Qt::Key_Q);
  EXPECT_TRUE(muted(1));
  EXPECT_TRUE(muted(11)) << "Q is channel 11 in channel-keys mode";
  Key(Qt::Key_X);
  EXPECT_TRUE(W().FrameMixer->isHidden());
  Key(Qt::Key_M);
  EXPECT_TRUE(muted(4)) << "M on a MIDI song is the melody channel";
  EXPECT_TRUE(W().vbkMic->isChecked());
  Key(Qt::Key_V);
  EXPECT_TRUE(muted(16));

  // The step is 2, so 99 would become 101; the volume must stop at 100.
  app().songSettings().SongVolume = 99;
  Key(Qt::Key_PageUp, Qt::ShiftModifier);
  // Read as uint8_t first and then widened to int, so that a failure prints a number and not a
  // character.
  EXPECT_EQ(int{uint8_t{app().songSettings().SongVolume}}, 100);
  EXPECT_EQ(Status(), "Song volume set: 100%");

  // Given another text first, so that STOP can only come from the End key.
  W().labelTitleNext->setText(QStringLiteral("Next"));
  Key(Qt::Key_End);
  EXPECT_EQ(W().labelTitleNext->text().toStdString(), "STOP");
}

class SongGridWheel : public ShortcutWindow {
 protected:
  void Fill(int32_t rows, int32_t columns) {
    std::vector<SongCell> songs;
    for (int i = 0; i < rows * columns; ++i)
      songs.push_back({"Song " + std::to_string(i), "/s/" + std::to_string(i) + ".kar", "KAR", i + 1, 0, ""});
    SongModelOf(app()).Refill(std::move(songs), rows, columns, 0);
    W().FrameList->show();
    W().MSfilesGrid->resize(300, 200);
    W().show();
    // The scroll ranges follow the rows once the view has laid them out.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Lines().maximum() > 30 || Columns().maximum() > 15; }));
  }
  QScrollBar& Lines() { return *W().MSfilesGrid->verticalScrollBar(); }
  QScrollBar& Columns() { return *W().MSfilesGrid->horizontalScrollBar(); }
};

TEST_F(SongGridWheel, ANotchScrollsFiveLinesOrOneColumnByTheListsLayout) {
  struct Row {
    uint8_t layout;
    int32_t rotation;
    int lineMove, columnMove;
  };
  const Row rows[] = {
      {0, 120, -5, 0}, {0, -120, 5, 0}, {2, -120, 5, 0}, {0, 0, 0, 0},
      {1, 120, 0, -1}, {1, -120, 0, 1}, {1, 0, 0, 0},  {3, 120, 0, 0},
  };
  for (const Row& row : rows) {
    S().PosSlist = row.layout;
    // Layout 1 needs many columns to have a range sideways, and the others need many rows.
    if (row.layout == 1) Fill(5, 40);
    else Fill(200, 1);
    Lines().setValue(20);
    Columns().setValue(10);
    // Read back and not assumed: a bar with a shorter range cuts the value set above, and the move
    // has to be counted from where it really stands.
    const int line = Lines().value(), column = Columns().value();
    W().MouseWheel(0, row.rotation, 0, 0);
    EXPECT_EQ(Lines().value() - line, row.lineMove) << "layout " << int(row.layout) << " rotation " << row.rotation;
    EXPECT_EQ(Columns().value() - column, row.columnMove) << "layout " << int(row.layout) << " rotation " << row.rotation;
  }
}

TEST_F(SongGridWheel, TheCatalogueTakesTheWheelAndTheMediaExplorerStopsIt) {
  S().PosSlist = 0;
  Fill(200, 1);
  Lines().setValue(20);
  std::vector<int32_t> catalogue;
  app().utility().shortcutSeams().CatalogueWheel = [&](int32_t rotation) { catalogue.push_back(rotation); };
  app().viewFlags().catalogueShown = true;
  // Two notches in one event must reach the catalogue as a single -240, without moving the grid
  // behind it.
  W().MouseWheel(0, -240, 0, 0);
  // Cleared before the next turn, so that only the media explorer can be what stops it.
  app().viewFlags().catalogueShown = false;
  W().Panels.MediaExplorerShown = true;
  W().MouseWheel(0, -120, 0, 0);
  EXPECT_EQ(catalogue, std::vector<int32_t>{-240});
  EXPECT_EQ(Lines().value(), 20);
}

TEST_F(SongGridWheel, TheGridsWheelReachesTheWindowOnlyWhileTheGridHasTheFocus) {
  S().PosSlist = 0;
  // The first activation shows list 1: the songs come after it.
  W().show();
  // A widget gets the focus only in an active window, so without this the focus check below would
  // fail.
  QApplication::setActiveWindow(&W());
  Fill(200, 1);
  Lines().setValue(20);
  QWidget* viewport = W().MSfilesGrid->viewport();
  const auto turn = [&] {
    // Sent to the viewport, because that is where a scroll area receives its wheel events.
    QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  };
  W().MSfilesGrid->setFocus();
  ASSERT_TRUE(W().MSfilesGrid->hasFocus());
  turn();
  EXPECT_EQ(Lines().value(), 25) << "five lines, not the grid's own three";
  W().Picture1->setFocus();
  turn();
  // Another five lines would make 30. How far the grid moves by itself depends on Qt, so only that
  // value is ruled out.
  EXPECT_NE(Lines().value(), 30) << "without the focus the grid scrolls as it does by itself";
}

TEST_F(ShortcutWindow, PageDownScrollsBothTextStandsByAPage) {
  QTextBrowser monitor;
  for (QTextBrowser* stand : {W().LeggioRTF, &monitor}) {
    // 400 lines in a stand 200 pixels high leave several pages to scroll.
    stand->setPlainText(QString(QStringLiteral("line\n")).repeated(400));
    stand->resize(300, 200);
  }
  W().LeggioRTF->show();
  W().show();
  monitor.show();
  // A scroll bar has no range until the text is laid out, and until then a page down would stay at
  // 0.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return W().LeggioRTF->verticalScrollBar()->maximum() > 0 && monitor.verticalScrollBar()->maximum() > 0;
  }));
  app().utility().shortcutSeams().MonitorTextStand = [&] { return &monitor; };
  Key(Qt::Key_PageDown);
  for (QTextBrowser* stand : {W().LeggioRTF, &monitor})
    EXPECT_EQ(stand->verticalScrollBar()->value(), stand->verticalScrollBar()->pageStep());
  monitor.hide();
  // false asks for a single line, so the visible stand ends one line step short of a page.
  app().utility().ScrollTextStandUp(false);
  EXPECT_EQ(W().LeggioRTF->verticalScrollBar()->value(),
            W().LeggioRTF->verticalScrollBar()->pageStep() - W().LeggioRTF->verticalScrollBar()->singleStep());
  EXPECT_EQ(monitor.verticalScrollBar()->value(), monitor.verticalScrollBar()->pageStep()) << "hidden: left alone";
  // The lambda refers to the local monitor, so it must be gone before monitor is destroyed.
  app().utility().shortcutSeams().MonitorTextStand = nullptr;
}

}  // namespace

namespace {

TEST_F(SongGridWheel, EnterInTheGridLoadsTheSelectedSongUnlessACrossFadeRuns) {
  std::vector<std::string> loaded;
  // Takes the place of the MIDI loader and only notes the path, so the songs need not exist on
  // disk.
  app().songLoaders().SetLoader(SongLoaders::Kind::Midi, [&](const std::string& path) {
    loaded.push_back(path);
    return true;
  });
  Fill(200, 1);
  // With one column, row 3 is song 3, hence the path /s/3.kar below.
  W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(3, 0));
  app().crossfade().MixingActive.Set();
  // Sent to the grid itself, whichever widget has the focus.
  Key(Qt::Key_Return, Qt::NoModifier, W().MSfilesGrid);
  EXPECT_TRUE(loaded.empty());
  app().crossfade().MixingActive.Clear();
  Key(Qt::Key_Return, Qt::NoModifier, W().MSfilesGrid);
  // Exactly one path: the Enter pressed during the cross-fade was dropped and not kept for later.
  EXPECT_EQ(loaded, std::vector<std::string>{"/s/3.kar"});
}

}  // namespace
