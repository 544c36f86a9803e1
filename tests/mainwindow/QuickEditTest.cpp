// The quick edit window on the real main window and the working database: its openers, the
// song it reads, what OK and the delete frame write, the keys it takes and leaves alone, and
// the file shown in the file manager.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "dbwindow/QEdit.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "options/OpzioniW.h"
#include "mainwindow/SkinPictures.h"
#include "mainwindow/SongGridView.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "support/SongRows.h"

namespace {

using platform::DbValue;

// Converted so that a failed comparison prints readable text.
std::string Str(const QString& text) { return text.toStdString(); }

// Tests put songs into the database through rows, open the window by one of its openers, work its
// widgets, and then read the result with Row and Locators straight from the tables. What the
// window shows and what was stored are thus checked apart.
class QuickEdit : public WindowSong {
 protected:
  // The skin pictures as the start-up loads them.
  QuickEdit() : rows(app()) { app().utility().LoadSkinPictures(); }

  PlaylistState& Lists() { return app().playlist(); }
  QEdit& Q() { return app().qEdit(); }
  // Asks for the loaded state first, so that a closed window is never touched.
  bool Shown() { return app().QEditLoaded() && app().qEdit().isVisible(); }

  // Opens the window as the playing song's interpreter label does.
  void OpenOn(int32_t id) {
    // Only the ID is set, since the window reads the rest of the song from the database. Calling
    // this while the window is open loads the new song into the same window.
    Lists().CurrentSong.cell.id = id;
    W().LabelInterpreter_Click();
  }
  int32_t Song(const SongRows::Columns& columns) { return rows.Add(columns); }
  // The picture the karaoke label shows: "yes", "no" or "" for none.
  std::string KaraokePicture() {
    // Images in different pixel formats can compare as unequal although they look the same, and
    // the way through a pixmap may change the format. Both sides are therefore brought to ARGB32.
    const QImage shown = Q().Imagekar->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    if (shown.isNull()) return "";
    const SkinPictures& skin = app().skin();
    if (shown == skin.KaraokeIcon.convertToFormat(QImage::Format_ARGB32)) return "yes";
    if (shown == skin.NoKaraokeIcon.convertToFormat(QImage::Format_ARGB32)) return "no";
    return "another picture";
  }

  // The song's stored columns as text; empty when it has no row.
  std::map<std::string, std::string> Row(int32_t id) {
    const auto read = rows.Db().Query("SELECT Title, Interpreter, Author, Songlist, Karaoke, Extra1 FROM Songs WHERE ID = ?",
                                      {int64_t{id}});
    std::map<std::string, std::string> row;
    // A failed query gives an empty map as well, so an empty result alone does not tell a missing
    // row from an error.
    if (!read || read->Eof()) return row;
    for (int i = 0; i < read->FieldCount(); ++i) row[read->FieldName(i)] = platform::DbText(read->Field(i));
    return row;
  }
  int64_t Locators(int32_t id) {
    return platform::DbInt(rows.Db().Scalar("SELECT COUNT(*) FROM Locatori WHERE ID_Song = ?", {int64_t{id}}).value_or(DbValue{}));
  }
  // The IDs of the songs the main grid shows.
  std::vector<int32_t> GridIds() {
    std::vector<int32_t> ids;
    for (const SongCell& cell : Lists().SongGrid.Songs)
      if (cell.id != 0) ids.push_back(cell.id);
    return ids;
  }
  bool GridShows(int32_t id) {
    const std::vector<int32_t> ids = GridIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  // Shows song list n in the main grid, read afresh.
  void ShowList(uint8_t n) {
    // With the number at 0 the call below is a change of list even when list n is already the one
    // shown.
    Lists().SongListNumber = 0;
    W().OpenSongList(n);
    // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
    ASSERT_EQ(Lists().SongListNumber, n);
  }

  static void Key(QWidget* target, int qtKey, const QString& text = QString()) {
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack.
    // They go straight to the target, whether or not it has the focus.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
  static void DoubleClick(QWidget* target) {
    const QPointF centre = QRectF(target->rect()).center();
    // The order Qt itself uses for a double-click: the second press is replaced by the
    // double-click event, and a release follows it.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, centre, target->mapToGlobal(centre), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &event);
    }
  }

  SongRows rows;
};

TEST_F(QuickEdit, LabelsOpenThePlayingOrTheBookedSongAndNothingForASongOutsideTheDatabase) {
  const int32_t playing = Song({{"Title", std::string("Playing")}});
  const int32_t booked = Song({{"Title", std::string("Booked")}});
  // Member pointers let one loop run all four labels: two act on the playing song and two on the
  // booked one.
  struct Opener {
    const char* name;
    KindedSong PlaylistState::*song;
    void (Mainw::*click)();
  };
  const Opener openers[] = {
      {"playing interpreter", &PlaylistState::CurrentSong, &Mainw::LabelInterpreter_Click},
      {"playing author", &PlaylistState::CurrentSong, &Mainw::LabelAuthor_Click},
      {"booked interpreter", &PlaylistState::NextSong, &Mainw::LabelInterpreter2_Click},
      {"booked author", &PlaylistState::NextSong, &Mainw::LabelAuthor2_Click},
  };
  for (const Opener& o : openers) {
    SCOPED_TRACE(o.name);
    const int32_t id = o.song == &PlaylistState::CurrentSong ? playing : booked;
    // Neither 0 nor -1 is the ID of a stored song. Both are tried while the window is closed, so
    // one opened by mistake would be seen.
    for (int32_t outside : {0, -1}) {
      (Lists().*o.song).cell.id = outside;
      (W().*o.click)();
      EXPECT_FALSE(app().QEditLoaded()) << outside;
    }
    (Lists().*o.song).cell.id = id;
    (W().*o.click)();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Lists().QuickEditSongID, id);
    EXPECT_EQ(Str(Q().LabelID->text()), std::to_string(id));
    EXPECT_EQ(Str(Q().TextTitle->text()), id == playing ? "Playing" : "Booked");
    // SideWindowOpen is -1 as long as the window is open and goes back to 0 when it closes,
    // whichever way it is closed.
    EXPECT_EQ(Lists().SideWindowOpen, -1);
    Q().CMDspostaEsc->click();
    EXPECT_FALSE(app().QEditLoaded());
    EXPECT_EQ(Lists().SideWindowOpen, 0);
  }
  // Another opener's call while the window is open shows its song in the same window.
  OpenOn(playing);
  // The address is kept to show that the second opener reuses the window instead of making a new
  // one.
  QEdit* window = &Q();
  Lists().NextSong.cell.id = booked;
  W().LabelAuthor2_Click();
  EXPECT_EQ(&Q(), window);
  EXPECT_EQ(Str(Q().TextTitle->text()), "Booked");
}

TEST_F(QuickEdit, LoadFillsTheListsAndPlacesTheWindowBesideTheSongList) {
  // The table counts from 1 and the combo box from 0, so list n is item n - 1.
  for (size_t n = 1; n <= 40; ++n) Lists().SongListTable[n].name = "List " + std::to_string(n);
  Lists().SongListTable[1].name = "Ballads";
  const int32_t id = Song({});
  OpenOn(id);
  ASSERT_EQ(Q().ComboSongList->count(), 40);
  // The lists come in four groups of ten: plain, Shift, Ctrl and Shift+Ctrl. Item 30 is list 31,
  // the first of the last group, hence Shift+Ctrl+F1. List 10 shows as reserved in place of the
  // name given to it above.
  const std::pair<int, const char*> lists[] = {{0, "F1 - 1 : Ballads"},
                                               {8, "F9 - 9 : List 9"},
                                               {9, "F10 - 10 (reserved)"},
                                               {10, "Shift+F1 - 11 : List 11"},
                                               {19, "Shift+F10 - 20 : List 20"},
                                               {20, "Ctrl+F1 - 21 : List 21"},
                                               {30, "Shift+Ctrl+F1 - 31 : List 31"},
                                               {39, "Shift+Ctrl+F10 - 40 : List 40"}};
  for (const auto& [item, text] : lists) EXPECT_EQ(Str(Q().ComboSongList->itemText(item)), text) << item;
  ASSERT_EQ(Q().KeyCombo->count(), 30);
  // Names are padded to four characters. A major key stands on an even item and its relative minor
  // on the next: C on 14, A m on 15.
  const std::pair<int, const char*> keys[] = {{0, "C#  "}, {1, "A# m"}, {14, "C   "}, {15, "A m "}, {29, "Ab m"}};
  for (const auto& [item, text] : keys) EXPECT_EQ(Str(Q().KeyCombo->itemText(item)), text) << item;
  EXPECT_EQ(Q().size(), QSize(546, 120));

  // Measured from the main window's outer edges, frame included.
  W().setGeometry(40, 30, 1000, 700);
  W().FrameList->resize(300, 250);
  W().FrameBottom->resize(1000, 90);
  // Taken after the window is placed, since the expected positions below are worked out from it.
  const QRect outer = W().frameGeometry();
  struct Place {
    uint8_t posSlist;
    QPoint at;
  };
  // The 120 is the height of the quick edit window. With an outer size of 1000 x 700, position 1
  // puts it at y = 700 - 250 - 120 = 330, on top of the song list. Position 0 puts it at x = 300,
  // right of the list, and y = 700 - 90 - 120 = 490, above the bottom frame.
  const Place places[] = {
      {1, outer.topLeft() + QPoint(0, outer.height() - 250 - 120)},
      {0, outer.topLeft() + QPoint(300, outer.height() - 90 - 120)},
      {2, outer.topLeft() + QPoint(outer.width() - 300, outer.height() - 90 - 120)},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(int(p.posSlist));
    // The place is chosen when the window is loaded, so each round starts with it unloaded.
    app().UnloadQEdit();
    S().PosSlist = p.posSlist;
    OpenOn(id);
    EXPECT_EQ(Q().pos(), p.at);
  }
}

TEST_F(QuickEdit, ASongReadShowsNothingOfTheSongBeforeAndOkStoresNoneOfIt) {
  // Every field the window shows is filled, so anything left over from this song would be noticed.
  const int32_t full = Song({{"Title", std::string("Full")},
                             {"Interpreter", std::string("Singer")},
                             {"Author", std::string("Writer")},
                             {"File", std::string("/songs/full.kar")},
                             {"Songlist", int64_t{3}},
                             {"Karaoke", std::string("Y")},
                             {"Extra1", std::string("Dm")}});
  // The key is NULL here, not an empty text.
  const int32_t bare = Song({{"Title", std::string("Bare")}, {"Extra1", DbValue{}}});
  OpenOn(full);
  ASSERT_EQ(Str(Q().KeyCombo->currentText()), "Dm");
  ASSERT_EQ(Q().ComboSongList->currentIndex(), 2);
  ASSERT_EQ(KaraokePicture(), "yes");

  // 9999 is an ID without a row: the window still opens, but with every field empty.
  for (int32_t id : {bare, 9999}) {
    SCOPED_TRACE(id);
    // The full song is loaded again before each round; otherwise the second one would start from
    // fields already emptied by the first.
    OpenOn(full);
    OpenOn(id);
    EXPECT_EQ(Str(Q().TextTitle->text()), id == bare ? "Bare" : "");
    EXPECT_EQ(Str(Q().TextInterpreter->text()), "");
    EXPECT_EQ(Str(Q().TextAuthor->text()), "");
    EXPECT_EQ(Str(Q().KeyCombo->currentText()), "");
    EXPECT_EQ(Q().ComboSongList->currentIndex(), -1);
    EXPECT_EQ(Str(Q().LabelFile->text()), "");
    // A song that is not marked as karaoke shows the "no" picture, while an ID without a row shows
    // none at all.
    EXPECT_EQ(KaraokePicture(), id == bare ? "no" : "");
  }
  OpenOn(bare);
  Q().CmdOk->click();
  // With no list chosen the item is -1, which is stored as list 0, and the "no" picture is stored
  // as N. Nothing of the full song may turn up here.
  const std::map<std::string, std::string> stored = {{"Title", "Bare"},  {"Interpreter", ""}, {"Author", ""},
                                                     {"Songlist", "0"}, {"Karaoke", "N"},   {"Extra1", ""}};
  EXPECT_EQ(Row(bare), stored);
}

TEST_F(QuickEdit, OkStoresWhatWasTypedAndTheReopenedListNoLongerShowsAMovedSong) {
  const int32_t moved = Song({{"Title", std::string("Old")}, {"Songlist", int64_t{3}}, {"Karaoke", std::string("Y")}});
  const int32_t stays = Song({{"Title", std::string("Stays")}, {"Songlist", int64_t{3}}});
  // List 3 is on show when OK is pressed, so the grid has to be read again for the moved song to
  // leave it.
  ShowList(3);
  ASSERT_TRUE(GridShows(moved));

  OpenOn(moved);
  // The apostrophes must reach the database unchanged; pasted into an SQL text they would end the
  // string early.
  Q().TextTitle->setText(QStringLiteral("Don't stop"));
  Q().TextInterpreter->setText(QStringLiteral("Rock 'n' Roll Band"));
  Q().TextAuthor->setText(QStringLiteral("O'Brien"));
  // Item 4 is list 5.
  Q().ComboSongList->setCurrentIndex(4);
  // The key is the exception: its apostrophe is dropped, and Dm is stored.
  Q().KeyCombo->setEditText(QStringLiteral("Dm'"));
  DoubleClick(Q().Imagekar);
  // The second double-click turns the flag back, so Y is stored as before.
  DoubleClick(Q().Imagekar);
  Q().CmdOk->click();
  const std::map<std::string, std::string> stored = {{"Title", "Don't stop"}, {"Interpreter", "Rock 'n' Roll Band"},
                                                     {"Author", "O'Brien"},    {"Songlist", "5"},
                                                     {"Karaoke", "Y"},         {"Extra1", "Dm"}};
  EXPECT_EQ(Row(moved), stored);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Lists().SideWindowOpen, 0);
  // The grid stays on list 3 and does not follow the song to list 5.
  EXPECT_EQ(Lists().SongListNumber, 3);
  EXPECT_FALSE(GridShows(moved));
  EXPECT_TRUE(GridShows(stays));

  // One double-click turns the flag over.
  OpenOn(moved);
  DoubleClick(Q().Imagekar);
  EXPECT_EQ(KaraokePicture(), "no");
  Q().CmdOk->click();
  EXPECT_EQ(Row(moved)["Karaoke"], "N");
}

TEST_F(QuickEdit, TheKeyKeepsFourCharactersAsItIsTyped) {
  OpenOn(Song({{"Extra1", DbValue{}}}));
  QLineEdit* box = Q().KeyCombo->lineEdit();
  box->setFocus();
  // The characters arrive as key events, and the line edit inserts the event's text whatever the
  // key code is. The fifth one, 7, finds the box full and is dropped.
  for (const char* c : {"D", "m", "a", "j", "7"}) Key(box, Qt::Key_unknown, QString::fromLatin1(c));
  EXPECT_EQ(Str(Q().KeyCombo->currentText()), "Dmaj");
  // An entry such as "D# m" is exactly four characters long, so the limit does not cut it.
  Q().KeyCombo->setCurrentIndex(3);
  EXPECT_EQ(Str(Q().KeyCombo->currentText()), "D# m");
}

TEST_F(QuickEdit, TheReservedListIsRefusedAndNothingIsStored) {
  const int32_t id = Song({{"Title", std::string("Song")}, {"Songlist", int64_t{3}}});
  OpenOn(id);
  Q().TextTitle->setText(QStringLiteral("Changed"));
  // The F10 entry, list 10.
  Q().ComboSongList->setCurrentIndex(QEdit::kReservedItem);
  Q().CmdOk->click();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Info");
  EXPECT_EQ(dialogs().shown()[0].text, "F10 List is reserved.\r\nChoose another list");
  EXPECT_EQ(dialogs().shown()[0].icon, platform::MsgIcon::Information);
  EXPECT_EQ(Row(id)["Title"], "Song");
  EXPECT_EQ(Row(id)["Songlist"], "3");
  // The window stays open with the typed title, so the user can pick another list without typing
  // again.
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Str(Q().TextTitle->text()), "Changed");
}

TEST_F(QuickEdit, AFailedWriteStoresNoneOfTheFieldsSaysSoAndStaysOpen) {
  const int32_t id = Song({{"Title", std::string("Song")}, {"Songlist", int64_t{3}}});
  // SQLite fires this trigger when an UPDATE names Extra1, even if the value stays the same, so
  // the key need not be changed here. ABORT undoes only the statement it stops: a title or list
  // written by an earlier statement would remain unless the whole store is rolled back.
  ASSERT_TRUE(rows.Db().Execute(
      "CREATE TRIGGER KeysLocked BEFORE UPDATE OF Extra1 ON Songs BEGIN SELECT RAISE(ABORT, 'keys are locked'); END"));
  OpenOn(id);
  Q().TextTitle->setText(QStringLiteral("Changed"));
  Q().ComboSongList->setCurrentIndex(6);
  Q().CmdOk->click();
  EXPECT_EQ(Row(id)["Title"], "Song");
  EXPECT_EQ(Row(id)["Songlist"], "3");
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Error!");
  // The dialog's text must contain the database's own message.
  EXPECT_NE(dialogs().shown()[0].text.find("keys are locked"), std::string::npos) << dialogs().shown()[0].text;
  EXPECT_TRUE(Shown());
  // Still marked as open, because a failed store does not close the window.
  EXPECT_EQ(Lists().SideWindowOpen, -1);
}

TEST_F(QuickEdit, YesDeletesTheSongAndItsLocatorsNoKeepsThem) {
  // The doomed song has two locators and the other song one, so the checks show both that all of
  // the song's own go and that no others do.
  const int32_t doomed = Song({{"Title", std::string("Doomed")}, {"Songlist", int64_t{3}}, {"Locators", int64_t{1}}});
  const int32_t other = Song({{"Title", std::string("Other")}, {"Songlist", int64_t{3}}});
  rows.AddLocator(doomed, {{"Loc1", int64_t{1000}}});
  rows.AddLocator(doomed, {{"Loc1", int64_t{2000}}});
  rows.AddLocator(other, {{"Loc1", int64_t{3000}}});
  ShowList(3);

  OpenOn(doomed);
  // Only asks: the question appears in a frame inside the window, and nothing is deleted before
  // Yes.
  Q().Command2->click();
  EXPECT_TRUE(Q().FrameDel->isVisible());
  EXPECT_EQ(Str(Q().LabelMsg->text()), "Delete the song from the database?");
  Q().BtNo->click();
  EXPECT_FALSE(Q().FrameDel->isVisible());
  // Every activation hides the frame.
  Q().Command2->click();
  // Opening the same song again activates the window, which must take the question away without an
  // answer; the song and both its locators are still there.
  OpenOn(doomed);
  EXPECT_FALSE(Q().FrameDel->isVisible());
  EXPECT_EQ(Row(doomed)["Title"], "Doomed");
  EXPECT_EQ(Locators(doomed), 2);

  Q().Command2->click();
  Q().BtYes->click();
  EXPECT_TRUE(Row(doomed).empty());
  EXPECT_EQ(Locators(doomed), 0);
  EXPECT_EQ(Row(other)["Title"], "Other");
  EXPECT_EQ(Locators(other), 1);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(GridShows(doomed));
  EXPECT_TRUE(GridShows(other));
  // The question is not a message box, and a delete that succeeds reports nothing.
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(QuickEdit, AFailedDeleteLeavesTheSongWholeAndSaysSo) {
  const int32_t id = Song({{"Title", std::string("Kept")}, {"Locators", int64_t{1}}});
  rows.AddLocator(id, {{"Loc1", int64_t{1000}}});
  rows.AddLocator(id, {{"Loc1", int64_t{2000}}});
  // Here the song's row could be deleted but its locators cannot. The row must survive too, or the
  // locators would be left without their song.
  ASSERT_TRUE(rows.Db().Execute(
      "CREATE TRIGGER LocatorsLocked BEFORE DELETE ON Locatori BEGIN SELECT RAISE(ABORT, 'locators are locked'); END"));
  OpenOn(id);
  Q().Command2->click();
  Q().BtYes->click();
  EXPECT_EQ(Row(id)["Title"], "Kept");
  // Both locators remain, so the delete did not stop halfway.
  EXPECT_EQ(Locators(id), 2);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Error!");
  EXPECT_NE(dialogs().shown()[0].text.find("locators are locked"), std::string::npos) << dialogs().shown()[0].text;
  EXPECT_TRUE(Shown());
}

TEST_F(QuickEdit, EscClosesWithoutStoringAndEnterStores) {
  const int32_t id = Song({{"Title", std::string("Song")}});
  OpenOn(id);
  Q().TextTitle->setText(QStringLiteral("Typed"));
  // The key goes to the text field, not to the window, because that is where the focus is while
  // the user types.
  Key(Q().TextTitle, Qt::Key_Escape);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Lists().SideWindowOpen, 0);
  EXPECT_EQ(Row(id)["Title"], "Song");

  OpenOn(id);
  Q().TextAuthor->setText(QStringLiteral("Typed"));
  // Enter in a text field does the same as the OK button.
  Key(Q().TextAuthor, Qt::Key_Return);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Row(id)["Author"], "Typed");
}

TEST_F(QuickEdit, TypingInTheWindowDrivesNoShortcut) {
  const int32_t id = Song({{"Title", std::string("Song")}});
  int searches = 0;
  // Counts the title searches in place of running them.
  W().RunTitleSearch = [&] { ++searches; };
  // Tab up for two polls (the first takes a press the poll has not seen yet), then down.
  const auto pressTab = [&] {
    W().TimerKey_Tick();
    W().TimerKey_Tick();
    keys().Press(Qt::Key_Tab);
    W().TimerKey_Tick();
    // Released without a poll; the two polls at the start of the next call see the key up, so its
    // press counts as a new one.
    keys().Release(Qt::Key_Tab);
  };

  OpenOn(id);
  pressTab();
  EXPECT_EQ(searches, 0) << "Tab typed in the quick edit window ran the title search";
  Key(Q().TextTitle, Qt::Key_Z, QStringLiteral("z"));
  // The letter must stay text for the field and not reach the main window as its full-screen key.
  EXPECT_EQ(W().FullScreenFlag, 0);

  Key(Q().TextTitle, Qt::Key_Escape);
  pressTab();
  // The same key press now does run the search, which shows that the zero above came from the open
  // window and not from a press the poll missed.
  EXPECT_EQ(searches, 1);
  // The lambda holds a reference to a local variable of this test, so it must not outlive it.
  W().RunTitleSearch = nullptr;
}

TEST_F(QuickEdit, LocateShowsTheFileInTheFileManagerAndMinimisesTheMainWindow) {
  // The space and the apostrophe must reach the file manager as they are, neither quoted nor cut.
  const int32_t id = Song({{"File", std::string("/songs/My Song's.kar")}});
  OpenOn(id);
  Q().CmdShell->click();
  // The test's file manager only records the paths it is asked to show.
  EXPECT_EQ(fileManager().shown(), std::vector<std::string>{"/songs/My Song's.kar"});
  EXPECT_TRUE(W().windowState().testFlag(Qt::WindowMinimized));
  EXPECT_TRUE(Shown());
}

TEST_F(QuickEdit, OpeningTheOptionsClosesTheWindow) {
  OpenOn(Song({}));
  W().CmdOpzioni_Click();
  EXPECT_FALSE(app().QEditLoaded());
  EXPECT_EQ(Lists().SideWindowOpen, 0);
  // The click above opened the options window, so it is closed again before the test ends.
  app().opzioniW().close();
}

TEST_F(QuickEdit, TheListMenuOpensTheGridsSongAndTheCellStaysInAColumnLeft) {
  // With two rows the grid fills column by column: songs 1 and 2, then 3 and 4, then song 5 alone
  // in column 2. That makes three columns with an empty cell at row 1, column 2.
  S().PosSlist = 1;
  S().RowsSlist = 2;
  // The settings alone do not change the grid; this applies them, and it must come before the list
  // is shown.
  app().options().ApplySongListLayout();
  std::vector<int32_t> ids;
  for (int i = 1; i <= 5; ++i) ids.push_back(Song({{"Title", "Song " + std::to_string(i)}, {"Songlist", int64_t{3}}}));
  ShowList(3);
  SongGridView& grid = *W().MSfilesGrid;
  ASSERT_EQ(grid.model()->columnCount(), 3);

  // The empty cell under the last song opens nothing.
  grid.setCurrentIndex(grid.model()->index(1, 2));
  app().browseW().RunCommand(QStringLiteral("QuickEdit"), -1);
  EXPECT_FALSE(app().QEditLoaded());

  grid.setCurrentIndex(grid.model()->index(0, 2));
  app().browseW().RunCommand(QStringLiteral("QuickEdit"), -1);
  ASSERT_TRUE(Shown());
  // Row 0 of column 2 is the fifth song, ids[4].
  EXPECT_EQ(Lists().QuickEditSongID, ids[4]);
  // Item 6 is list 7, so the song leaves list 3.
  Q().ComboSongList->setCurrentIndex(6);
  Q().CmdOk->click();
  // Four songs need only two columns, so the column that held the current cell is gone. The cell
  // keeps row 0 and moves to the last column left, 1.
  ASSERT_EQ(grid.model()->columnCount(), 2);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  EXPECT_EQ(grid.currentIndex().column(), 1);
  EXPECT_FALSE(GridShows(ids[4]));
}

}  // namespace
