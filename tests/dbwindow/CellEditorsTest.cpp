// The database window's cell value editors, opened by a double-click on a cell or by the grid
// menu and driven through their own widgets: the muted-channels frame on a cell and for the
// selection, the slider frame's range, value and gestures, the combos, the file choosers'
// limits, the Delete key, and editors opened on values the window would not store itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <optional>

#include "DatabaseWindowFixture.h"
#include "dbwindow/DbWindowOptions.h"
#include "platform/Dialogs.h"
#include "support/SongRows.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::DbValue;
using platform::MsgAnswer;
using Columns = SongRows::Columns;

// The values are the model's column numbers, used for index() and for columnWidths, so they have
// to follow the window's column order. Some names differ from the database field the cell edits:
// kMuted is stored in ChOff and kKey in Extra1.
enum Column { kSonglist = 2, kTitle = 3, kAuthor = 5, kKaraoke = 8, kMuted = 10, kTempoP = 11, kTranspose = 12,
              kVolume = 13, kMedia = 14, kTextFile = 15, kKey = 17 };

// Makes the value a std::string, so that the column is written as text; numbers are passed as
// int64_t or double instead.
DbValue Txt(const char* text) { return std::string(text); }

// Opens the window on prepared songs and works its editors by events and widget calls. Open()
// returns the songs' IDs, and cells are addressed by ID and column, so a test does not depend on
// the row a song is shown in. DoubleClick() or Menu() opens an editor, Mouse(), Press() and
// Choose() work it, and Stored() reads the table to tell what was written and when. Dialog answers
// have to be queued before the action that asks for them.
class CellEditors : public DatabaseWindow {
 protected:
  CellEditors() { InstallProgramFolders(); }

  // The songs written, then the window opened on them as the user opens it.
  std::vector<int64_t> Open(const std::vector<Columns>& songs) {
    std::vector<int64_t> ids;
    {
      // The inner block ends this helper before the main window is shown, so the songs are in
      // place when the window reads them.
      SongRows rows(app());
      // The IDs keep the order of the songs, so ids[i] belongs to songs[i]; the tables of cases
      // below rely on it.
      for (const Columns& song : songs) ids.push_back(rows.Add(song));
    }
    Main().show();
    OpenFromMenu();
    return ids;
  }

  // Searches the shown rows for the ID. A song that is not shown fails the test but does not stop
  // it, and the caller gets an invalid index.
  QModelIndex Cell(int64_t id, int column) {
    for (int row = 0; row < Db().GridModel->rowCount(); ++row)
      if (Db().GridModel->IdAt(row) == id) return Db().GridModel->index(row, column);
    ADD_FAILURE() << "song " << id << " is not shown";
    return {};
  }
  // A move carries the button held: a move with none is only seen by a widget that tracks the
  // mouse.
  void Mouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // Qt tells the button that caused an event apart from the buttons held during it. A press has
    // the button in both, a release names it but holds none, and a move holds it but names none.
    QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(to, &event);
  }
  QPoint At(int64_t id, int column) {
    // Scrolling comes first, because visualRect() is in viewport coordinates and changes with the
    // scroll position. The point holds only until the grid's layout changes again.
    Grid()->scrollTo(Cell(id, column));
    return Grid()->visualRect(Cell(id, column)).center();
  }
  // Takes a song ID, not a row, and hides the fixture's own Click(). The events carry no modifier,
  // even between HoldCtrl(true) and HoldCtrl(false).
  void Click(int64_t id, int column) {
    const QPoint at = At(id, column);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      Mouse(Grid()->viewport(), type, at, Qt::LeftButton);
  }
  // The editor of a cell opens on a double-click in either mode. The click before it closes
  // an open editor, whose enlarged row would move the cell under the pointer.
  void DoubleClick(int64_t id, int column) {
    Click(id, column);
    // The position is taken again, since closing an editor with the click above can have shrunk
    // its row and moved the cell.
    const QPoint at = At(id, column);
    // The order in which Qt reports a double-click: the second press arrives as
    // MouseButtonDblClick, and a release follows it.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
      Mouse(Grid()->viewport(), type, at, Qt::LeftButton);
  }
  // Keys go where the window's own key handling looks for them: the focused control.
  QWidget* KeyTarget(QWidget* fallback) {
    // The focus counts only if it lies inside the database window; with none, or with the focus in
    // another window, the key goes to the fallback.
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == &Db() ? focus : fallback;
  }
  // Sends a press without a release. A line edit inserts the event's text and not its key code, so
  // typing needs the text argument as well.
  void Press(QWidget* to, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &event);
  }
  // Sends the Ctrl key itself. Since Mouse() sends no modifiers, the window learns that Ctrl is
  // down from these key events alone, and a call with true needs a later one with false or the
  // following clicks would still count as Ctrl-clicks.
  void HoldCtrl(bool down) {
    Key(KeyTarget(&Db()), down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control,
        down ? Qt::ControlModifier : Qt::NoModifier);
  }
  // A user's pick in a combo's list.
  void Choose(QComboBox* combo, int index) {
    // setCurrentIndex() from code does not emit activated(), which Qt keeps for a user's pick, so
    // the signal is sent by hand after it.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // Runs the command by name without showing a menu. The editors it opens depend on the current
  // cell or the selection, so a test sets those first.
  void Menu(const char* command) { app().browseW().RunCommand(QString::fromLatin1(command), -1); }

  // Gives the stored value as text, so a TempoP of 90.0 reads "90". A missing row reads "(no row)"
  // and so cannot be mistaken for an empty field.
  std::string Stored(int64_t id, const std::string& field) {
    SongRows rows(app());
    const auto value = rows.Db().Scalar("SELECT " + field + " FROM Songs WHERE ID = ?", {id});
    return value ? platform::DbText(*value) : "(no row)";
  }
  std::vector<std::string> StoredChOff(const std::vector<int64_t>& ids) {
    std::vector<std::string> texts;
    for (int64_t id : ids) texts.push_back(Stored(id, "ChOff"));
    return texts;
  }
  // Box i stands for channel i + 1, so the list holds channel numbers in rising order.
  std::vector<int> Ticked() {
    std::vector<int> channels;
    for (size_t i = 0; i < Db().muteCh.size(); ++i)
      if (Db().muteCh[i]->isChecked()) channels.push_back(int(i + 1));
    return channels;
  }
  // Keeps the message boxes apart from the file choosers, which are recorded in the same list.
  std::vector<platform::ScriptedDialogs::Shown> Messages() {
    std::vector<platform::ScriptedDialogs::Shown> messages;
    for (const auto& shown : dialogs().shown())
      if (shown.kind == platform::DialogKind::Message) messages.push_back(shown);
    return messages;
  }
};

// ---- Muted-channels frame ----

TEST_F(CellEditors, AMuteCellTicksOnlyTheChannelsItsItemsNameExactly) {
  struct TickCase {
    const char* stored;
    std::vector<int> ticked;
  };
  // An item ticks a box only if it is exactly that channel's number. "01,5" ticks just 5, as "01"
  // is not "1". In the last case 3 alone counts: the others are an empty item, 17, a letter, " 4"
  // with its space, and 0.
  const std::vector<TickCase> cases = {
      {"1,5,10", {1, 5, 10}}, {"01,5", {5}}, {"", {}}, {"16", {16}}, {"3,,17,x, 4,0", {3}},
  };
  std::vector<Columns> songs;
  for (const TickCase& c : cases) songs.push_back({{"Type", Txt("KAR")}, {"ChOff", Txt(c.stored)}});
  const auto ids = Open(songs);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].stored);
    // The frame is reused from song to song, so ticks left over from the one before would show, as
    // in the empty list opened after "01,5".
    DoubleClick(ids[i], kMuted);
    ASSERT_TRUE(Db().FrameMute->isVisible());
    EXPECT_EQ(Ticked(), cases[i].ticked);
    // Until a box is clicked the pending list is the stored text as it stands, odd items included,
    // and not one rebuilt from the ticks.
    EXPECT_EQ(Db().PendingChOff, cases[i].stored);
    EXPECT_EQ(Stored(ids[i], "ChOff"), cases[i].stored);
  }
}

TEST_F(CellEditors, TheMuteFrameStoresTheTickedChannelsInOrderOnOkAndAKeyLeavesThemAsTheyWere) {
  const auto ids = Open({{{"Type", Txt("MID")}, {"ChOff", Txt("")}},
                         {{"Type", Txt("KAR")}, {"ChOff", Txt("1,5,10")}},
                         {{"Type", Txt("MGV")}, {"ChOff", Txt("3")}}});
  DoubleClick(ids[0], kMuted);
  EXPECT_LE(Db().FrameMute->geometry().right(), Db().width() - 1) << "every box within reach";
  // Box 15 is channel 16 and box 1 is channel 2. They are clicked in falling order, yet the list
  // comes out as "2,16", by number and not by click.
  Db().muteCh[15]->click();
  Db().muteCh[1]->click();
  EXPECT_EQ(Db().PendingChOff, "2,16");
  EXPECT_EQ(Stored(ids[0], "ChOff"), "") << "a box click writes nothing yet";
  Db().CmdOKMute->click();
  EXPECT_EQ(Stored(ids[0], "ChOff"), "2,16");
  EXPECT_FALSE(Db().FrameMute->isVisible());

  DoubleClick(ids[1], kMuted);
  // These are the boxes of channels 1, 5 and 10, which the stored list ticked; unticking them
  // leaves an empty list, and OK stores that too.
  for (int box : {0, 4, 9}) Db().muteCh[size_t(box)]->click();
  Db().CmdOKMute->click();
  EXPECT_EQ(Stored(ids[1], "ChOff"), "");

  DoubleClick(ids[2], kMuted);
  Db().muteCh[6]->click();
  // Space would normally toggle the focused check box. Here it closes the frame, and channel 7,
  // ticked just before, is dropped: the song keeps its "3".
  Press(Db().muteCh[6], Qt::Key_Space, {}, QStringLiteral(" "));
  EXPECT_FALSE(Db().FrameMute->isVisible());
  EXPECT_EQ(Stored(ids[2], "ChOff"), "3");
}

// Opened for the selection over a cell of another column, the frame starts with no channel
// and writes ChOff of the current song, never the current column.
TEST_F(CellEditors, TheMuteFrameForTheSelectionStartsEmptyAndWritesOnlyChOff) {
  // The title "1,5" reads like a channel list on purpose: a frame that took its ticks from the
  // current cell would open with 1 and 5, and one that wrote to the current column would overwrite
  // it.
  const auto ids = Open({{{"Type", Txt("MID")}, {"Title", Txt("1,5")}, {"ChOff", Txt("3")}},
                         {{"Type", Txt("KAR")}, {"Title", Txt("Other")}, {"ChOff", Txt("9")}}});
  Click(ids[0], kTitle);
  Menu("PopCanaliMutiSel");
  ASSERT_TRUE(Db().FrameMute->isVisible());
  EXPECT_EQ(Ticked(), std::vector<int>{});
  EXPECT_EQ(Db().PendingChOff, "");
  // Across, the frame is centred between the grid's left edge and the window's right edge; down,
  // in the whole window. With the grid at 200, a window 1000 wide and a frame of 400, x is (200 +
  // 1000 - 400) / 2 = 400, which leaves 200 free on both sides.
  const int gridLeft = Grid()->mapTo(&Db(), QPoint()).x();
  EXPECT_EQ(Db().FrameMute->x(), (gridLeft + Db().width() - Db().FrameMute->width()) / 2);
  EXPECT_EQ(Db().FrameMute->y(), (Db().height() - Db().FrameMute->height()) / 2);
  Db().muteCh[3]->click();
  Db().CmdOKMute->click();
  EXPECT_EQ(Stored(ids[0], "ChOff"), "4");
  EXPECT_EQ(Stored(ids[0], "Title"), "1,5");

  // The OK button's right-click: this song alone, again into ChOff.
  Menu("PopCanaliMutiSel");
  // The song now holds "4", but the frame starts empty again, so one click on channel 8 gives "8"
  // and not "4,8".
  Db().muteCh[7]->click();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    Mouse(Db().CmdOKMute, type, Db().CmdOKMute->rect().center(), Qt::RightButton);
  EXPECT_FALSE(Db().FrameMute->isVisible());
  EXPECT_EQ(Stored(ids[0], "ChOff"), "8");
  EXPECT_EQ(Stored(ids[0], "Title"), "1,5");
  EXPECT_EQ(Stored(ids[1], "ChOff"), "9");
}

// Every song whose cell opens the mute frame takes the list, whichever way it was selected;
// no other song does.
TEST_F(CellEditors, MuteChannelsForTheSelectionGoToTheMidiTypesOnly) {
  const auto ids = Open({{{"Type", Txt("MID")}, {"ChOff", Txt("")}},
                         {{"Type", Txt("KAR")}, {"ChOff", Txt("")}},
                         {{"Type", Txt("MGV")}, {"ChOff", Txt("")}},
                         {{"Type", Txt("MP3")}, {"ChOff", Txt("")}}});
  Db().Cmd_ALLsel->click();
  Menu("PopCanaliMutiSel");
  Db().muteCh[6]->click();
  // The question comes up inside the click on OK, so its answer has to be waiting already.
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().CmdOKMute->click();
  EXPECT_TRUE(ShowedDialog("Warning!", "Set mute channels for the selection ?"));
  // The MP3 song was selected too but keeps its empty list, because its cell does not open the
  // mute frame.
  EXPECT_EQ(StoredChOff(ids), (std::vector<std::string>{"7", "7", "7", ""}));
  EXPECT_FALSE(Db().FrameMute->isVisible());
  EXPECT_FALSE(Db().Selection.AllSelected);

  // The second way of selecting: an MGV and an MP3 song by Ctrl-click. Both count as selected, yet
  // the MGV song alone gets the "2", and the two songs outside the selection keep their "7".
  Db().Cmd_resetSel->click();
  HoldCtrl(true);
  Click(ids[2], kTitle);
  Click(ids[3], kTitle);
  HoldCtrl(false);
  ASSERT_EQ(Db().Selection.Count(), 2);
  Menu("PopCanaliMutiSel");
  Db().muteCh[1]->click();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().CmdOKMute->click();
  EXPECT_EQ(StoredChOff(ids), (std::vector<std::string>{"7", "7", "2", ""}));
  // A list that was stored also clears the selection; the next test shows that answering No keeps
  // it.
  EXPECT_TRUE(Db().Selection.Empty());
  EXPECT_FALSE(Db().FrameMute->isVisible());
}

// The selected songs take the list together or not at all, and a refusal is reported.
TEST_F(CellEditors, AMuteListForTheSelectionIsStoredWholeOrNotAtAllAndARefusalIsReported) {
  const auto ids = Open({{{"Type", Txt("MID")}, {"ChOff", Txt("1")}},
                         {{"Type", Txt("KAR")}, {"ChOff", Txt("1")}},
                         {{"Type", Txt("MID")}, {"ChOff", Txt("1")}}});
  HoldCtrl(true);
  for (int64_t id : ids) Click(id, kTitle);
  HoldCtrl(false);
  Menu("PopCanaliMutiSel");
  Db().muteCh[4]->click();
  // No closes the frame and writes nothing, but the three songs stay selected, so the second
  // attempt below needs no new clicks.
  dialogs().AnswerMessage(MsgAnswer::No);
  Db().CmdOKMute->click();
  EXPECT_EQ(StoredChOff(ids), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_FALSE(Db().FrameMute->isVisible());
  ASSERT_EQ(Db().Selection.Count(), 3);

  // The trigger refuses the middle one of the three songs. Written one by one, the first would
  // already hold "5" by then, so finding "1" in all of them shows that the whole change was
  // undone. The ID is joined into the text because SQLite allows no bound parameters inside a
  // trigger.
  SongRows(app()).Db().Execute("CREATE TRIGGER refuse BEFORE UPDATE OF ChOff ON Songs WHEN NEW.ID = " +
                               std::to_string(ids[1]) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  dialogs().clearShown();
  Menu("PopCanaliMutiSel");
  Db().muteCh[4]->click();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Db().CmdOKMute->click();
  EXPECT_EQ(StoredChOff(ids), (std::vector<std::string>{"1", "1", "1"}));
  const auto messages = Messages();
  // The first message is the question and the second the error. The count is asserted before
  // messages[1] is used.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].title, "Error!");
  EXPECT_NE(messages[1].text.find("refused"), std::string::npos) << messages[1].text;
}

// ---- Slider frame ----

TEST_F(CellEditors, TheSliderOpensOnTheCellsValueOrTheDefaultWithinItsRange) {
  // "shown" is what the slider and its number box start with. A stored 0 stands for the default:
  // the file's tempo for MIDI types, 100 for an MP3's tempo or for the volume.
  struct SliderCase {
    const char* name;
    Columns song;
    int column;
    const char* field;
    const char* caption;
    int minimum, maximum, shown;
  };
  // For MIDI types the range runs from half the file's tempo to twice it, with halves rounded to
  // the even number: 125 gives 62.5 and so 62, 127 gives 63.5 and so 64. The audio percentages
  // round the same way, 100.5 to 100 and 101.5 to 102, in a fixed range of 50 to 180.
  const std::vector<SliderCase> cases = {
      {"MIDI tempo 120", {{"Type", Txt("MID")}, {"Tempo", int64_t{120}}, {"TempoP", 0.0}}, kTempoP, "TempoP", "Tempo", 60, 240, 120},
      {"MIDI tempo 125", {{"Type", Txt("KAR")}, {"Tempo", int64_t{125}}, {"TempoP", 0.0}}, kTempoP, "TempoP", "Tempo", 62, 250, 125},
      {"MIDI tempo 127", {{"Type", Txt("MGV")}, {"Tempo", int64_t{127}}, {"TempoP", 0.0}}, kTempoP, "TempoP", "Tempo", 64, 254, 127},
      {"MIDI TempoP 133", {{"Type", Txt("MID")}, {"Tempo", int64_t{120}}, {"TempoP", 133.0}}, kTempoP, "TempoP", "Tempo", 60, 240, 133},
      {"MP3 TempoP 0", {{"Type", Txt("MP3")}, {"TempoP", 0.0}}, kTempoP, "TempoP", "Tempo %", 50, 180, 100},
      {"MP3 TempoP 100.5", {{"Type", Txt("MP3")}, {"TempoP", 100.5}}, kTempoP, "TempoP", "Tempo %", 50, 180, 100},
      {"WAV TempoP 101.5", {{"Type", Txt("WAV")}, {"TempoP", 101.5}}, kTempoP, "TempoP", "Tempo %", 50, 180, 102},
      {"Volume 0", {{"Type", Txt("MID")}, {"Volume", int64_t{0}}}, kVolume, "Volume", "Volume", 1, 100, 100},
      {"Transpose -3", {{"Type", Txt("KAR")}, {"Transpose", int64_t{-3}}}, kTranspose, "Transpose", "Transpose", -12, 12, -3},
  };
  std::vector<Columns> songs;
  for (const SliderCase& c : cases) songs.push_back(c.song);
  const auto ids = Open(songs);
  for (size_t i = 0; i < cases.size(); ++i) {
    const SliderCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // Read before opening, because the stored value can differ from the one shown: an MP3 with
    // TempoP 0 shows 100 and must still hold 0 afterwards.
    const std::string before = Stored(ids[i], c.field);
    DoubleClick(ids[i], c.column);
    ASSERT_TRUE(Db().FrameEdit->isVisible());
    EXPECT_EQ(Db().GeneralDesk->text().toStdString(), c.caption);
    EXPECT_EQ(Db().GeneralSlider->minimum(), c.minimum);
    EXPECT_EQ(Db().GeneralSlider->maximum(), c.maximum);
    EXPECT_EQ(Db().GeneralSlider->value(), c.shown);
    EXPECT_EQ(Db().EditNumeric->text().toStdString(), std::to_string(c.shown));
    EXPECT_EQ(Stored(ids[i], c.field), before) << "opening writes nothing";
  }
}

// The handle's centre, where the style draws it.
QPoint HandleCentre(QSlider* slider) {
  QStyleOptionSlider option;
  // initFrom() fills in just the general widget state. Range and position have to be copied as
  // well, or the style would place the handle for another value; QSlider's own initStyleOption()
  // is protected and cannot be called from here.
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.singleStep = slider->singleStep();
  option.pageStep = slider->pageStep();
  option.upsideDown = slider->invertedAppearance();
  option.subControls = QStyle::SC_All;
  // The result is in the slider's own coordinates, which is what Mouse() expects.
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

TEST_F(CellEditors, TheSliderWritesOnOkOrAtTheEndOfADragAndItsDoubleClickResets) {
  const auto ids = Open({{{"Type", Txt("MID")}, {"Tempo", int64_t{120}}, {"TempoP", 90.0}},
                         {{"Type", Txt("MP3")}, {"Volume", int64_t{80}}}});
  DoubleClick(ids[0], kTempoP);
  QSlider* slider = Db().GeneralSlider;
  // One step to the right moves the number box from 90 to 91, while the table keeps 90 until OK.
  Press(slider, Qt::Key_Right);
  EXPECT_EQ(Db().EditNumeric->text().toStdString(), "91");
  EXPECT_EQ(Stored(ids[0], "TempoP"), "90");
  // Near the right end, well away from the handle, which stands at 91 in a range of 60 to 240. The
  // presses there are no drag, so their releases do not commit.
  const QPoint groove(slider->width() - 2, slider->height() / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease})
    Mouse(slider, type, groove, Qt::LeftButton);
  // The double-click resets to the default for this song, its file tempo of 120, and not to the 90
  // it was opened with.
  EXPECT_EQ(slider->value(), 120);
  EXPECT_EQ(Db().EditNumeric->text().toStdString(), "120");
  EXPECT_TRUE(Db().FrameEdit->isVisible()) << "neither the clicks nor the reset commit";
  EXPECT_EQ(Stored(ids[0], "TempoP"), "90");
  Db().CmdOKEdit->click();
  EXPECT_EQ(Stored(ids[0], "TempoP"), "120");
  EXPECT_FALSE(Db().FrameEdit->isVisible());

  DoubleClick(ids[1], kVolume);
  ASSERT_EQ(slider->value(), 80);
  // Found after the frame has opened on 80, since the handle's place depends on the value. The
  // press has to land on the handle to start a drag.
  const QPoint handle = HandleCentre(slider);
  Mouse(slider, QEvent::MouseButtonPress, handle, Qt::LeftButton);
  Mouse(slider, QEvent::MouseMove, QPoint(handle.x() - slider->width() / 4, handle.y()), Qt::LeftButton);
  // How far a quarter of the width moves the value depends on the style, so the value reached is
  // read here and compared later instead of being written down as a number.
  const int dragged = slider->value();
  ASSERT_LT(dragged, 80);
  EXPECT_EQ(Stored(ids[1], "Volume"), "80") << "a drag writes when it ends";
  Mouse(slider, QEvent::MouseButtonRelease, QPoint(handle.x() - slider->width() / 4, handle.y()), Qt::LeftButton);
  EXPECT_EQ(Stored(ids[1], "Volume"), std::to_string(dragged));
  // Letting go of the handle stores the value and closes the frame, with no press on OK.
  EXPECT_FALSE(Db().FrameEdit->isVisible());
}

// ---- Combos ----

TEST_F(CellEditors, TheCombosWriteTheUsersChoiceAndList10IsRefused) {
  const auto ids = Open({{{"Type", Txt("MID")}, {"Songlist", int64_t{3}}, {"Karaoke", Txt("N")}, {"Extra1", Txt("C   ")}}});
  // The Key column is hidden until the user gives it a width.
  app().dbWindowOptions().columnWidths[kKey] = 1020;
  // Makes the window take over the width set above; until then the Key column is hidden, and a
  // hidden column opens no editor.
  Db().ApplyDBOpzioni();
  DoubleClick(ids[0], kSonglist);
  ASSERT_TRUE(Db().ListCombo->isVisible());
  // List n sits at index n - 1: the stored 3 is index 2, index 9 below is the reserved list 10,
  // and index 11 stores 12.
  EXPECT_EQ(Db().ListCombo->currentIndex(), 2);
  Choose(Db().ListCombo, 9);
  EXPECT_TRUE(ShowedDialog("Warning!", "F10 List is reserved.\r\nChoose another list"));
  EXPECT_EQ(Messages().back().icon, platform::MsgIcon::Information);
  EXPECT_FALSE(Db().ListCombo->isVisible());
  EXPECT_EQ(Stored(ids[0], "Songlist"), "3");
  DoubleClick(ids[0], kSonglist);
  Choose(Db().ListCombo, 11);
  EXPECT_EQ(Stored(ids[0], "Songlist"), "12");
  EXPECT_TRUE(Db().ListCombo->isVisible()) << "a choice leaves the combo open";
  Press(Db().ListCombo, Qt::Key_Escape);
  EXPECT_FALSE(Db().ListCombo->isVisible());

  // The grid menu's Edit opens the current cell's editor.
  Click(ids[0], kKaraoke);
  // The menu command works on the current cell, which the click has just set.
  Menu("PopEdit");
  ASSERT_TRUE(Db().YNCombo->isVisible());
  EXPECT_EQ(Db().YNCombo->currentText().toStdString(), "N");
  Choose(Db().YNCombo, 0);
  EXPECT_EQ(Stored(ids[0], "Karaoke"), "Y");

  DoubleClick(ids[0], kKey);
  ASSERT_TRUE(Db().KeyCombo->isVisible());
  // Selects the padded text the song came with, so that the typed letters replace it.
  Db().KeyCombo->lineEdit()->selectAll();
  // The key code is counted on from Key_A, so "D" is Key_A + 3. Key codes know no case; the
  // lower-case letters come from the event's text.
  for (const char c : std::string("Dbxyz"))
    Press(Db().KeyCombo, Qt::Key_A + (QChar(c).toUpper().unicode() - 'A'), {}, QString(QChar(c)));
  EXPECT_EQ(Db().KeyCombo->currentText().toStdString(), "Dbxyz");
  Press(Db().KeyCombo, Qt::Key_Return);
  // The box accepts five letters, but four are stored: "Dbxyz" becomes "Dbxy".
  EXPECT_EQ(Stored(ids[0], "Extra1"), "Dbxy");
  EXPECT_FALSE(Db().KeyCombo->isVisible());
}

// Values the window would not store itself: shown as none, or at the range's end, and nothing
// written by opening or leaving.
TEST_F(CellEditors, AnEditorOpenedOnAMalformedValueShowsNoneAndWritesNothing) {
  // The first song is the proper one. The others hold a list number of 55 or 0, a Karaoke value
  // that is neither Y nor N, an empty tempo, and a TempoP above twice the file's tempo.
  const auto ids = Open({{{"Type", Txt("MID")}, {"Songlist", int64_t{3}}, {"Karaoke", Txt("Y")}, {"Tempo", int64_t{120}}},
                         {{"Type", Txt("KAR")}, {"Songlist", int64_t{55}}, {"Karaoke", Txt("X")}},
                         {{"Type", Txt("MID")}, {"Songlist", int64_t{0}}, {"Tempo", Txt("")}, {"TempoP", 0.0}},
                         {{"Type", Txt("MID")}, {"Tempo", int64_t{120}}, {"TempoP", 300.0}}});
  // Takes four fields of each song, so a write to any of these by opening or leaving an editor
  // shows when the two lists are compared at the end.
  const auto snapshot = [&] {
    std::vector<std::string> values;
    for (int64_t id : ids)
      for (const char* field : {"Songlist", "Karaoke", "Tempo", "TempoP"}) values.push_back(Stored(id, field));
    return values;
  };
  const auto before = snapshot();
  struct OpenCase {
    size_t song;
    int column;
  };
  // Each after an editor that showed a proper value, so that a stale choice would show.
  for (const OpenCase& c : {OpenCase{0, kSonglist}, OpenCase{1, kSonglist}, OpenCase{0, kSonglist},
                            OpenCase{2, kSonglist}, OpenCase{0, kKaraoke}, OpenCase{1, kKaraoke}}) {
    DoubleClick(ids[c.song], c.column);
    QComboBox* combo = c.column == kSonglist ? Db().ListCombo : Db().YNCombo;
    ASSERT_TRUE(combo->isVisible());
    // The proper song shows index 2 for list 3 and index 0 for "Y". The others have to show -1, no
    // choice, and not the index left from the cell before.
    EXPECT_EQ(combo->currentIndex(), c.song == 0 ? (c.column == kSonglist ? 2 : 0) : -1) << c.song << " " << c.column;
  }
  // Return on a combo that shows no choice closes it; the "X" stays in the table, as the last
  // comparison proves.
  Press(Db().YNCombo, Qt::Key_Return);
  EXPECT_FALSE(Db().YNCombo->isVisible());

  DoubleClick(ids[2], kTempoP);
  ASSERT_TRUE(Db().FrameEdit->isVisible());
  // With an empty tempo and a TempoP of 0 there is no default to fall back on, so the slider shows
  // 0.
  EXPECT_EQ(Db().GeneralSlider->value(), 0);
  EXPECT_EQ(Db().EditNumeric->text().toStdString(), "0");
  DoubleClick(ids[3], kTempoP);
  // 300 is more than twice the tempo of 120, so the slider stops at 240. That is for show: the
  // song still holds 300 at the end.
  EXPECT_EQ(Db().GeneralSlider->value(), 240);
  EXPECT_EQ(Db().EditNumeric->text().toStdString(), "240");
  Click(ids[0], kTitle);
  EXPECT_FALSE(Db().FrameEdit->isVisible());
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(Messages().empty());
}

// Leaving an editor hands the focus to the grid and writes nothing; a press on the slider
// frame's OK, which takes the focus from the slider first, still writes.
TEST_F(CellEditors, LeavingAnEditorGivesTheGridTheFocusAndOkStillWrites) {
  const auto ids = Open({{{"Type", Txt("KAR")}, {"Songlist", int64_t{3}}, {"Volume", int64_t{70}}}});
  // Qt reports a focus widget only while a window is active, so the focus checks below need this
  // first.
  QApplication::setActiveWindow(&Db());
  ASSERT_TRUE(Db().isActiveWindow());
  DoubleClick(ids[0], kSonglist);
  ASSERT_EQ(QApplication::focusWidget(), Db().ListCombo);
  Press(Db().ListCombo, Qt::Key_Tab);
  // Tab goes to the grid and not to the next control. The combo stays visible and its value is not
  // written.
  EXPECT_EQ(QApplication::focusWidget(), Grid());
  EXPECT_TRUE(Db().ListCombo->isVisible());
  EXPECT_EQ(Stored(ids[0], "Songlist"), "3");

  DoubleClick(ids[0], kVolume);
  ASSERT_EQ(QApplication::focusWidget(), Db().GeneralSlider);
  Press(Db().GeneralSlider, Qt::Key_Left);
  // A press on the button moves the focus to it before the button sees the press.
  Db().CmdOKEdit->setFocus(Qt::MouseFocusReason);
  // The button does not keep the focus, which passes on to the grid. The frame has to survive
  // that, or the press that follows would find no OK button and the 69 would be lost.
  EXPECT_EQ(QApplication::focusWidget(), Grid());
  const QPoint ok = Db().CmdOKEdit->rect().center();
  Mouse(Db().CmdOKEdit, QEvent::MouseButtonPress, ok, Qt::LeftButton);
  Mouse(Db().CmdOKEdit, QEvent::MouseButtonRelease, ok, Qt::LeftButton);
  EXPECT_EQ(Stored(ids[0], "Volume"), "69");
  EXPECT_FALSE(Db().FrameEdit->isVisible());
}

// ---- File choosers ----

TEST_F(CellEditors, TheFileChoosersTakeFilesWithinTheirLimitsAndACancelWritesNothing) {
  // "written" and "refusal" are separate because a file can be left out without a message, as
  // happens when a MIDI song is given a MIDI file.
  struct FileCase {
    const char* name;
    const char* songType;
    int column;
    const char* file;  // none: the dialog is cancelled
    uintmax_t size;
    bool written;
    const char* refusal;
  };
  // The two limits differ at the edge: a picture of 4177152 bytes is taken and one byte more
  // refused, while a text is refused from 65535 bytes on, so 65534 still passes. The video and the
  // rich text are far larger and are taken.
  const std::vector<FileCase> cases = {
      {"picture at the limit", "MID", kMedia, "at.jpg", 4177152, true, nullptr},
      {"picture over the limit", "MID", kMedia, "over.jpg", 4177153, false, "Image file too big!\r\nMaximum size: 2MB"},
      {"video of any size", "KAR", kMedia, "big.mp4", 50000000, true, nullptr},
      {"MIDI file for a MIDI song", "KAR", kMedia, "other.mid", 200, false, nullptr},
      {"MIDI file for an audio song", "MP3", kMedia, "backing.mid", 200, true, nullptr},
      {"cancelled media", "MID", kMedia, nullptr, 0, false, nullptr},
      {"text under the limit", "MP3", kTextFile, "short.txt", 65534, true, nullptr},
      {"text at the limit", "MP3", kTextFile, "long.txt", 65535, false, "Text file too long!\r\nMaximum size: 4096 chars"},
      {"rich text of any size", "MID", kTextFile, "long.rtf", 1000000, true, nullptr},
      {"cancelled text", "WAV", kTextFile, nullptr, 0, false, nullptr},
  };
  TempFolder files;
  // A real picture padded to the size: the preview shows what is written.
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
  }
  std::vector<Columns> songs;
  for (const FileCase& c : cases) {
    songs.push_back({{"Type", Txt(c.songType)}, {"Media", Txt("")}, {"TextFile", Txt("")}});
    // A cancelled case still needs its song, to keep songs and cases in step, but has no file to
    // make.
    if (!c.file) continue;
    const std::string path = files.path() + "/" + c.file;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the next line sets the size. The files all start from the same picture bytes, which
    // leaves name and size to tell them apart.
    std::ofstream(path, std::ios::binary).write(jpeg.constData(), jpeg.size());
    fs::resize_file(path, c.size);
  }
  const auto ids = Open(songs);
  for (size_t i = 0; i < cases.size(); ++i) {
    const FileCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::optional<std::string> path =
        c.file ? std::optional<std::string>(files.path() + "/" + c.file) : std::nullopt;
    const std::string field = c.column == kMedia ? "Media" : "TextFile";
    dialogs().clearShown();
    dialogs().AnswerOpenFile(path);
    DoubleClick(ids[i], c.column);
    // An answer still waiting would mean that the double-click opened no chooser, and the
    // unchanged field would then prove nothing.
    EXPECT_EQ(dialogs().pendingAnswers(), 0u);
    // The full path is stored. After a refusal or a cancel the field keeps the empty text it began
    // with.
    EXPECT_EQ(Stored(ids[i], field), c.written ? *path : std::string());
    const auto messages = Messages();
    if (c.refusal) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].title, "Warning!");
      EXPECT_EQ(messages[0].text, c.refusal);
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

// ---- Delete key ----

TEST_F(CellEditors, DeleteEmptiesAClearableCellAfterYesAndNothingElse) {
  const auto ids = Open({{{"Type", Txt("MID")}, {"Title", Txt("Title")}, {"Author", Txt("Author")}}});
  // Title is not a cell that Delete may empty, so the key does not even bring up the question.
  Click(ids[0], kTitle);
  Press(Grid(), Qt::Key_Delete);
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(Stored(ids[0], "Title"), "Title");

  Click(ids[0], kAuthor);
  for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::AltModifier}) {
    Press(Grid(), Qt::Key_Delete, held);
    // The modifier's release is sent as well, so that a window following these keys by their
    // events has it up again before the plain Delete.
    Key(Grid(), QEvent::KeyRelease, held == Qt::ShiftModifier ? Qt::Key_Shift : Qt::Key_Alt, Qt::NoModifier);
  }
  EXPECT_TRUE(dialogs().shown().empty());
  // The same key is tried with both answers: No leaves the author in place, and the Yes further
  // down empties it.
  dialogs().AnswerMessage(MsgAnswer::No);
  Press(Grid(), Qt::Key_Delete);
  EXPECT_TRUE(ShowedDialog("Warning!", "Delete content in the cell? "));
  EXPECT_EQ(Stored(ids[0], "Author"), "Author");
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Press(Grid(), Qt::Key_Delete);
  EXPECT_EQ(Stored(ids[0], "Author"), "");
}

}  // namespace
