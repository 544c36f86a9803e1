// The song shops of the More Songs menu and the web search: the addresses they hand to the
// desktop's browser, and what they say when an address is missing or refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <optional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "app/App.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"

namespace {

using Strings = std::vector<std::string>;

class ShopLinks : public OnlineFixture {
 protected:
  void SetUp() override { InstallProgramFolders(); }
  BrowseW& Menus() { return app().browseW(); }
  // The captions of the visible shop items of More Songs, in the menu's order.
  Strings ShownShops() {
    Strings shown;
    for (QAction* item : Menus().Menu(QStringLiteral("popMoreSongs"))->actions())
      if (item->objectName() == QLatin1String("popMoreSongItems") && item->isVisible())
        shown.push_back(item->text().toStdString());
    return shown;
  }
};

TEST_F(ShopLinks, StartUpShowsTheEightShopsInTheFilesOrderAndEachOpensItsPage) {
  std::string ini;
  for (int i = 1; i <= 8; ++i) {
    ini += "shop" + std::to_string(i) + ".caption=" + (i == 3 ? "Rock & Roll" : "Shop " + std::to_string(9 - i)) + "\n";
    if (i != 5) ini += "shop" + std::to_string(i) + ".address=https://shop" + std::to_string(i) + ".example/?aff=7\n";
  }
  WriteOnlineIni(ini);
  ASSERT_TRUE(StartProgram());
  EXPECT_EQ(ShownShops(), (Strings{"Shop 8", "Shop 7", "Rock && Roll", "Shop 5", "Shop 4", "Shop 3", "Shop 2", "Shop 1"}));
  EXPECT_FALSE(Menus().Item(QStringLiteral("popMoreSongItems"), 8)->isVisible());

  Menus().Item(QStringLiteral("popMoreSongItems"), 2)->trigger();
  EXPECT_EQ(fileManager().pages(), Strings{"https://shop3.example/?aff=7"});
  fileManager().SetPagesOpen(false);
  Menus().Item(QStringLiteral("popMoreSongItems"), 7)->trigger();
  EXPECT_EQ(fileManager().pages().back(), "https://shop8.example/?aff=7");
  // A row without an address says so instead of doing nothing.
  Menus().Item(QStringLiteral("popMoreSongItems"), 4)->trigger();
  EXPECT_EQ(fileManager().pages().size(), 2u);
  EXPECT_EQ(Messages(), (Strings{"Error!|Impossible to open web page.\r\nError!0.",
                                 "Warning!|This service is off: the address \"shop5.address\" is not set in online.ini."}));
}

struct SearchCase {
  const char* name;
  std::optional<std::string> typed;  // nothing: Cancel
  std::optional<std::string> opened;  // nothing: no page
};

TEST_F(ShopLinks, TheWebSearchPutsTheTypedTextIntoTheQueryAsOneValue) {
  WriteOnlineIni("websearch=https://search.example\n");
  ASSERT_TRUE(StartProgram());
  const SearchCase cases[] = {
      {"one word", "word", "https://search.example/search?q=word.mid"},
      {"an emptied box", "", "https://search.example/search?q=.mid"},
      {"separators of a query", "a&b c+d", "https://search.example/search?q=a%26b%20c%2Bd.mid"},
      {"a fragment and a key", "x#y=z", "https://search.example/search?q=x%23y%3Dz.mid"},
      {"the untouched default", "<Type a title or an artist>", std::nullopt},
      {"Cancel", std::nullopt, std::nullopt},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = fileManager().pages().size();
    dialogs().clearShown();
    dialogs().AnswerInputText(c.typed);
    Menus().RunCommand(QStringLiteral("popWebSearch"), -1);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].title, "Search a midi file on the web");
    EXPECT_EQ(dialogs().shown()[0].text.substr(0, 45), "NB.IT's need an active internet connection\r\nT");
    const Strings& pages = fileManager().pages();
    EXPECT_EQ(pages.size(), before + (c.opened ? 1 : 0));
    if (c.opened && pages.size() > before) EXPECT_EQ(pages.back(), *c.opened);
  }

  // The main window's web-search button runs the same search.
  dialogs().AnswerInputText(std::string("song"));
  app().mainw().CmdWebSearch_Click();
  EXPECT_EQ(fileManager().pages().back(), "https://search.example/search?q=song.mid");
  // A refused page is said without ": ".
  dialogs().clearShown();
  fileManager().SetPagesOpen(false);
  dialogs().AnswerInputText(std::string("song"));
  Menus().RunCommand(QStringLiteral("popWebSearch"), -1);
  EXPECT_EQ(Messages().back(), "Error!|Impossible to open web page.\r\nError!0.");

  // No address: the search says so and opens nothing.
  WriteOnlineIni("websearch=\n");
  const size_t before = fileManager().pages().size();
  dialogs().AnswerInputText(std::string("song"));
  Menus().RunCommand(QStringLiteral("popWebSearch"), -1);
  EXPECT_EQ(fileManager().pages().size(), before);
  EXPECT_EQ(Messages().back(), "Warning!|This service is off: the address \"websearch\" is not set in online.ini.");
}

}  // namespace
