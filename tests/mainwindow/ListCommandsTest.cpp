// The menu window's song-list, grid and chooser commands through the program's own start-up,
// and a sweep over the whole menu tree: every item that runs something either has its command
// or says it is not available yet.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <fstream>
#include <functional>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "playlist/SongRows.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"

namespace {

class ListCommands : public AppFixture {
 protected:
  void Start() {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    auto db = platform::SqlDatabase::Open(JoinPath(JoinPath(home(), "Database"), SongDatabase::kWorkingFileName),
                                          platform::SqlDatabase::Mode::Existing, nullptr);
    std::vector<SongRowFields> songs;
    for (int64_t list : {1, 3, 13, 23, 33})
      for (int64_t k = 1; k <= 2; ++k) songs.push_back({list * 10 + k, list, "Song " + std::to_string(list * 10 + k)});
    ASSERT_TRUE(InsertSongs(*db, songs));
    db.reset();
    SaveSettings([](Settings&) {});
    Restart();
    ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  }
  BrowseW& Menus() { return app().browseW(); }
  Mainw& Main() { return app().mainw(); }
  uint8_t Shown() { return app().playlist().SongListNumber; }
};

TEST_F(ListCommands, SongListItemsOpenTheirLists) {
  Start();
  const std::tuple<const char*, int, int> cases[] = {
      {"PopOpSonglist", 3, 3},      {"PopOpSonglistS", 3, 13},   {"PopOpSonglistC", 3, 23},
      {"PopOpSonglistSC", 3, 33},   {"PopOpSonglistTemp", 10, 10}, {"PopOpSonglistF11", 41, 41},
      {"PopOpSonglistF12", 42, 42}, {"PopALLDATABASE", -1, 43},  {"popSongDemo", -1, 44},
  };
  for (const auto& [item, index, list] : cases) {
    // An empty folder view offers to add files: not now.
    if (list == 41 || list == 42) dialogs().AnswerMessage(platform::MsgAnswer::No);
    Menus().Item(QString::fromLatin1(item), index)->trigger();
    EXPECT_EQ(Shown(), list) << item << " " << index;
  }
  // Closing the list hides its frame.
  Main().OpenSongList(1);
  ASSERT_TRUE(Main().FrameList->isVisibleTo(&Main()));
  Menus().Item(QStringLiteral("popListClose"))->trigger();
  EXPECT_FALSE(Main().FrameList->isVisibleTo(&Main()));
}

TEST_F(ListCommands, ResetTakesEveryUnderlineAwayAtOnce) {
  Start();
  Main().OpenSongList(1);
  SongGridModel& model = SongModelOf(app());
  app().playlist().PlayedSongs.Mark(app().playlist().SongGrid.At(0, 0));
  app().playlist().SongListNumber = 0;
  Main().OpenSongList(1);
  ASSERT_TRUE(model.index(0, 0).data(SongGridModel::PlayedRole).toBool());
  Menus().RunCommand(QStringLiteral("PopResetSL"), -1);
  EXPECT_FALSE(model.index(0, 0).data(SongGridModel::PlayedRole).toBool());
  EXPECT_EQ(Shown(), 1);
  // A song played afterwards is underlined at the next fill.
  app().playlist().PlayedSongs.Mark(app().playlist().SongGrid.At(1, 0));
  app().playlist().SongListNumber = 0;
  Main().OpenSongList(1);
  EXPECT_TRUE(model.index(1, 0).data(SongGridModel::PlayedRole).toBool());
}

TEST_F(ListCommands, ChoosersKeepTheChoice) {
  Start();
  EXPECT_EQ(Menus().PopupChoice.jump, 100);
  Menus().Item(QStringLiteral("PopJumpto"), 7)->trigger();
  EXPECT_EQ(Menus().PopupChoice.jump, 7);
  Menus().Item(QStringLiteral("PopJumpto"), 99)->trigger();
  EXPECT_EQ(Menus().PopupChoice.jump, 99);
  Menus().Item(QStringLiteral("popFavorite"), 0)->trigger();
  EXPECT_EQ(Menus().PopupChoice.favouriteIndex, 0);
  EXPECT_EQ(Menus().PopupChoice.favouriteCaption, Menus().Item(QStringLiteral("popFavorite"), 0)->text().toStdString());
}

TEST_F(ListCommands, MultiEditAsksForTheTextAndHandsItOn) {
  Start();
  // The program hands the text to the database window's bulk edit; here a recorder stands in.
  ASSERT_TRUE(Menus().MultiEditFields);

  std::vector<std::pair<std::string, std::string>> stored;
  Menus().MultiEditFields = [&](const std::string& text, const std::string& column) { stored.emplace_back(text, column); };
  dialogs().AnswerInputText(std::string());
  Menus().RunCommand(QStringLiteral("PopMultiAut"), -1);
  dialogs().AnswerInputText(std::nullopt);
  Menus().RunCommand(QStringLiteral("PopMultiInt"), -1);
  dialogs().AnswerInputText(std::string("New"));
  Menus().RunCommand(QStringLiteral("PopMultiTit"), -1);
  // An empty text is stored too; a cancel stores nothing.
  EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{{"", "AUTHOR"}, {"New", "TITLE"}}));
  ASSERT_EQ(dialogs().shown().size(), 3u);
  EXPECT_EQ(dialogs().shown()[0].title, "MultiEdit Fields");
  EXPECT_EQ(dialogs().shown()[0].text, "AUTHOR");
}

TEST_F(ListCommands, ShopItemsOpenTheirPagesAndSayWhenTheDesktopCannot) {
  Start();
  Menus().SongShopLinks[1] = "https://shop.example/songs";
  Menus().Item(QStringLiteral("popMoreSongItems"), 1)->trigger();
  EXPECT_EQ(fileManager().pages(), std::vector<std::string>{"https://shop.example/songs"});
  EXPECT_TRUE(dialogs().shown().empty());

  fileManager().SetPagesOpen(false);
  Menus().Item(QStringLiteral("popMoreSongItems"), 1)->trigger();
  EXPECT_TRUE(ShowedDialog("Error!", "Impossible to open web page.\r\nError!0."));

  // An address that is no web page opens nothing and says nothing.
  dialogs().clearShown();
  Menus().SongShopLinks[2] = "file:///etc/passwd";
  Menus().Item(QStringLiteral("popMoreSongItems"), 2)->trigger();
  EXPECT_EQ(fileManager().pages().size(), 2u);
  EXPECT_TRUE(dialogs().shown().empty());
}

// Every visible item that runs something: the ones without a command of their own say so in
// the status bar instead of echoing their caption or doing nothing.
TEST_F(ListCommands, EveryVisibleItemRunsItsCommandOrSaysItIsNotAvailable) {
  Start();
  std::vector<std::string> silent;
  std::function<void(const QMenu&)> sweep = [&](const QMenu& menu) {
    for (QAction* item : menu.actions()) {
      if (!item->isVisible() || item->isSeparator()) continue;
      if (item->menu()) {
        sweep(*item->menu());
        continue;
      }
      if (!item->property("command").toBool() || Menus().HasProcedure(item->objectName())) continue;
      Main().LabelSave->clear();
      item->trigger();
      const std::string said = Main().LabelSave->text().toStdString();
      if (said.find(" \u2013 not available yet") == std::string::npos) silent.push_back(item->objectName().toStdString());
    }
  };
  for (const QString& menuName : Menus().MenuNames()) sweep(*Menus().Menu(menuName));
  EXPECT_TRUE(silent.empty()) << testing::PrintToString(silent);
}

}  // namespace
