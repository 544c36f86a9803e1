// The database window's in-place editing: which editor opens on a cell, the text box's keys
// and leave, the window's close storing what an open box holds, and the one write path, which
// goes to the song the editor was opened on and tells the user when the table refused it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>
#include <functional>

#include "DatabaseWindowFixture.h"
#include "mainwindow/ClickLabel.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "support/Failures.h"
#include "support/RealMouse.h"
#include "support/SongRows.h"

namespace {

using platform::DbValue;

// Drives the text box in a real database window and reads the outcome back from the table. A test
// adds its songs first, then Open() shows them with editing on, Click() opens the editor of a
// cell, Type() fills the box and ends it with a key, and Field() fetches what was stored. Rows
// given to Click() count from 1, while GridModel rows count from 0, so Click(1, 3) and index(0, 3)
// are the same cell; the column number is the same in both.
class CellEditing : public DatabaseWindow {
 protected:
  CellEditing() { InstallProgramFolders(); }

  // Clicking OptionEdit puts the window in the mode where a single click opens an editor. The
  // selection mode test switches away from it again after this call.
  void Open() {
    Main().show();
    OpenFromMenu();
    Db().OptionEdit->click();
  }
  // setText() replaces whatever the box held without sending a key for the characters, so the one
  // key event is what makes the window store, move or give up.
  void Type(const QString& text, int key) {
    Db().TextFlex->setText(text);
    Key(Db().TextFlex, QEvent::KeyPress, key, Qt::NoModifier);
  }
  // Reads the table itself and not the grid, so a cell that merely looks changed does not pass.
  // The column name is joined into the SQL and has to be a real column. No value comes back as a
  // default DbValue.
  DbValue Field(int32_t id, const std::string& column) {
    return SongRows(app()).Db().Scalar("SELECT " + column + " FROM Songs WHERE ID = ?", {int64_t{id}}).value_or(DbValue{});
  }
  // Counts from 1 like Click(); with no current cell it gives 0, since an invalid index has row
  // -1.
  int CurrentRow() { return Grid()->currentIndex().row() + 1; }
};

TEST_F(CellEditing, TheTextBoxOpensOnItsColumnsAndNowhereElse) {
  SongRows rows(app());
  rows.Add({{"Type", std::string("MP3")}, {"Tempo", int64_t{100}}});
  rows.Add({{"Type", std::string("KAR")}, {"Tempo", int64_t{120}}});
  Open();
  // Column 16 needs to be shown and have a width here: a hidden column opens no editor, and the
  // last case expects the text box on it.
  Grid()->setColumnHidden(16, false);
  Grid()->setColumnWidth(16, 60);
  // Row 1 is the MP3 song and row 2 the KAR one, so column 9 appears twice with opposite results:
  // the same column, decided by the song's type.
  struct Case {
    int row;
    int column;
    bool textBox;
  } cases[] = {{1, 1, false}, {1, 3, true}, {1, 4, true}, {1, 5, true}, {1, 7, false}, {1, 9, true},
               {2, 9, false},  // the file tempo of a MIDI song is the file's own
               {1, 16, true}};
  // Nothing closes the box between cases, so a case that expects none also checks that the click
  // put away the box of the case before, as column 7 does after column 5.
  for (const Case& c : cases) {
    Click(c.row, c.column);
    EXPECT_EQ(Db().TextFlex->isVisible(), c.textBox) << "row " << c.row << " column " << c.column;
    if (c.textBox) {
      EXPECT_EQ(Db().TextFlex->geometry().width(), Grid()->visualRect(Grid()->currentIndex()).width()) << c.column;
    }
  }
  // A hidden column opens nothing.
  Db().HideEditors();
  Grid()->setColumnHidden(3, true);
  // A hidden cell cannot be clicked, so it is made current directly and editcell() called. It is
  // the cell that opened the box in the second case, with its column hidden as the difference.
  Grid()->setCurrentIndex(Db().GridModel->index(0, 3));
  Db().editcell();
  EXPECT_FALSE(Db().TextFlex->isVisible());
}

TEST_F(CellEditing, NumbersAreStoredAsNumbersWhateverTheDecimalSeparator) {
  const int32_t id = SongRows(app()).Add({{"Type", std::string("MP3")}, {"Tempo", int64_t{100}}, {"Title", std::string("T")}});
  Open();
  // A default-constructed QLocale copies the current default. That default is shared by the whole
  // process, so it is put back after the loop for the tests that follow.
  const QLocale before;
  // English writes the decimal separator as a point and Italian as a comma; the typed "120,5" has
  // to become 120.5 under both.
  for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Italian)}) {
    QLocale::setDefault(locale);
    Click(1, 9);
    Type(QStringLiteral("120,5"), Qt::Key_Return);
    EXPECT_EQ(Field(id, "Tempo"), DbValue(120.5)) << locale.name().toStdString();
    EXPECT_FALSE(Db().TextFlex->isVisible());
    Click(1, 9);
    // Text that is no number is stored as 0 in a number column. It also resets the song between
    // the locales: the second round starts from 0, so its 120.5 cannot be left over from the
    // first.
    Type(QStringLiteral("abc"), Qt::Key_Return);
    EXPECT_EQ(Field(id, "Tempo"), DbValue(int64_t{0})) << locale.name().toStdString();
  }
  QLocale::setDefault(before);
  // The same "abc" goes into Title unchanged: the conversion depends on the column, not on what
  // was typed.
  Click(1, 3);
  Type(QStringLiteral("abc"), Qt::Key_Return);
  EXPECT_EQ(Field(id, "Title"), DbValue(std::string("abc")));
  EXPECT_EQ(Db().GridModel->Text(0, 3), QStringLiteral("abc"));
  EXPECT_EQ(Db().LabelTitle->text(), QStringLiteral("abc"));  // the preview follows the write
}

TEST_F(CellEditing, EscWritesNothingAndLeavingForAnotherCellWritesTheEditedOne) {
  SongRows rows(app());
  const int32_t first = rows.Add({{"Type", std::string("MP3")}, {"Title", std::string("One")}});
  const int32_t second = rows.Add({{"Type", std::string("MP3")}, {"Title", std::string("Two")}});
  Open();
  Click(1, 3);
  // The box already holds "Changed" when Esc arrives, so the check below shows that closing it
  // this way drops the text.
  Type(QStringLiteral("Changed"), Qt::Key_Escape);
  EXPECT_EQ(Field(first, "Title"), DbValue(std::string("One")));
  EXPECT_FALSE(Db().TextFlex->isVisible());
  Click(1, 3);
  Db().TextFlex->setText(QStringLiteral("Edited"));
  // The press on another cell takes the focus from the box first.
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  // sendEvent() delivers before it returns, so the box sees the leave while row 1 is still the
  // current cell. The click on row 2 comes after that.
  QApplication::sendEvent(Db().TextFlex, &out);
  // The new cell differs from the edited one in both row and column, so a write aimed at the
  // current cell instead of the edited one would miss the first song's Title.
  Click(2, 4);
  EXPECT_EQ(Field(first, "Title"), DbValue(std::string("Edited")));
  EXPECT_EQ(Field(second, "Title"), DbValue(std::string("Two")));
}

TEST_F(CellEditing, UpAndDownWriteAndMoveAndNeverCarryTheTextOntoACellWithoutEditor) {
  SongRows rows(app());
  const int32_t audio = rows.Add({{"Type", std::string("MP3")}, {"Tempo", int64_t{90}}, {"Title", std::string("A")}});
  const int32_t midi = rows.Add({{"Type", std::string("KAR")}, {"Tempo", int64_t{120}}, {"Title", std::string("B")}});
  Open();
  Click(1, 3);
  Key(Db().TextFlex, QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);  // row 1: nothing
  EXPECT_EQ(CurrentRow(), 1);
  EXPECT_TRUE(Db().TextFlex->isVisible());
  // Down does three things in turn: it stores "A2" in the song being edited, moves to row 2 and
  // loads that row's own "B" into the box. "A2" still in the box would overwrite the second title
  // at the next key.
  Type(QStringLiteral("A2"), Qt::Key_Down);
  EXPECT_EQ(Field(audio, "Title"), DbValue(std::string("A2")));
  EXPECT_EQ(CurrentRow(), 2);
  EXPECT_EQ(Db().TextFlex->text(), QStringLiteral("B"));
  Type(QStringLiteral("B2"), Qt::Key_Down);  // the last row: written, and open again on it
  EXPECT_EQ(Field(midi, "Title"), DbValue(std::string("B2")));
  EXPECT_EQ(CurrentRow(), 2);
  EXPECT_TRUE(Db().TextFlex->isVisible());
  EXPECT_EQ(Db().TextFlex->text(), QStringLiteral("B2"));
  // Esc puts the box away without another write, so the Tempo part starts with no editor open.
  Key(Db().TextFlex, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // From the audio song's Tempo down to the MIDI song's, which has no editor.
  Click(1, 9);
  Type(QStringLiteral("95"), Qt::Key_Down);
  // A whole number typed is stored as an integer, while "120,5" in the test above is stored as a
  // real.
  EXPECT_EQ(Field(audio, "Tempo"), DbValue(int64_t{95}));
  EXPECT_FALSE(Db().TextFlex->isVisible());
  // The current cell is now the MIDI song's Tempo. Return must not put the typed 95 there, so the
  // song keeps its 120.
  Key(Grid(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_EQ(Field(midi, "Tempo"), DbValue(int64_t{120}));
}

// The row's song, by its ID: after a sort the fourth row shown is another song than the fourth
// read from the table.
TEST_F(CellEditing, AnEditAfterASortReachesTheSongShownInTheRow) {
  SongRows rows(app());
  std::vector<int32_t> ids;
  // The IDs are kept in the order the songs were added, so ids[2] is the song titled "c".
  for (const char* title : {"a", "b", "c", "d", "e"}) ids.push_back(rows.Add({{"Type", std::string("MP3")}, {"Title", std::string(title)}}));
  Open();
  // The sort command is given no column, just its name and -1, so a Title cell is made current
  // before it runs.
  Grid()->setCurrentIndex(Db().GridModel->index(0, 3));
  app().browseW().RunCommand(QStringLiteral("PopOrdinaDec"), -1);
  Click(3, 5);
  Type(QStringLiteral("Author of c"), Qt::Key_Return);
  // The check covers all five songs, so an author written to a wrong one shows up. The other four
  // were added without an Author and have to read back as a default DbValue.
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(Field(ids[i], "Author"), i == 2 ? DbValue(std::string("Author of c")) : DbValue()) << i;
}

TEST_F(CellEditing, AnEditTheTableRefusesIsToldAndTheCellShowsTheStoredValue) {
  const int32_t id = SongRows(app()).Add({{"Type", std::string("MP3")}, {"Title", std::string("Kept")}});
  Open();
  Click(1, 3);
  // Earlier dialogs are forgotten, so the last one shown below must come from this edit.
  dialogs().clearShown();
  EXPECT_TRUE(RunWithReadOnlyFolder(home() + "/Database", [&] {
    Type(QStringLiteral("Lost"), Qt::Key_Return);
    return true;
  }));
  EXPECT_EQ(Field(id, "Title"), DbValue(std::string("Kept")));
  EXPECT_EQ(Db().GridModel->Text(0, 3), QStringLiteral("Kept"));
  // Asserted and not merely expected, because back() on an empty list is undefined.
  ASSERT_FALSE(dialogs().shown().empty());
  EXPECT_EQ(dialogs().shown().back().title, "Error!");
  // A song gone from the table meanwhile: no row takes the write.
  Click(1, 3);
  // The row goes while the box is open on it. An SQL UPDATE that matches no row is not an error,
  // so the window has to notice that nothing was changed and say so.
  SongRows(app()).Db().Execute("DELETE FROM Songs WHERE ID = ?", {int64_t{id}});
  dialogs().clearShown();
  Type(QStringLiteral("Nowhere"), Qt::Key_Return);
  ASSERT_FALSE(dialogs().shown().empty());
  EXPECT_EQ(dialogs().shown().back().title, "Error!");
}

TEST_F(CellEditing, SelectionModeOpensNothingOnAClickButADoubleClickEdits) {
  SongRows(app()).Add({{"Type", std::string("MP3")}, {"Title", std::string("T")}});
  Open();
  Db().OptionSelection->click();
  Click(1, 3);
  EXPECT_FALSE(Db().TextFlex->isVisible());
  const QPoint at = Grid()->visualRect(Db().GridModel->index(0, 3)).center();
  // The event is built by hand in viewport coordinates, the ones visualRect() gives, and sent to
  // the viewport, where an item view receives its mouse events.
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, Grid()->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Grid()->viewport(), &twice);
  EXPECT_TRUE(Db().TextFlex->isVisible());
}

// Typed into the open cell box or a preview box, and neither Enter nor a leave yet: the
// window's close stores it through that box's own checks, whichever way the window goes.
TEST_F(CellEditing, ClosingTheWindowStoresWhatWasTypedThroughTheBoxsChecks) {
  SongRows rows(app());
  // Kept as one list because it serves twice: to add the song and to restore its fields before
  // each run of the loop.
  const SongRows::Columns song = {
      {"Type", std::string("MP3")}, {"Title", std::string("Old")}, {"Tempo", int64_t{90}}, {"Volume", int64_t{100}}};
  const int32_t id = rows.Add(song);
  // The box is passed along for the shortcut, which has to be pressed in the control that holds
  // the focus; the other two ways ignore it.
  struct Way {
    const char* name;
    std::function<void(QWidget* box)> close;
  };
  const Way ways[] = {
      {"the x label", [this](QWidget*) { QTest::mouseClick(Db().LabelClose, Qt::LeftButton); }},
      {"Ctrl+Alt+P", [](QWidget* box) { QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier); }},
      {"the window's own close", [this](QWidget*) { Db().close(); }},
  };
  // The preview's box is given as a pointer to member because the table is built before the window
  // is opened, and the window is opened anew for each run. "stored" is the value after the box's
  // checks, so it can differ from "typed": "98,5" gives 98.5 and "Don't Stop" gives "Dont Stop".
  struct Edit {
    const char* name;
    int column;                  // the grid cell's box, or 0 for the preview's box
    QLineEdit* DataBaseW::*box;  // the preview's box
    const char* typed;
    const char* field;
    DbValue stored;
  };
  const Edit edits[] = {
      {"title cell", 3, nullptr, "Typed Title", "Title", std::string("Typed Title")},
      {"tempo cell, a comma for the point", 9, nullptr, "98,5", "Tempo", 98.5},
      {"preview title, no apostrophe", 0, &DataBaseW::LabelTitle, "Don't Stop", "Title", std::string("Dont Stop")},
      {"preview volume out of range", 0, &DataBaseW::LabelVol, "101", "Volume", int64_t{100}},
  };
  for (const Way& way : ways) {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(way.name) + ", " + edit.name);
      // Puts the song back to its first values while the window is closed. Without this the second
      // way of closing would find "Typed Title" already there and pass without a write.
      for (const auto& [column, value] : song)
        ASSERT_TRUE(rows.Db().Execute("UPDATE Songs SET " + column + " = ? WHERE ID = ?", {value, int64_t{id}}));
      Open();
      // A widget has the keyboard focus only in the active window, so the hasFocus() check below
      // depends on this wait.
      ASSERT_TRUE(ProcessEventsUntil([&] { return Db().isActiveWindow(); }));
      QLineEdit* box = Db().TextFlex;
      if (edit.column) {
        Click(1, edit.column);
      } else {
        // Column 1 opens no editor, so this click just makes the song current; the click on the
        // preview box then gives that box the focus.
        Click(1, 1);
        box = Db().*edit.box;
        QTest::mouseClick(box, Qt::LeftButton);
      }
      ASSERT_TRUE(box->hasFocus());
      // Selects the old content so that the typed keys replace it. These are real key events, one
      // per character, unlike the setText() in Type().
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, QString::fromUtf8(edit.typed));
      way.close(box);
      // The window has to be gone before the table is read and before the next run opens it again,
      // so a failure stops the test here.
      ASSERT_TRUE(WindowGone());
      EXPECT_EQ(Field(id, edit.field), edit.stored);
    }
  }
  // A value the table refuses at the close is told, and the row keeps its own.
  Open();
  Click(1, 3);
  QTest::keyClicks(Db().TextFlex, QStringLiteral("Refused"));
  dialogs().clearShown();
  EXPECT_TRUE(RunWithReadOnlyFolder(home() + "/Database", [&] {
    QTest::mouseClick(Db().LabelClose, Qt::LeftButton);
    return true;
  }));
  EXPECT_TRUE(WindowGone());
  // The last run of the loop restored Title to "Old" and then edited Volume, so "Old" is what the
  // refused close has to leave. The refusal does not keep the window open either.
  EXPECT_EQ(Field(id, "Title"), DbValue(std::string("Old")));
  const auto& shown = dialogs().shown();
  // Looks through all the dialogs, since the refusal need not be the last one shown. rfind() with
  // position 0 can match only at the start, so this is a "begins with" test.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& box) {
    return box.title == "Error!" && box.text.rfind("The change was not stored", 0) == 0;
  }));
}

}  // namespace

namespace {

// Which editor a cell opens, by its column and the song's type.
TEST_F(CellEditing, EachColumnOpensItsEditorByTheSongsType) {
  enum Editor { kNone, kText, kList, kYesNo, kKey, kSlider, kMute, kChooser };
  SongRows rows(app());
  // The order matters: songs are added in it, and the row helper below takes a type's place in
  // this list as its grid row.
  const std::vector<std::string> types = {"MID", "KAR", "MGV", "MP3", "WAV", "CDG", "AGV", "MP4", "FLV", "TXT", "RTF", "GIF", "JPG"};
  for (const std::string& type : types) rows.Add({{"Type", type}, {"Tempo", int64_t{120}}});
  Open();
  // Columns 1 to 17 are all shown and widened, because a hidden one would report no editor
  // whatever the song's type.
  for (int column = 1; column <= 17; ++column) {
    Grid()->setColumnHidden(column, false);
    Grid()->setColumnWidth(column, 60);
  }
  // A chooser expected is cancelled; one not expected fails the test as an unexpected dialog.
  const auto editorOf = [&](int row, int column, bool expectChooser = false) {
    // Closes the editor of the case before, which would otherwise still be visible and be taken
    // for this cell's.
    Db().HideEditors();
    dialogs().clearShown();
    Grid()->setCurrentIndex(Db().GridModel->index(row, column));
    // The answer is queued before editcell(), since the chooser asks for it while that call is
    // still running.
    if (expectChooser) dialogs().AnswerOpenFile(std::nullopt);
    Db().editcell();
    // A chooser is over by the time editcell() returns and leaves no widget to look at, so it is
    // found among the recorded dialogs by its kind.
    bool chooser = false;
    for (const auto& shown : dialogs().shown()) chooser = chooser || shown.kind == platform::DialogKind::OpenFile;
    Editor shown = kNone;
    if (Db().TextFlex->isVisible()) shown = kText;
    if (Db().ListCombo->isVisible()) shown = kList;
    if (Db().YNCombo->isVisible()) shown = kYesNo;
    if (Db().KeyCombo->isVisible()) shown = kKey;
    if (Db().FrameEdit->isVisible()) shown = kSlider;
    if (Db().FrameMute->isVisible()) shown = kMute;
    if (chooser) shown = kChooser;
    return shown;
  };
  // Gives a row counted from 0, as the model wants it: "MP3" is 3. A type missing from the list
  // would give 13, one past the last row.
  const auto row = [&](const std::string& type) {
    return int(std::find(types.begin(), types.end(), type) - types.begin());
  };
  struct Case {
    const char* type;
    int column;
    Editor editor;
  } cases[] = {
      {"MP3", 1, kNone},     {"MP3", 7, kNone},     {"MP3", 2, kList},     {"MP3", 3, kText},    {"MP3", 8, kYesNo},
      {"KAR", 17, kKey},     {"MID", 9, kNone},     {"KAR", 9, kNone},     {"MGV", 9, kNone},    {"MP3", 9, kText},
      {"MP3", 10, kNone},    {"KAR", 10, kMute},    {"CDG", 11, kNone},    {"AGV", 11, kNone},   {"MP4", 11, kNone},
      {"MP3", 11, kSlider},  {"MID", 11, kSlider},  {"TXT", 12, kSlider},  {"GIF", 13, kSlider}, {"MP3", 16, kText},
      {"MID", 14, kChooser}, {"KAR", 14, kChooser}, {"MP3", 14, kChooser}, {"WAV", 14, kChooser},
      {"TXT", 14, kChooser}, {"RTF", 14, kChooser}, {"GIF", 14, kChooser}, {"FLV", 14, kNone},  {"MGV", 14, kNone},
      {"JPG", 14, kNone},    {"MP3", 15, kChooser}, {"MGV", 15, kChooser}, {"TXT", 15, kNone},
  };
  for (const Case& c : cases) {
    // The expected editor also decides whether an answer is queued, so a chooser opened against
    // the table finds none and shows up in unexpected() below.
    EXPECT_EQ(editorOf(row(c.type), c.column, c.editor == kChooser), c.editor) << c.type << " column " << c.column;
  }
  EXPECT_TRUE(dialogs().unexpected().empty());
  // The mute frame enlarges its cell to itself.
  editorOf(row("KAR"), 10);
  // Measured while the frame is still open on the cell, with the row and column at the size it
  // gave them.
  EXPECT_EQ(Grid()->rowHeight(row("KAR")), Db().FrameMute->height());
  EXPECT_EQ(Grid()->columnWidth(10), Db().FrameMute->width());
}

}  // namespace
