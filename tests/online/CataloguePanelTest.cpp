// The catalogue panel as the main window hosts it: the ways into its view and out, what
// entering and leaving do to the window, its two heights, and the refresh button.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <filesystem>

#include "CataloguePanelFixture.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "online/OnlineSettings.h"
#include "online/catalogue/CatalogueStore.h"
#include "online/windows/ctrCatalogue.h"
#include "platform/Dialogs.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "support/PopupMenus.h"
#include "support/RealMouse.h"

namespace {

class CataloguePanel : public CataloguePanelFixture {
 protected:
  // The window is shown but the view is not entered, since the ways of entering are themselves
  // under test.
  void SetUp() override {
    WriteCatalogue({Song(1, "First", 1, "Ann"), Song(2, "Second", 2, "Bob")});
    ShowWindow();
  }
  void Leave() { P().ButtonExit_Click(); }
  void PressKeys(int key, Qt::KeyboardModifiers modifiers) {
    // A key goes to the focused widget, or to the window when nothing has the focus. Qt passes a
    // key event that a widget ignores on to its parents, so the window can still receive it.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &W();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, key, modifiers);
      QApplication::sendEvent(target, &event);
    }
  }
  // Where the view belongs: at the window's foot over its full width.
  bool AtTheFoot() {
    // The panel's top is worked out from the outer frame, less the frame's own height when
    // WindowMode is above 0. With a frame 630 high, a window of 600 and a panel of 320, the
    // decoration is 30 and the top 280, so the panel ends at 600, the foot of the inner area.
    const QRect outer = W().frameGeometry();
    const int decoration = S().WindowMode > 0 ? outer.height() - W().height() : 0;
    return P().geometry() == QRect(0, outer.height() - P().height() - decoration, outer.width(), P().height());
  }
};

TEST_F(CataloguePanel, EveryWayInEntersTheViewAndTheCloseButtonLeavesIt) {
  BrowseW& menus = app().browseW();
  struct Way {
    const char* name;
    std::function<void()> enter;
  };
  const Way ways[] = {
      {"View > Songs on-line", [&] { menus.Item(QStringLiteral("popCatalogue"))->trigger(); }},
      {"More Songs > Songs on-line", [&] { menus.Item(QStringLiteral("popMoreBasiOnline"))->trigger(); }},
      {"Songlist ONLINE", [&] { menus.RunCommand(QStringLiteral("popSonglistonlie"), -1); }},
      {"the Web button", [&] { W().ButtonSongOnline->click(); }},
      {"Ctrl+Alt+S", [&] { PressKeys(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier); }},
  };
  for (const Way& way : ways) {
    // Status gives an empty text for a hidden label, so hiding it keeps a message left by an
    // earlier way from being blamed on this one.
    W().LabelSave->hide();
    way.enter();
    EXPECT_TRUE(P().isVisible()) << way.name;
    EXPECT_TRUE(AtTheFoot()) << way.name;
    EXPECT_EQ(P().height(), ctrCatalogue::kRestoredHeight) << way.name;
    EXPECT_TRUE(app().viewFlags().catalogueShown) << way.name;
    EXPECT_EQ(Status().find("not available yet"), std::string::npos) << way.name << ": " << Status();
    // Leaving in each round makes the next way start with the view off; otherwise its checks would
    // pass on a panel that was already there.
    Leave();
    EXPECT_FALSE(P().isVisible()) << way.name;
    EXPECT_TRUE(menus.Item(QStringLiteral("PopPerformanceView"))->isChecked()) << way.name;
  }
}

TEST_F(CataloguePanel, EnteringClearsTheSongDisplayAndLeavingUndoesTheViewsMarks) {
  // A booking is faked in both places it lives, the caption and the next song's kind, so that
  // entering has something to clear in each.
  W().labelTitleNext->setText(QStringLiteral("Booked song"));
  app().playlist().NextSong.kind = 1;
  EnterView();
  EXPECT_EQ(W().LabelTitle->text(), "No song Loaded");
  EXPECT_EQ(W().labelTitleNext->text(), "STOP");
  EXPECT_FALSE(booking::HasBooking(app().playlist()));
  EXPECT_TRUE(W().ButtonSongOnline->isChecked());
  EXPECT_TRUE(P().TimerState->isActive());
  EXPECT_EQ(P().popShowAllSongs->text(), "All");
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(P().GridCat));
  // A stop leaves the keys with the panel.
  W().Picture1->setFocus();
  app().midi().StopAll();
  QWidget* focused = QApplication::focusWidget();
  EXPECT_TRUE(focused == &P() || P().isAncestorOf(focused)) << (focused ? focused->objectName().toStdString() : "none");

  Leave();
  EXPECT_FALSE(W().ButtonSongOnline->isChecked());
  EXPECT_FALSE(app().viewFlags().catalogueShown);
  EXPECT_FALSE(P().TimerState->isActive());
  // Clicks on the window and its activation bring back no panel once the view is off.
  W().Form_Click();
  W().Form_Activate();
  EXPECT_TRUE(P().isHidden());
}

TEST_F(CataloguePanel, TheCollapseButtonCountsAboveOneHundredPixelsAsRestored) {
  EnterView();
  struct Case {
    int height;
    int after;
    bool gridShown;
  };
  // The button goes by the height alone: 101 counts as restored and collapses to 86, while exactly
  // 100 counts as collapsed and grows to 320. The two middle heights are ones the button itself
  // never sets.
  const Case cases[] = {{320, 86, false}, {86, 320, true}, {100, 320, true}, {101, 86, false}};
  for (const Case& c : cases) {
    // The height is forced before the click, so a case does not depend on where the one before it
    // ended.
    P().resize(P().width(), c.height);
    P().CmdHide->click();
    EXPECT_EQ(P().height(), c.after) << c.height;
    EXPECT_EQ(P().IS_HIDDEN(), !c.gridShown) << c.height;
    EXPECT_TRUE(AtTheFoot()) << c.height;
  }
  // Collapsed, the panel comes back where it was put when the window is clicked.
  P().Control_Hide();
  // A wrong position on purpose, so that AtTheFoot can hold only if the click has placed the panel
  // again.
  P().move(0, 0);
  W().Form_Click();
  EXPECT_TRUE(AtTheFoot());
  P().Control_search();
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(P().TextSong));
}

TEST_F(CataloguePanel, AResizeOfTheWindowPlacesThePanelAgainAndShareTheColumns) {
  EnterView();
  W().resize(1280, 800);
  W().Form_Resize();
  EXPECT_TRUE(AtTheFoot());
  const QTableView& grid = *P().GridCat;
  // The grid gives up 12 pixels of the panel's width and 81 of its height.
  EXPECT_EQ(grid.width(), P().width() - 2 - 10);
  EXPECT_EQ(grid.height(), P().height() - 24 - 57);
  // Integer division: a grid 1268 wide gives four columns of 317, and up to three pixels can be
  // left over at other widths.
  for (int column = 1; column <= 4; ++column) EXPECT_EQ(grid.columnWidth(column), grid.width() / 4) << column;
  EXPECT_EQ(P().ButtonExit->x(), P().width() - 32);
}

// The refresh against a server of the test's, online.ini read by a restart as at a start.
TEST_F(CataloguePanel, EveryMenuLabelOpensByMouseWithThePanelShownAndAfterIt) {
  // Pairs a label with the name of the menu that a click on it must open.
  const std::pair<QLabel*, const char*> labels[] = {
      {W().Label5, "PopFile"},       {W().Label11, "PopVisualizzazione"}, {W().Label7, "PopStrumenti"},
      {W().LabelDatabase, "OpenDB"}, {W().LabelExtra, "popExtra"},        {W().LabelSongs, "popDemoSongs"}};
  const auto eachOpens = [&](const char* when) {
    // The capture "label = label" makes a copy under the same name, because a structured binding
    // could not be captured directly before C++20.
    for (const auto& [label, menu] : labels)
      EXPECT_EQ(MenuPoppedDuring([label = label] { QTest::mouseClick(label, Qt::LeftButton); }), menu) << when;
  };
  EnterView();
  eachOpens("restored");
  P().Control_Hide();
  eachOpens("collapsed");
  Leave();
  // The click on the background comes before the last round, so the labels are also tried after
  // the window has handled a click with the view off.
  QTest::mouseClick(&W(), Qt::LeftButton, Qt::NoModifier, QPoint(W().width() / 2, W().height() / 2));
  EXPECT_TRUE(P().isHidden()) << "a background click shows no panel once the view is off";
  eachOpens("after");
}

// The refresh against a server of the test's, online.ini read by a restart as at a start.
class CatalogueRefresh : public CataloguePanel {
 protected:
  // The base writes the two songs and shows the window, then UseOnlineIni restarts the program on
  // that same file. A test therefore begins inside the view, with "First" and "Second" listed and
  // no boxes recorded.
  void SetUp() override {
    CataloguePanel::SetUp();
    UseOnlineIni("services=" + server.Url("") + "\n");
  }
  std::string Catalogue(int songs) {
    std::string text;
    for (int i = 1; i <= songs; ++i)
      text += std::to_string(i) + "|New artist " + std::to_string(i) + "|1|https://shop.test/a|" + std::to_string(100 + i) +
              "|New song number " + std::to_string(i) + "|1|https://shop.test/s|X,MP3,KAR\r\n";
    return text;
  }
  bool Shown(const std::string& text) {
    for (const auto& d : dialogs().shown())
      if (d.text == text) return true;
    return false;
  }
  // A member, so it is already there when SetUp asks for its address, and it lasts through the
  // restarts.
  LocalWebServer server;
};

TEST_F(CatalogueRefresh, NoAsksNothingAndYesListsTheNewCatalogue) {
  server.Serve("/admin/temp/catalogue.csv", Catalogue(200));
  // The answer is set before the click because the question is asked and answered inside the
  // handler.
  dialogs().AnswerMessage(platform::MsgAnswer::No);
  P().CmdRefresh_Click();
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"First", "Second"}));
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Question");
  EXPECT_EQ(dialogs().shown()[0].text, "Do you want upgrade Song catalogue?");

  // "Fir" matches none of the new titles, so 200 rows can appear only if the refresh passes over
  // the boxes.
  P().TextSong->setText(QStringLiteral("Fir"));
  dialogs().clearShown();
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  P().CmdRefresh_Click();
  // The whole list of requests is compared, which also shows that the earlier No sent nothing and
  // that Yes asked just once.
  ASSERT_EQ(server.RequestLines(), std::vector<std::string>{"GET /admin/temp/catalogue.csv HTTP/1.1"});
  ASSERT_EQ(Titles().size(), 200u) << "the whole new catalogue, whatever the boxes hold";
  EXPECT_EQ(Titles()[0], "New song number 1");
  // The question comes first and the notice second, so the result is at index 1.
  ASSERT_EQ(dialogs().shown().size(), 2u);
  EXPECT_EQ(dialogs().shown()[1].title, "Info");
  EXPECT_EQ(dialogs().shown()[1].text, "CATALOGUE UPDATED");
  EXPECT_FALSE(app().WaitingWLoaded());
}

TEST_F(CatalogueRefresh, AFailedDownloadWithoutAnEarlierFileKeepsTheGrid) {
  // A port on which nothing listens makes the download fail. The restart keeps the catalogue file,
  // which is why the two old songs are still expected afterwards.
  UseOnlineIni("services=http://127.0.0.1:" + std::to_string(LocalWebServer::ClosedPort()) + "\n");
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  P().CmdRefresh_Click();
  EXPECT_TRUE(Shown("Check internet connection"));
  EXPECT_FALSE(Shown("CATALOGUE UPDATED"));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_FALSE(app().WaitingWLoaded());
}

TEST_F(CatalogueRefresh, WithoutTheServicesAddressNothingIsAskedAndNothingUpdated) {
  UseOnlineIni("services=\n");
  dialogs().AnswerMessage(platform::MsgAnswer::Yes);
  P().CmdRefresh_Click();
  // The server is still running here, so an empty list means that no request was made, not that
  // none could arrive.
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(Shown(NotSetMessage("services")));
  EXPECT_FALSE(Shown("CATALOGUE UPDATED"));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_FALSE(app().WaitingWLoaded());
}

}  // namespace
