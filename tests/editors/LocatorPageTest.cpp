// The song editor's locator page: recording, moving, clearing, renaming, the start and end
// digits, the jump marks through the locator menu, the marks drawn on the track view and the
// edit view's Alt keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <string>

#include "EditorSong.h"
#include "app/App.h"
#include "app/ShortcutKeyTable.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "editors/songeditor/Edit.h"
#include "editors/songeditor/TrackView.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"

namespace {

// The tests call the Edit page's handlers directly and compare three views of the same locator:
// its slot in Loc(), its cell in FlexLocatori and what the main window or the drawing shows.
// Editor() comes first, because the locators reach the slots through the song's load; Select,
// Choose and PlayTo then put the page and the playback into the state a handler works from. Slots
// count from 1 and table columns from 0, so locator 4 is Slots[4] but column 3.
class LocatorPage : public EditorSong {
 protected:
  // A 40-second MIDI song with the locators of `columns`, loaded, and the editor shown.
  Edit& Editor(const SongRows::Columns& columns = {}) {
    const int32_t id = AddSong("MID");
    if (!columns.empty()) {
      // The mark on the song and its locator row are both written before Load, so that they are in
      // place when the loader reads the song.
      Rows().Db().Execute("UPDATE Songs SET Locators = -1 WHERE ID = ?", {int64_t{id}});
      Rows().AddLocator(id, columns);
    }
    // EXPECT_TRUE is needed here: gtest's ASSERT macros return without a value, which a function
    // returning Edit& does not allow. A failed load is reported and the test goes on.
    EXPECT_TRUE(Load(MidiSong(40), "MID", id));
    return ShowEditor();
  }
  // Makes the locator's column current in row 0, the row of positions; row 1 holds the labels. The
  // handlers that work on one locator take it from this cell.
  void Select(Edit& editor, int locator) { editor.FlexLocatori->setCurrentCell(0, locator - 1); }
  // Takes the handler as a member pointer, so that CmdJump_Click and CmdLoop_Click share one
  // helper. A negative item closes the menu without a choice; other values name an entry of
  // PopJumpto. The result tells whether the menu came up.
  bool Choose(Edit& editor, void (Edit::*button)(), int item) {
    return ChooseInPopup(app(), [&] { (editor.*button)(); }, item < 0 ? "" : "PopJumpto", item);
  }
  // Starts the timer only when it is not running, so a second call goes on with the same playback:
  // 5000 first, then 7500. The wait looks at the time of the current event in the event list, not
  // at the clock.
  void PlayTo(int32_t ms) {
    if (!app().timer().state().Running) StartTimer(10);
    TickUntil([&] { return M().eventList().Time[M().songClock().EventIndex] >= ms; });
  }
};

// Fills the ten columns Loc1 to Loc10 with 3000, 6000 and so on up to 30000, which stays inside
// the 40-second song.
SongRows::Columns TenLocators() {
  SongRows::Columns all;
  for (int n = 1; n <= 10; ++n) all.push_back({"Loc" + std::to_string(n), int64_t{n * 3000}});
  return all;
}

TEST_F(LocatorPage, RecordingTakesTheFirstFreeLocatorAtThePlayingPosition) {
  Edit& editor = Editor();
  // Before playback the position is 0: the locator is named but stays empty, so the next
  // recording takes it again.
  editor.RecLOCATOR();
  EXPECT_EQ(Loc().Slots[1].Label, "Loc1");
  EXPECT_EQ(Loc().Slots[1].Position, 0);
  EXPECT_EQ(editor.CurrentLocatorSlot, 1);
  PlayTo(5000);
  editor.RecLOCATOR();
  EXPECT_EQ(editor.CurrentLocatorSlot, 1);
  EXPECT_EQ(Loc().Slots[1].Position, 5000);
  PlayTo(7500);
  editor.RecLOCATOR();
  // Slot 1 now holds 5000 and is no longer free, so this recording goes to slot 2, whose label
  // stands in row 1, column 1.
  EXPECT_EQ(Loc().Slots[2].Position, 7500);
  EXPECT_EQ(editor.FlexLocatori->item(1, 1)->text(), "Loc2");

  // Outside the edit view the recorder does nothing.
  app().viewFlags().editView = false;
  editor.RecLOCATOR();
  // Playback has reached 7500 and slot 3 is free, so only the cleared flag can have kept this
  // recording out.
  EXPECT_EQ(Loc().Slots[3].Position, 0);
  EXPECT_EQ(Loc().Slots[3].Label, "");
}

TEST_F(LocatorPage, AFullSetRecordsNothing) {
  Edit& editor = Editor(TenLocators());
  PlayTo(5000);
  editor.RecLOCATOR();
  // With slots 1 to 10 taken, the search ends one past the last locator. 11 means that no slot was
  // free, and nothing may be written there, although the array has that element.
  EXPECT_EQ(editor.CurrentLocatorSlot, 11);
  // The expected values repeat TenLocators(). 5000 is no multiple of 3000, so a slot overwritten
  // by the recording would show.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(Loc().Slots[n].Position, n * 3000) << n;
  EXPECT_EQ(Loc().Slots[11].Position, 0);
}

TEST_F(LocatorPage, NudgesMoveBy30MsClearBelowZeroAndStopAtTheSongsEnd) {
  struct Case {
    const char* what;
    int32_t from;
    const char* label;
    bool later;
    int32_t to;
    const char* labelAfter;
  };
  // A nudge is 30 ms. 30 - 30 gives 0, which is still allowed and keeps the label; 20 - 30 would
  // give -10, so position and label are both cleared. 39740 + 30 would be 39770 and is held at
  // 39750, the end of this song.
  const Case cases[] = {
      {"30 earlier reaches 0 and keeps its label", 30, "Intro", false, 0, "Intro"},
      {"20 earlier is cleared", 20, "Intro", false, 0, ""},
      {"later stops at the end", 39740, "Outro", true, 39750, "Outro"},
      {"an empty locator moved later", 0, "", true, 30, ""},
      {"1000 later", 1000, "Verse", true, 1030, "Verse"},
  };
  Edit& editor = Editor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Position and label are written straight into slot 4, so a case does not depend on what the
    // one before it left there.
    Loc().Slots[4].Position = c.from;
    Loc().Slots[4].Label = c.label;
    Select(editor, 4);
    if (c.later) editor.LocInc_MouseDown();
    else editor.LocDec_MouseDown();
    EXPECT_EQ(Loc().Slots[4].Position, c.to);
    EXPECT_EQ(Loc().Slots[4].Label, c.labelAfter);
    // The cell shows a number only for a position above 0. Locator 4 is column 3.
    EXPECT_EQ(editor.FlexLocatori->item(0, 3)->text().toStdString(), c.to > 0 ? std::to_string(c.to) : "");
  }
}

TEST_F(LocatorPage, DeleteClearsPositionAndLabelButKeepsTheJumpMarks) {
  // LocStruct holds two characters for each of the ten locators, jump once and then jump always,
  // with 'x' for no mark. Locator n has them at 2 * (n - 1) and the place after it: 4 and 5 for
  // locator 3, 18 and 19 for locator 10.
  std::string marks(20, 'x');
  marks[4] = '7';  // locator 3 jumps once to 7
  Edit& editor = Editor({{"Loc3", int64_t{9000}}, {"Name3", std::string("Bridge")}, {"LocStruct", marks},
                         {"Loc4", int64_t{12000}}, {"Name4", std::string("Solo")}});
  Select(editor, 3);
  editor.CmdDelete_Click();
  EXPECT_EQ(Loc().Slots[3].Position, 0);
  EXPECT_EQ(Loc().Slots[3].Label, "");
  EXPECT_EQ(Loc().Slots[3].JumpOnce, '7');
  EXPECT_FALSE(editor.ShapeSign->isVisible());

  Select(editor, 4);
  // Locator 4 is deleted with a key event sent to the table, so the table's own key handling is
  // tested and not just the button's handler. sendEvent returns after the event is handled, so the
  // checks can follow at once.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(editor.FlexLocatori, &del);
  EXPECT_EQ(Loc().Slots[4].Position, 0);
  EXPECT_EQ(editor.FlexLocatori->item(1, 3)->text(), "");
  // Locators 3 and 4 were the only ones with a position, so the second delete leaves the song
  // without locators.
  EXPECT_FALSE(M().playState().HasLocators);
}

TEST_F(LocatorPage, TheLocatorMenuSetsOneMarkOfTheSelectedLocator) {
  Edit& editor = Editor({{"Loc2", int64_t{6000}}});
  struct Case {
    const char* what;
    void (Edit::*button)();
    int item;  // -1: the menu closed without a choice
    char once, always;
  };
  // The cases build on one another, as they work on the same locator: a choice sets its own mark
  // and returns the other to 'x', and a closed menu leaves the pair of the case before. Item 99
  // clears both marks, whichever button opened the menu.
  const Case cases[] = {
      {"jump once to 7", &Edit::CmdJump_Click, 7, '7', 'x'},
      {"a loop replaces it", &Edit::CmdLoop_Click, 0, 'x', '0'},
      {"closed: nothing", &Edit::CmdJump_Click, -1, 'x', '0'},
      {"jump replaces the loop", &Edit::CmdJump_Click, 1, '1', 'x'},
      {"Delete/Remove", &Edit::CmdLoop_Click, 99, 'x', 'x'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(editor, 2);
    // ASSERT ends the whole test here, since the later cases expect the marks that this one
    // leaves.
    ASSERT_TRUE(Choose(editor, c.button, c.item)) << "the locator menu came up";
    EXPECT_EQ(Loc().Slots[2].JumpOnce, c.once);
    EXPECT_EQ(Loc().Slots[2].JumpAlways, c.always);
  }
  // An empty locator takes a mark too.
  Select(editor, 6);
  ASSERT_TRUE(Choose(editor, &Edit::CmdLoop_Click, 3));
  EXPECT_EQ(Loc().Slots[6].JumpAlways, '3');
}

TEST_F(LocatorPage, ChoosingTheEndWhilePlayingPausesAndADashRemovesStartOrEnd) {
  Edit& editor = Editor({{"Loc1", int64_t{3000}}, {"Loc2", int64_t{30000}}});
  editor.labelEnd_Click(2);
  EXPECT_FALSE(app().timer().state().Running) << "a stopped song is not started";
  EXPECT_EQ(Loc().EndSlot, 2);
  PlayTo(2000);
  ASSERT_TRUE(app().timer().state().Running);
  // Locator 1 lies at 3000 and playback was only taken to 2000, so it is the choice of a new end
  // that pauses the song, not its arrival there.
  editor.labelEnd_Click(1);
  EXPECT_FALSE(app().timer().state().Running);
  EXPECT_TRUE(M().playState().Paused);
  EXPECT_EQ(Loc().EndSlot, 1);
  // The start may lie after the end: locator 2 is at 30000 and the end, locator 1, at 3000, yet
  // the start is taken as chosen.
  editor.labelStart_Click(2);
  EXPECT_EQ(Loc().StartSlot, 2);
  editor.labelStart_Click(0);
  editor.labelEnd_Click(0);
  EXPECT_EQ(Loc().StartSlot, 0);
  EXPECT_EQ(Loc().EndSlot, 0);
}

// One locator that is both start and end: "End" is written over "Start", and "L:" over "J:".
TEST_F(LocatorPage, TheMarkDrawsEndOverStartAndTheLoopOverTheJump) {
  // The marks are loaded from a row because the locator menu leaves at most one of the two set.
  // Here locator 1 has both, a jump once to 3 and a loop to 4.
  std::string marks(20, 'x');
  marks[0] = '3';
  marks[1] = '4';
  Edit& editor = Editor({{"Loc1", int64_t{10000}}, {"StartLoc", int64_t{1}}, {"EndLoc", int64_t{1}}, {"LocStruct", marks}});
  // Kept as a reference, since the last two counts have to see the picture as redrawn after
  // labelEnd_Click(0).
  const QImage& drawing = editor.PictureEdit->Drawing();
  // Counts the pixels of exactly one colour between two heights, in the columns 38 to 51. The
  // track view has 250 ms to a pixel, so the locator at 10000 ms stands at x = 40, inside that
  // strip. Blended pixels at the edges of letters do not count, so the text checks ask only for
  // more than 0.
  const auto count = [&](int top, int bottom, QColor colour) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 38; x < 52; ++x) n += drawing.pixelColor(x, y) == colour;
    return n;
  };
  // The strip is 26 rows high, so more than 20 hits mean a line running down most of it, even one
  // that is a single pixel wide.
  EXPECT_GT(count(35, 61, QColor(200, 200, 0)), 20) << "the line";
  const QColor end(10, 200, 10), start(0, 200, 200);
  EXPECT_GT(count(12, 22, end), 0);
  EXPECT_EQ(count(12, 22, start), 0) << "Start shows beside End only past its end";
  EXPECT_GT(count(2, 12, QColor(200, 0, 0)), 0);
  editor.labelEnd_Click(0);
  EXPECT_GT(count(12, 22, start), 0);
  EXPECT_EQ(count(12, 22, end), 0);
}

TEST_F(LocatorPage, RenameKeepsSixteenCharactersAndAnEmptyAnswerNothing) {
  Edit& editor = Editor({{"Loc1", int64_t{3000}}, {"Name1", std::string("Loc1")}});
  Select(editor, 1);
  // The answer is queued before the call that opens the dialog. This one has 20 characters; the
  // first 16 are "Twenty character".
  dialogs().AnswerInputText(std::string("Twenty characters!!!"));
  editor.RenameLocator();
  EXPECT_EQ(Loc().Slots[1].Label, "Twenty character");
  EXPECT_EQ(editor.FlexLocatori->item(1, 0)->text(), "Twenty character");
  dialogs().AnswerInputText(std::string());
  editor.RenameLocator();
  // nullopt stands for a dialog closed without an answer, as opposed to the empty text before it.
  // Both must leave the label as it was, so one check after the two calls is enough.
  dialogs().AnswerInputText(std::nullopt);
  editor.RenameLocator();
  EXPECT_EQ(Loc().Slots[1].Label, "Twenty character");
  // An empty locator asks nothing: a dialog would have no scripted answer.
  Select(editor, 2);
  editor.RenameLocator();
  EXPECT_EQ(Loc().Slots[2].Label, "");
}

TEST_F(LocatorPage, RecordAndGoWorkOnTheSelectedLocator) {
  Edit& editor = Editor({{"Loc3", int64_t{12000}}});
  Select(editor, 3);
  editor.vbkGO_MouseDown();
  EXPECT_EQ(M().songClock().Clock, 12000);
  PlayTo(15000);
  Select(editor, 5);
  // VbkRec_Click writes to the selected locator 5 although locator 1 is free; RecLOCATOR would
  // have taken the first free one.
  editor.VbkRec_Click();
  EXPECT_EQ(Loc().Slots[5].Position, 15000);
  EXPECT_EQ(Loc().Slots[5].Label, "Loc5");
  // CmdLoc1 counts from 0, so locator 5 has button 4.
  EXPECT_EQ(W().CmdLoc1[4]->toolTip(), "Loc5") << "the main window's locator button";
}

TEST_F(LocatorPage, AltKeysOfTheEditViewRecordAndMoveLocators) {
  using namespace shortcutkeys;
  Edit& editor = Editor();
  PlayTo(6000);
  app().utility().DispatchShortcutKey(kDigit0 + 3, kAlt);
  EXPECT_EQ(Loc().Slots[3].Position, 6000);
  app().utility().DispatchShortcutKey(kDigit0, kAlt);
  EXPECT_EQ(Loc().Slots[10].Position, 6000) << "0 is locator 10";
  Select(editor, 3);
  app().utility().DispatchShortcutKey(kPlus, kAlt);
  app().utility().DispatchShortcutKey(kPadPlus, kAlt);
  app().utility().DispatchShortcutKey(kMinus, kAlt);
  // Two steps later and one earlier: 6000 + 30 + 30 - 30 = 6030. The plus of the number pad counts
  // like the other one.
  EXPECT_EQ(Loc().Slots[3].Position, 6030);
  // Out of the edit view Alt keys leave the locators alone.
  app().browseW().ShowView(BrowseW::MainView::Performance);
  app().utility().DispatchShortcutKey(kDigit0 + 4, kAlt);
  // Playback is well past 0 and slot 4 is free, so a recording would have left a position here.
  EXPECT_EQ(Loc().Slots[4].Position, 0);
}

}  // namespace
