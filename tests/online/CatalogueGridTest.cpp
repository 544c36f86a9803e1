// The catalogue grid as the user narrows and orders it: the filter boxes from their third
// character, wildcards, apostrophes, the right-click menu's order and artist commands, and the
// captions that name the selected song.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <filesystem>

#include "CataloguePanelFixture.h"
#include "app/App.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "online/catalogue/CatalogueStore.h"
#include "online/windows/ctrCatalogue.h"
#include "platform/SqlDatabase.h"
#include "support/RealMouse.h"

namespace {

using Names = std::vector<std::string>;

// Seven songs chosen so that the filter steps can tell them apart: mixed case, an accent,
// apostrophes in a title and an artist, a digit and an ampersand. Songs 1 and 7 share artist id
// 10, which gives the artist filter more than one row to find. The accented title is split into
// two literals because a hex escape takes in any hex digit that follows, and the "c" of "clair" is
// one.
class CatalogueGrid : public CataloguePanelFixture {
 protected:
  void SetUp() override {
    WriteCatalogue({
        Song(1, "Rock Around", 10, "Bill O'Brien", 5, 3),
        Song(2, "rocket man", 11, "Elton", 2, 9),
        Song(3, "\xC3\x89" "clair de lune", 12, "Claude", 7, 1),
        Song(4, "Don't Stop", 13, "Obi Band", 1, 4),
        Song(5, "Take 5", 14, "Dave", 9, 2),
        Song(6, "Bad Romance", 15, "Gaga", 3, 8),
        Song(7, "Rock & Roll", 10, "Bill O'Brien", 4, 3),
    });
    ShowWindow();
    EnterView();
  }
  // The row is a position in the grid as now filtered and ordered, counted from 0, not a song id.
  // Column 1 is used because the id column 0 has no width.
  void Select(int row) { P().GridCat->setCurrentIndex(P().GridCat->model()->index(row, 1)); }
  // Right-clicks the grid over the middle of a column; the menu that came up, if any.
  QMenu* RightClickOver(int column) {
    // The click falls in the middle of the column and 5 pixels below the viewport's top, so it
    // lands at the head of the list whatever row is selected. Callers that chain a call on the
    // result need a selected row first, since without one the result is null.
    QTableView& grid = *P().GridCat;
    const int x = grid.columnViewportPosition(column) + grid.columnWidth(column) / 2;
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(x, 5));
    return P().PopOnClickMenu->isVisible() ? P().PopOnClickMenu : nullptr;
  }
};

// The steps build on one another: a step sets one box and the other keeps its text, so moving or
// removing a row changes what later rows must expect. One or two letters leave the last result
// standing, while an emptied box filters again at once.
TEST_F(CatalogueGrid, FilterBoxesNarrowFromTheirThirdCharacter) {
  const Names all = {"Rock Around", "rocket man", "\xC3\x89" "clair de lune", "Don't Stop", "Take 5", "Bad Romance",
                      "Rock & Roll"};
  ASSERT_EQ(Titles(), all);
  struct Step {
    const char* what;
    QLineEdit* ctrCatalogue::*box;
    std::string text;
    Names titles;
  };
  // With both boxes filled, apostrophes in the artist text are dropped: "o'b" is sought as "ob",
  // which finds Obi Band beside the title "don". In the patterns "#" stands for one digit, so "ke
  // #" finds "Take 5", and "t[!a]p" finds the "top" in "Don't Stop".
  const Step steps[] = {
      {"one letter", &ctrCatalogue::TextSong, "r", all},
      {"two letters", &ctrCatalogue::TextSong, "rO", all},
      {"three, any case", &ctrCatalogue::TextSong, "rOC", {"Rock Around", "rocket man", "Rock & Roll"}},
      {"folded accents", &ctrCatalogue::TextSong, "\xC3\xA9" "cl", {"\xC3\x89" "clair de lune"}},
      {"two title letters", &ctrCatalogue::TextSong, "ro", {"\xC3\x89" "clair de lune"}},
      {"with three artist letters", &ctrCatalogue::TextArtist, "bil", {"Rock Around", "Rock & Roll"}},
      {"title emptied", &ctrCatalogue::TextSong, "", {"Rock Around", "Rock & Roll"}},
      {"artist alone keeps its apostrophe", &ctrCatalogue::TextArtist, "o'b", {"Rock Around", "Rock & Roll"}},
      {"with a title it loses it", &ctrCatalogue::TextSong, "don", {"Don't Stop"}},
      {"artist emptied", &ctrCatalogue::TextArtist, "", {"Don't Stop"}},
      {"title keeps its apostrophe", &ctrCatalogue::TextSong, "n't", {"Don't Stop"}},
      {"star", &ctrCatalogue::TextSong, "r*ll", {"Rock & Roll"}},
      {"question mark", &ctrCatalogue::TextSong, "ro?k", {"Rock Around", "rocket man", "Rock & Roll"}},
      {"digit", &ctrCatalogue::TextSong, "ke #", {"Take 5"}},
      {"set", &ctrCatalogue::TextSong, "[bd]a", {"Bad Romance"}},
      {"negated set", &ctrCatalogue::TextSong, "t[!a]p", {"Don't Stop"}},
      {"not a pattern: rows kept", &ctrCatalogue::TextSong, "[ab", {"Don't Stop"}},
      {"injection", &ctrCatalogue::TextSong, "'); DROP TABLE cSongs;--", {}},
      {"emptied", &ctrCatalogue::TextSong, "", all},
  };
  for (const Step& s : steps) {
    (P().*s.box)->setText(QString::fromStdString(s.text));
    EXPECT_EQ(Titles(), s.titles) << s.what << " \"" << s.text << "\"";
  }
  // Covers the whole run of steps, the unclosed "[ab" and the quoted SQL included.
  EXPECT_TRUE(dialogs().shown().empty());
  // The count comes from the database file itself rather than the grid, which shows that the DROP
  // TABLE text was handled as filter text and the table still holds its seven songs.
  auto db = platform::SqlDatabase::Open(app().catalogue().DatabasePath(), platform::SqlDatabase::Mode::Existing, nullptr);
  EXPECT_EQ(platform::DbInt(*db->Scalar("SELECT count(*) FROM cSongs")), 7);
}

TEST_F(CatalogueGrid, AMissingCatalogueShowsTheHeadingsAloneAndNoMessage) {
  // The view is left first so that the later EnterView is a fresh entry. Both the file and the
  // rows held in memory must go, or the grid could still be filled from the one that remained.
  app().browseW().RunCommand(QStringLiteral("PopPerformanceView"), -1);
  std::filesystem::remove(app().catalogue().DatabasePath());
  app().catalogue().Rows().clear();
  EnterView();
  EXPECT_TRUE(P().isVisible());
  EXPECT_EQ(P().GridCat->model()->rowCount(), 0);
  EXPECT_TRUE(P().GridCat->horizontalHeader()->isVisible());
  EXPECT_EQ(P().GridCat->model()->headerData(2, Qt::Horizontal).toString(), "Artist");
  EXPECT_EQ(BuyCaption(), "No song selected");
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(CatalogueGrid, TheMenuOrdersByTheClickedColumnAndFiltersOneArtist) {
  EXPECT_EQ(RightClickOver(2), nullptr) << "no row selected: no menu";
  Select(0);
  QMenu* menu = RightClickOver(2);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(P().CurrentRow(), 1) << "a right-click leaves the current row";
  menu->close();
  // The order applies to the column that was right-clicked, here the artist, even after the menu
  // has closed. Descending runs from Obi Band to Bill O'Brien, whose two songs stay in the order
  // they were written.
  P().PopOrderDesc->trigger();
  EXPECT_EQ(Titles(), (Names{"Don't Stop", "Bad Romance", "rocket man", "Take 5", "\xC3\x89" "clair de lune",
                              "Rock Around", "Rock & Roll"}));
  P().TextSong->setText(QStringLiteral("roc"));
  EXPECT_EQ(Titles(), (Names{"rocket man", "Rock Around", "Rock & Roll"})) << "the order stays";

  Select(1);  // Rock Around, by Bill O'Brien
  // Row 0 is now "rocket man" by Elton, and the click lands near the top, yet the command must
  // name Bill O'Brien: it follows the selected row, not the clicked one.
  RightClickOver(1)->close();
  EXPECT_EQ(P().popFilterArtist->iconText().toStdString(), "Filter Artist : Bill O'Brien");
  P().popFilterArtist->trigger();
  EXPECT_EQ(Titles(), (Names{"Rock Around", "Rock & Roll"}));
  EXPECT_EQ(P().TextSong->text(), "roc") << "the boxes stay as they were";
  // "roc" still stands in the title box, so Elton's "rocket man" can appear only if the Bill
  // O'Brien filter is gone; both together would leave no rows.
  P().TextArtist->setText(QStringLiteral("elt"));
  EXPECT_EQ(Titles(), (Names{"rocket man"})) << "the next third character drops the artist";
}

TEST_F(CatalogueGrid, ColumnAtXTakesTheLastBoundaryBelowX) {
  QTableView& grid = *P().GridCat;
  const int w = grid.columnWidth(1);
  ASSERT_EQ(grid.columnWidth(0), 0) << "the id column is never seen";
  ASSERT_GT(w, 0);
  // A boundary belongs to the column on its left: x = w is still column 1 and w + 0.5 is column 2.
  // At 0 no boundary lies below x, which gives column 0, and anything past 3w gives the last
  // column, 4.
  const struct {
    float x;
    int column;
  } cases[] = {{0, 0}, {1, 1}, {float(w), 1}, {float(w) + 0.5f, 2}, {float(2 * w), 2}, {float(2 * w + 1), 3},
               {float(3 * w), 3}, {float(3 * w + 1), 4}, {float(10 * w), 4}};
  for (const auto& c : cases) EXPECT_EQ(ctrCatalogue::ColumnAtX(c.x, grid), c.column) << c.x;
}

TEST_F(CatalogueGrid, TheSelectedSongIsNamedOnTheBuyButtonAndInTheMenuAsWritten) {
  // The first title has exactly 30 characters. The button keeps 24 of them, the menu shows the
  // full 30, and two dots follow in both, even after a short title such as "Rock & Roll".
  WriteCatalogue({Song(1, "A title of exactly thirty char", 1, "Someone"), Song(2, "Rock & Roll", 2, "Tom & Jerry")});
  // The file was rewritten while the view was open, so the grid has to be refilled before the new
  // rows can be selected.
  P().CmdFiltRemove_Click();
  EXPECT_EQ(BuyCaption(), "No song selected");
  Select(0);
  EXPECT_EQ(BuyCaption(), "-->DOWNLOAD FULL SONG:A title of exactly thirt..");
  RightClickOver(1)->close();
  EXPECT_EQ(P().popBuyThisSong->iconText().toStdString(), "DOWNLOAD FULL SONG:A title of exactly thirty char..");
  Select(1);
  EXPECT_EQ(BuyCaption(), "-->DOWNLOAD FULL SONG:Rock & Roll..");
  // A lone "&" in a button's text would make the next character an Alt shortcut, so the button
  // holds "&&". BuyCaption folds the pair back, which is why this check reads the raw text.
  EXPECT_TRUE(QKeySequence::mnemonic(P().cmd_Download->text()).isEmpty()) << "no Alt key of its own";
  RightClickOver(2)->close();
  EXPECT_EQ(P().popFilterArtist->iconText().toStdString(), "Filter Artist : Tom & Jerry");
  EXPECT_EQ(P().popBuyThisSong->iconText().toStdString(), "DOWNLOAD FULL SONG:Rock & Roll..");
  P().CmdFiltRemove_Click();
  EXPECT_EQ(BuyCaption(), "No song selected") << "a refill selects nothing";
}

}  // namespace
