// The database window's selection gestures and commands, the sort by a column's header, the
// view presets and the find, driven through the grid's own events and the menu's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "DatabaseWindowFixture.h"
#include "app/ViewFlags.h"
#include "dbwindow/DbWindowOptions.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "support/PopupMenus.h"
#include "support/SongRows.h"

namespace {

// The window itself remembers whether Ctrl or Shift is down, from the key events it receives.
// Tests therefore press a key, act on the grid, and release the key before they try a plain
// gesture.
class SelectionWindow : public DatabaseWindow {
 protected:
  SelectionWindow() { InstallProgramFolders(); }

  // Songs whose titles are given, in ID order; the window opened on them.
  std::vector<int32_t> Open(const std::vector<std::string>& titles, const std::vector<std::string>& artists = {},
                            const std::vector<std::string>& keys = {}) {
    SongRows rows(app());
    std::vector<int32_t> ids;
    // The artist and key lists may be shorter than the titles; missing entries are stored as empty
    // text. Type is KAR for each song, so a filter on that type keeps them all.
    for (size_t i = 0; i < titles.size(); ++i)
      ids.push_back(rows.Add({{"Type", std::string("KAR")},
                              {"Title", titles[i]},
                              {"Interpreter", i < artists.size() ? artists[i] : std::string()},
                              {"Extra1", i < keys.size() ? keys[i] : std::string()}}));
    // The songs are stored before the window opens, so its first query already finds them.
    Main().show();
    OpenFromMenu();
    return ids;
  }
  // The user moves to a grid row (1 on), as a click's press does.
  void MoveTo(int gridRow, int column = 3) { Grid()->setCurrentIndex(Db().GridModel->index(gridRow - 1, column)); }
  // Ctrl stays held until Release() is called with the same key. The event goes to the window and
  // not to the grid.
  void HoldCtrl() { Key(&Db(), QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier); }
  void Release(int key) { Key(&Db(), QEvent::KeyRelease, key, Qt::NoModifier); }
  std::string Count() { return Db().LabelSelezionati->text().toStdString(); }
  // The IDs in the order the grid shows them, which tells a filter and a sort apart from what the
  // table holds.
  std::vector<int64_t> ShownIds() {
    std::vector<int64_t> ids;
    for (int row = 0; row < Db().GridModel->rowCount(); ++row) ids.push_back(Db().GridModel->IdAt(row));
    return ids;
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < Db().GridModel->rowCount(); ++row) texts.push_back(Db().GridModel->Text(row, column).toStdString());
    return texts;
  }
  // Grid rows count from 1 but the model's from 0, hence the shift; columns are not shifted, as 0
  // is the fixed column. A cell without a colour of its own gives an invalid QVariant and counts
  // as not red.
  bool Red(int gridRow, int column) {
    const QVariant colour = Db().GridModel->data(Db().GridModel->index(gridRow - 1, column), Qt::BackgroundRole);
    return colour.isValid() && colour.value<QColor>() == QColor(255, 0, 0);
  }
};

TEST(DatabaseSelectionList, IdsAreWholeAndEachOnce) {
  DbSelection s;
  s.Add(12);
  s.Add(12);
  EXPECT_EQ(s.SelectedIds(), "12,");
  // The second 12 and the x, which is no number, are dropped, while the order of the rest is kept.
  s.SetSelectedIds("12,112,12,x,");
  EXPECT_EQ(s.SelectedIds(), "12,112,");
  EXPECT_EQ(s.Count(), 2);
  // 112 contains the digits 12, so removing by a plain text search would damage it. IDs have to be
  // compared whole.
  s.Remove(12);
  EXPECT_EQ(s.SelectedIds(), "112,");
  EXPECT_TRUE(s.Contains(112));
  EXPECT_FALSE(s.Contains(12));
}

TEST_F(SelectionWindow, AShiftRangeAddsEveryRowFromTheAnchorInTheOrderWalked) {
  const auto ids = Open({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
  // A move without Shift sets the anchor, here row 10, from which the range below is counted.
  MoveTo(10);
  EXPECT_EQ(Db().Selection.AnchorRow, 10);
  Key(&Db(), QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  MoveTo(4);
  std::vector<int64_t> expected;
  // Walking up from 10 to 4 gives seven IDs, the anchor's first. The selection keeps that order
  // and does not sort by row.
  for (int row = 10; row >= 4; --row) expected.push_back(ids[size_t(row - 1)]);
  EXPECT_EQ(Db().Selection.Ids(), expected);
  EXPECT_TRUE(Red(7, 1));
  // The red of a selected row covers columns 1 to 15 and stops before 16. Row 3, checked below,
  // lies just outside the range.
  EXPECT_TRUE(Red(7, 15));
  EXPECT_FALSE(Red(7, 16));
  EXPECT_FALSE(Red(3, 1));
}

TEST_F(SelectionWindow, CtrlClicksAddOnceAndAPlainClickTakesTheRowOut) {
  const auto ids = Open({"a", "b", "c", "d"});
  HoldCtrl();
  Click(2);
  // The second Ctrl click on the same row neither adds it again nor takes it out; only the plain
  // click further down removes it.
  Click(2);
  Click(4);
  EXPECT_EQ(Db().Selection.Ids(), (std::vector<int64_t>{ids[1], ids[3]}));
  EXPECT_EQ(Count(), "Selected Songs : 2");
  Release(Qt::Key_Control);
  Click(2);
  EXPECT_EQ(Db().Selection.Ids(), (std::vector<int64_t>{ids[3]}));
  EXPECT_EQ(Count(), "Selected Songs : 1");
  // The marker follows the plain click: red in the fixed column, the old one greyed.
  EXPECT_TRUE(Red(2, 0));
  Click(3);
  EXPECT_FALSE(Red(2, 0));
  // Model row 1 is grid row 2, the row that the marker has just left.
  EXPECT_EQ(Db().GridModel->CellBackColour(1, 0), QColor(211, 213, 214));
}

TEST_F(SelectionWindow, HideThenShowOnlyShowsExactlyTheHiddenSongs) {
  const auto ids = Open({"a", "b", "c", "d", "e"});
  Db().Selection.SetSelectedIds(std::to_string(ids[1]) + "," + std::to_string(ids[3]) + ",");
  Db().Cmd_hideSel->click();
  EXPECT_EQ(ShownIds(), (std::vector<int64_t>{ids[0], ids[2], ids[4]}));
  // Hiding keeps the selection, which is what lets the next command show just the songs that were
  // hidden.
  EXPECT_EQ(Count(), "Selected Songs : 2");
  Db().CmdVisSel->click();
  EXPECT_EQ(ShownIds(), (std::vector<int64_t>{ids[1], ids[3]}));
  // Showing the selected songs uses the selection up, so a second press would have nothing to work
  // on. The reset then brings all five songs back.
  EXPECT_TRUE(Db().Selection.Empty());
  Db().Cmd_resetSel->click();
  EXPECT_EQ(ShownIds().size(), 5u);
}

TEST_F(SelectionWindow, SelectAllShowsAllUntilTheNextClickAndNothingOnAnEmptyGrid) {
  Open({"a", "b", "c"});
  Db().cmbFilterList->setCurrentIndex(9);  // no song in list 9
  // With no rows on show, select all must not set its flag, or the label would claim "All" for an
  // empty grid.
  Db().Cmd_ALLsel->click();
  EXPECT_FALSE(Db().Selection.AllSelected);
  EXPECT_EQ(Count(), "Selected Songs : 0");
  Db().cmbFilterList->setCurrentIndex(0);
  // Ctrl+A in the grid does the same as the button. Here it has three songs to work on, as list
  // entry 0 shows them again.
  Key(Grid(), QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(Db().Selection.AllSelected);
  EXPECT_EQ(Count(), "Selected Songs : All");
  EXPECT_EQ(Grid()->selectionModel()->selectedIndexes().size(), 3 * 17);
  Click(2);
  // The click drops the whole state and does not leave the other two songs selected, so the count
  // goes to 0.
  EXPECT_FALSE(Db().Selection.AllSelected);
  EXPECT_EQ(Count(), "Selected Songs : 0");
}

TEST_F(SelectionWindow, ACtrlDragAddsAndAPlainDragClears) {
  const auto ids = Open({"a", "b", "c", "d"});
  const auto drag = [&](int gridRow) {
    const QPoint at = Grid()->visualRect(Db().GridModel->index(gridRow - 1, 3)).center();
    // A move event names no button of its own; the left button among those held is what makes it a
    // drag. The event carries no modifier, so Ctrl can only come from the window's own memory of
    // HoldCtrl().
    QMouseEvent move(QEvent::MouseMove, at, Grid()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Grid()->viewport(), &move);
  };
  HoldCtrl();
  drag(1);
  // Each drag is a single move onto one cell. Row 2 is never touched on the way from 1 to 3, so it
  // is not added.
  drag(3);
  EXPECT_EQ(Db().Selection.Ids(), (std::vector<int64_t>{ids[0], ids[2]}));
  Release(Qt::Key_Control);
  // The plain drag empties the selection and does not put row 4 in its place.
  drag(4);
  EXPECT_TRUE(Db().Selection.Empty());
  EXPECT_FALSE(Red(1, 3));
}

// The right button shows the grid's menu and moves no cell.
TEST_F(SelectionWindow, TheRightButtonShowsTheGridsMenu) {
  Open({"a", "b"});
  MoveTo(2);
  const QPoint at = Grid()->visualRect(Db().GridModel->index(0, 3)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, Grid()->viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  // The press is sent while the helper waits for a menu, and lands on grid row 1. The current cell
  // was put on row 2 beforehand, so the check below would notice if the press moved it.
  EXPECT_EQ(MenuPoppedDuring([&] { QApplication::sendEvent(Grid()->viewport(), &press); }), "popDB");
  EXPECT_EQ(Grid()->currentIndex().row(), 1);
}

// ---- Sorting ----

TEST_F(SelectionWindow, SortingByAHeaderOrdersByItsFieldAndClearsTheSelection) {
  const auto ids = Open({"t1", "t2", "t3", "t4"}, {"delta", "Alpha", "charlie", "Bravo"}, {"c", "a", "D", "b"});
  Db().Selection.Add(ids[0]);
  // The sort command works on the column of the current cell, so the cell has to be moved there
  // first.
  MoveTo(1, 4);  // the Artist column
  app().browseW().RunCommand(QStringLiteral("PopOrdina"), -1);
  EXPECT_EQ(Column(4), (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));
  EXPECT_TRUE(Db().Selection.Empty());
  EXPECT_EQ(app().dbWindowOptions().sortColumn, 4);
  MoveTo(1, 17);  // Key, which is Extra1
  app().browseW().RunCommand(QStringLiteral("PopOrdinaDec"), -1);
  // The order ignores case: by character code the capital D would come last in a descending sort,
  // after a.
  EXPECT_EQ(Column(17), (std::vector<std::string>{"D", "c", "b", "a"}));
  // Sorting by Key orders the rows on show but leaves the stored column at Artist.
  EXPECT_EQ(app().dbWindowOptions().sortColumn, 4);
  // A later query orders the stored column, descending.
  Db().CmbFilterType->setCurrentIndex(8);  // KAR
  // The stored column is still 4, while the direction is that of the last sort, so a new query
  // shows the artists descending.
  EXPECT_EQ(Column(4), (std::vector<std::string>{"delta", "charlie", "Bravo", "Alpha"}));
}

TEST_F(SelectionWindow, ASortByAHeaderTheGridDoesNotShowOrdersNothingAndSaysSo) {
  const auto ids = Open({"b", "a"});
  // The field has to be one of the grid's headers. Any other text brings up the box and leaves the
  // rows as they were.
  Db().ordinaDB("Title; DROP TABLE Songs", "", "");
  EXPECT_TRUE(ShowedDialog("Info", "Error!"));
  EXPECT_EQ(ShownIds(), (std::vector<int64_t>{ids[0], ids[1]}));
  // Two fields can be given, the first with its comma. Open() stores no Songlist value, and the
  // rows come out in title order.
  Db().ordinaDB("SongList ,", "Title", "");
  EXPECT_EQ(Column(3), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SelectionWindow, TheBasicViewSetsItsWidthsAndQueriesWithTheSelection) {
  const auto ids = Open({"a", "b", "c"});
  Db().Selection.Add(ids[2]);
  Db().ComboVisual->setCurrentIndex(1);
  // The two lists together name each column from 0 to 17 once, so a column added to the grid has
  // to be put into one of them.
  for (int column : {1, 6, 9, 13, 14, 15, 17}) EXPECT_TRUE(Grid()->isColumnHidden(column)) << column;
  for (int column : {0, 2, 3, 4, 5, 7, 8, 10, 11, 12, 16}) EXPECT_FALSE(Grid()->isColumnHidden(column)) << column;
  // The widths are set in twips, 500 against 1800, but read in pixels, so the ratio is worked out
  // in whole numbers as the grid rounds it. With 15 twips to a pixel, column 2 is 120 wide and
  // column 7 is 120 * 500 / 1800 = 33.
  EXPECT_EQ(Grid()->columnWidth(7), Grid()->columnWidth(2) * 500 / 1800);
  // Choosing the view also runs the query again, limited to the selected song.
  EXPECT_EQ(ShownIds(), (std::vector<int64_t>{ids[2]}));
}

// ---- Find ----

TEST_F(SelectionWindow, FindRowLooksAtTitlesWithoutBlanksOrCaseAndGoesRound) {
  // Row 2 has the wanted words as its artist only and must never be found. Row 4 has a title of
  // blanks, which counts as empty.
  Open({"MyLove", "Other", "MY LOVE SONG", "   ", "Blue", "Alone"}, {"", "my love", "", "", "", ""});
  DataBaseW& db = Db();
  struct Case {
    const char* text;
    int from;
    int found;
  } cases[] = {
      {"my love", 0, 1}, {"my love", 1, 3}, {"my love", 3, 1},  // round from the last match
      {"Alone", 6, 6},                                           // the only match is the start row
      {"   ", 1, 2},     {"   ", 3, 5},                          // blanks only: the next title not empty
      {"nothing", 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(db.FindRow(QString::fromLatin1(c.text), c.from, 3), c.found) << c.text << " from " << c.from;
}

TEST_F(SelectionWindow, TheSearchFrameFindsFromTheCurrentRowAndAnEmptyTextDoesNothing) {
  Open({"Alpha", "Beta", "Alpine"});
  Key(&Db(), QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  ASSERT_TRUE(Db().FrameSearch->isVisible());
  Db().titoloRic->setText(QStringLiteral("alp"));
  Key(Db().titoloRic, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_EQ(Grid()->currentIndex().row(), 0);
  EXPECT_EQ(Db().LabelTitle->text(), QStringLiteral("Alpha"));
  Key(&Db(), QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);  // the frame is shown: find next
  EXPECT_EQ(Grid()->currentIndex().row(), 2);
  EXPECT_EQ(Db().LabelTitle->text(), QStringLiteral("Alpine"));
  Db().titoloRic->clear();
  // A marker text: any search, found or not, that wrote to the label would replace it.
  Db().LabelTitle->setText(QStringLiteral("untouched"));
  Db().CmdFindNext->click();
  EXPECT_EQ(Db().LabelTitle->text(), QStringLiteral("untouched"));
  Key(Db().titoloRic, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(Db().FrameSearch->isVisible());
}

// ---- The grid's keys ----

TEST_F(SelectionWindow, EnterPlaysThePreviewAndEscStopsItOutsideTheEditView) {
  const std::string song = Song("p.mid", SmfBuilder(0, 500).NoteOn(100, 1, 60, 90).NoteOff(4000, 1, 60).Bytes());
  SongRows(app()).Add({{"Type", std::string("MID")}, {"File", song}});
  Main().show();
  OpenFromMenu();
  MoveTo(1);
  Grid()->setFocus();
  Key(Grid(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_TRUE(Playing());
  app().viewFlags().editView = true;
  // While the edit view is on, Esc must not stop the preview. The same key stops it as soon as the
  // flag is off again.
  Key(Grid(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_TRUE(Playing());
  app().viewFlags().editView = false;
  Key(Grid(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(Playing());
}

}  // namespace
