// The search box over the song list, through the program's own start-up on a database of
// songs: its filters, counts, buttons by list, text box and the keys that reach it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"

namespace {

class SearchBox : public AppFixture {
 protected:
  void Start(const std::vector<SongRowFields>& songs) {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    auto db = platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    ASSERT_TRUE(InsertSongs(*db, songs));
    db.reset();
    SaveSettings([](Settings& s) {
      s.PosSlist = 1;
      s.RowsSlist = 10;
    });
    Restart();
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
    W().resize(1280, 800);
    W().show();
    QApplication::setActiveWindow(&W());
  }
  // 120 songs in list 1, "Song 1".."Song 120" by "Singer n" and "Writer n"; seven of them by
  // "Band".
  void StartWith120() {
    std::vector<SongRowFields> songs;
    for (int i = 1; i <= 120; ++i)
      songs.push_back({i, 1, "Song " + std::to_string(i), i % 17 == 0 ? "Band" : "Singer " + std::to_string(i),
                       "Writer " + std::to_string(i), "/songs/x.kar", "KAR", "Y", i});
    Start(songs);
  }
  Mainw& W() { return app().mainw(); }
  SearchCtl& Box() { return *W().SearchCtl; }
  int Shown() { return app().utility().CountSongCells(); }
  std::string Tot() { return Box().LabelTot->text().toStdString(); }
  bool NoMatch() { return Box().LabelNoMatch->isVisibleTo(&Box()); }
  void Filter(QPushButton* button, const QString& text) {
    Box().Text1->setText(text);
    button->click();
  }
};

TEST(SearchBoxId, LeadingIdTakesTheWholeNumberAtTheStart) {
  const std::pair<const char*, int64_t> cases[] = {
      {"12abc", 12}, {"12.7", 12}, {"abc", 0}, {"", 0}, {"  7", 7}, {"-2.5", -3},
      {"123456789012345678901234567890", 0}, {"2147483648", 0}, {"2147483647", 2147483647}};
  for (const auto& [text, id] : cases) EXPECT_EQ(SearchCtl::LeadingId(text), id) << text;
}

TEST_F(SearchBox, FiltersCountWhatTheyShowAndSayWhenNothingIsFound) {
  StartWith120();
  W().cmdRicerca_Click();
  ASSERT_TRUE(Box().isVisible());
  EXPECT_EQ(Tot(), "120 / 120");
  Filter(Box().vbkInt, QStringLiteral("band"));
  EXPECT_EQ(Shown(), 7);
  EXPECT_EQ(Tot(), "7 / 120");
  EXPECT_FALSE(NoMatch());

  for (const char* id : {"12abc", "12.7"}) {
    Filter(Box().vbkID, QString::fromLatin1(id));
    EXPECT_EQ(Shown(), 1) << id;
    EXPECT_EQ(app().playlist().SongGrid.At(0, 0).id, 12) << id;
  }
  for (const char* id : {"abc", "123456789012345678901234567890"}) {
    Filter(Box().vbkID, QString::fromLatin1(id));
    EXPECT_TRUE(NoMatch()) << id;
    // The grid keeps what it showed.
    EXPECT_EQ(app().playlist().SongGrid.At(0, 0).id, 12) << id;
  }
  // "NO RESULTS!" stays through a filter that finds songs, until the text changes.
  Box().vbkNofilt->click();
  EXPECT_EQ(Tot(), "120 / 120");
  EXPECT_TRUE(NoMatch());
  Box().Text1->setText(QStringLiteral("x"));
  EXPECT_FALSE(NoMatch());

  // The same list again changes nothing; another list resets both.
  Box().vbkInt->click();
  ASSERT_TRUE(NoMatch());
  const std::string before = Tot();
  Box().SetSongList(1);
  EXPECT_EQ(Tot(), before);
  EXPECT_TRUE(NoMatch());
  W().OpenSongList(2);
  EXPECT_FALSE(NoMatch());
}

TEST_F(SearchBox, TextFiltersMatchLiterallyAndFoldEveryLetter) {
  Start({{1, 1, "O'Brien 100% live", "O'Brien 100%", "O'Brien 100%", "/a.kar"},
         {2, 1, "OBrien 1000 live", "OBrien 1000", "OBrien 1000", "/b.kar"},
         {3, 1, "ÜBER ALLES", "ÜBER ALLES", "ÜBER ALLES", "/c.kar"},
         {4, 1, "Other", "Other", "Other", "/d.kar"}});
  W().cmdRicerca_Click();
  const std::pair<const char*, int32_t> texts[] = {{"O'Brien 100%", 1}, {"über", 3}};
  for (QPushButton* button : {Box().vbkInt, Box().vbkAuth, Box().VbkTitle}) {
    for (const auto& [text, id] : texts) {
      SCOPED_TRACE(button->objectName().toStdString() + " " + text);
      Filter(button, QString::fromUtf8(text));
      EXPECT_EQ(Shown(), 1);
      EXPECT_EQ(app().playlist().SongGrid.At(0, 0).id, id);
    }
  }
}

TEST_F(SearchBox, ButtonsFollowTheListAndFiltersOutsideTheDatabaseFindNothing) {
  StartWith120();
  W().cmdRicerca_Click();
  for (int list : {1, 10, 40, 41, 42, 43, 44}) {
    SCOPED_TRACE(list);
    Box().SetSongList(uint8_t(list));
    const bool database = list <= 40 || list == 43;
    EXPECT_EQ(Box().vbkInt->isEnabled(), database);
    EXPECT_EQ(Box().vbkAuth->isEnabled(), database);
    EXPECT_EQ(Box().vbkNofilt->isEnabled(), database);
    EXPECT_TRUE(Box().vbkID->isEnabled());
    EXPECT_TRUE(Box().VbkTitle->isEnabled());
    EXPECT_TRUE(Box().CmdTitle->isEnabled());
  }
  EXPECT_EQ(Box().labelStitle->text().toStdString(), "Search in F44");

  // The queue's songs are no database list's: the filter finds nothing and the queue stays.
  app().utility().AddToF10List("/m/Queued.mid");
  W().OpenSongList(10);
  Filter(Box().VbkTitle, QStringLiteral("Queued"));
  EXPECT_TRUE(NoMatch());
  EXPECT_EQ(app().playlist().SongGrid.At(0, 0).title, "Queued");
}

TEST_F(SearchBox, TextBoxAndTitleSearch) {
  StartWith120();
  W().cmdRicerca_Click();
  // Showing selects the whole text.
  Box().hide();
  Box().Text1->setText(QStringLiteral("Song 5"));
  W().cmdRicerca_Click();
  EXPECT_EQ(Box().Text1->selectedText(), "Song 5");
  EXPECT_TRUE(Box().Active());
  EXPECT_EQ(Box().Text1->maxLength(), SearchCtl::kTextLength);

  // Enter runs the title search and types nothing.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(Box().Text1, &enter);
  EXPECT_EQ(Box().Text1->text(), "Song 5");
  const QModelIndex at = W().MSfilesGrid->currentIndex();
  EXPECT_EQ(app().playlist().SongGrid.At(at.row(), at.column()).title, "Song 5");
  EXPECT_FALSE(Box().Active());  // the grid has the focus

  // 2 and 3 do nothing; 1 is the title search.
  for (uint8_t method : {2, 3}) Box().SetSearch(method);
  EXPECT_EQ(W().MSfilesGrid->currentIndex(), at);
  Box().SetSearch(1);
  EXPECT_NE(W().MSfilesGrid->currentIndex(), at);  // "Song 50"
  Box().Text1->setText(QStringLiteral("no such song"));
  Box().SetSearch(1);
  EXPECT_TRUE(NoMatch());

  // The box goes at the first tick after the list has gone.
  W().FrameList->hide();
  EXPECT_TRUE(Box().isVisible());
  Box().Timer1_Tick();
  EXPECT_FALSE(Box().isVisible());
}

TEST_F(SearchBox, TheKeysReachTheBox) {
  StartWith120();
  W().MSfilesGrid->setFocus();
  // The search key (Backspace) opens it for the shown list.
  W().Form_KeyDown(8, 0);
  ASSERT_TRUE(Box().isVisible());
  EXPECT_EQ(Box().labelStitle->text().toStdString(), "Search in F1");

  // Ctrl+A shows the whole list again.
  Filter(Box().vbkInt, QStringLiteral("band"));
  ASSERT_EQ(Shown(), 7);
  W().MSfilesGrid->setFocus();
  W().Form_KeyDown('A', 2);
  EXPECT_EQ(Shown(), 120);

  // Tab in the key poll runs the title search.
  Box().Text1->setText(QStringLiteral("Song 120"));
  W().MSfilesGrid->setFocus();
  W().TimerKey_Tick();
  W().TimerKey_Tick();
  keys().Press(Qt::Key_Tab);
  W().TimerKey_Tick();
  keys().Release(Qt::Key_Tab);
  const QModelIndex at = W().MSfilesGrid->currentIndex();
  EXPECT_EQ(app().playlist().SongGrid.At(at.row(), at.column()).title, "Song 120");
}

TEST_F(SearchBox, WholeDatabaseBoxShowsEveryList) {
  StartWith120();
  W().cmdRicerca_Click();
  Box().CheckAllDB->click();
  EXPECT_EQ(app().playlist().SongListNumber, 43);
  EXPECT_FALSE(Box().FrameSearch->windowTitle().isEmpty());
  // Clearing it does nothing.
  W().OpenSongList(1);
  Box().CheckAllDB->click();
  EXPECT_EQ(app().playlist().SongListNumber, 1);
}

}  // namespace
