// The main window's own frame: the notification banner and notify.nfy, the status message and
// its timer, the booked-song label, the quick buttons, the window-size label, the lyric size,
// the support box and the opening of the options window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <string>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "options/OpzioniW.h"
#include "mainwindow/WindowSong.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "support/PopupMenus.h"
#include "support/TempFolder.h"

namespace {

// Adds input and status helpers to the WindowSong fixture. The mouse helpers deliver events
// straight to one control, and the status and page helpers read back what the window showed or
// asked the desktop to open.
class MainwFrame : public WindowSong {
 protected:
  BrowseW& Menus() { return app().browseW(); }

  // Sends only the press, in the middle of the control. sendEvent handles it before it returns, so
  // the result can be checked at once and the event may live on the stack.
  void Press(QWidget* control, Qt::MouseButton button) {
    const QPointF centre = QRectF(control->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, control->mapToGlobal(centre), button, button, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
  }
  // For labels and images, which have no click() of their own. In the release the left button is
  // the one that changed, but no button is held any more, hence NoButton.
  void Click(QWidget* control) {
    Press(control, Qt::LeftButton);
    const QPointF centre = QRectF(control->rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, centre, control->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &release);
  }
  std::string Status() { return W().LabelSave->text().toStdString(); }
  // The web pages the desktop was asked to open since `from` of them.
  std::vector<std::string> PagesSince(size_t from) {
    // The start is limited to the list's length, so a count that is too large gives an empty
    // result instead of an invalid range. With 3 pages and from = 2 only the last one is returned.
    const auto& pages = fileManager().pages();
    return {pages.begin() + std::ptrdiff_t(std::min(from, pages.size())), pages.end()};
  }
  // isVisibleTo asks whether the label would show if the main window did, so the helpers work even
  // when the window is not on screen.
  bool StatusShown() { return W().LabelSave->isVisibleTo(&W()); }
};

// A link with what acknowledging it should do. In the table the banner stays exactly when the link
// is opened.
struct NotifyCase {
  const char* link;
  bool bannerStays;
  std::vector<std::string> opened;
};

TEST_F(MainwFrame, AcknowledgingWritesNotifyFileAndOpensOnlyWebLinks) {
  const NotifyCase cases[] = {
      {"http://x/y", true, {"http://x/y"}},
      {"https://example.org/n?a=1", true, {"https://example.org/n?a=1"}},
      {"ab", false, {}},
      {"file:///usr/bin/xterm", false, {}},
      {"/usr/bin/xterm", false, {}},
      {"mailto:someone@example.org", false, {}},
  };
  for (const NotifyCase& c : cases) {
    SCOPED_TRACE(c.link);
    // The list of pages grows over the whole test, so each case remembers where its own part
    // begins.
    const size_t before = fileManager().pages().size();
    // The text contains the character that separates the fields in the file. It is written as it
    // is, so the expected line has one more separator than the four fields need.
    W().ShowNotification({"17", "Hi|there", c.link, "e"}, true);
    EXPECT_TRUE(W().ImageNotify->isVisibleTo(&W()));
    Click(W().ImageStdNotify);
    ASSERT_TRUE(W().FrameNotifications->isVisibleTo(&W()));
    Click(W().LabelDetails);
    EXPECT_EQ(PagesSince(before), c.opened);
    EXPECT_EQ(W().FrameNotifications->isVisibleTo(&W()), c.bannerStays);
    EXPECT_FALSE(W().ImageNotify->isVisibleTo(&W())) << "the notification area is reset";
    // Checked for the refused links too, since acknowledging is recorded whether or not a page
    // opens. Equality with a single line shows that each case replaces the file and does not
    // append to it.
    EXPECT_EQ(ReadFileBytes(app().InProgramFolder("notify.nfy")), "17|Hi|there|" + std::string(c.link) + "|e\r\n");
    // Also run when the banner has already gone, where closing must leave it hidden.
    Click(W().LabeNotifyclose);
    EXPECT_FALSE(W().FrameNotifications->isVisibleTo(&W()));
  }
}

TEST_F(MainwFrame, EachStatusMessageGetsItsFullPeriod) {
  // Filled and shown beforehand, because the end of the status message must also empty and hide
  // this field.
  W().TextRS->setText("bal");
  W().TextRS->show();
  W().ShowStatus("first");
  clock().advance(2000);
  W().ShowStatus("second");
  EXPECT_TRUE(W().TimerNotify->isActive());
  EXPECT_EQ(W().TimerNotify->interval(), 3000);
  clock().advance(1000);
  // The tick is called by hand, as the test moves its own clock and the QTimer runs on real time.
  // The second message is only 1000 ms old here, so it must stay.
  W().TimerNotify_Tick();  // the first message's period is over
  EXPECT_TRUE(StatusShown());
  EXPECT_EQ(Status(), "second");
  // Now the second message is 1000 + 1950 = 2950 ms old and must go, although the interval is
  // 3000. A coarse Qt timer may fire up to 5 percent early, and a strict comparison would then
  // leave the message standing.
  clock().advance(1950);
  W().TimerNotify_Tick();
  EXPECT_FALSE(StatusShown());
  EXPECT_FALSE(W().TimerNotify->isActive());
  EXPECT_TRUE(W().TextRS->text().isEmpty());
  EXPECT_FALSE(W().TextRS->isVisibleTo(&W()));
}

// The press alone decides, so no release is sent. Cancelling puts STOP in the title and empties
// the singer and the author.
TEST_F(MainwFrame, PressOtherThanLeftOnBookedTitleCancelsTheBooking) {
  const std::pair<Qt::MouseButton, bool> cases[] = {
      {Qt::LeftButton, false}, {Qt::MiddleButton, true}, {Qt::RightButton, true}};
  for (const auto& [button, cancels] : cases) {
    // The labels are filled again for every button, since a cancelled booking has overwritten
    // them.
    W().labelTitleNext->setText("Next one");
    W().LabelInterpreter2->setText("Singer");
    W().LabelAuthor2->setText("Writer");
    Press(W().labelTitleNext, button);
    EXPECT_EQ(W().labelTitleNext->text().toStdString(), cancels ? "STOP" : "Next one") << button;
    EXPECT_EQ(W().LabelInterpreter2->text().isEmpty(), cancels) << button;
    EXPECT_EQ(W().LabelAuthor2->text().isEmpty(), cancels) << button;
  }
}

// The drummer's and the DJ panel's buttons run their menu commands: each pane shows and hides.
TEST_F(MainwFrame, QuickButtonsRunTheirPanesCommands) {
  W().quickIco[0]->click();
  EXPECT_FALSE(W().ctrZodadEdudido1->isHidden());
  W().quickIco[0]->click();
  EXPECT_TRUE(W().ctrZodadEdudido1->isHidden());
  W().quickIco[1]->click();
  EXPECT_FALSE(W().DJControl1->isHidden());
  W().quickIco[1]->click();
  EXPECT_TRUE(W().DJControl1->isHidden());
  // Hidden first, so a status message left from earlier cannot be mistaken for one caused by
  // button 5.
  W().LabelSave->hide();
  W().quickIco[5]->click();
  EXPECT_FALSE(StatusShown()) << "quick button 5 does nothing";
}

// Each quick button shows a picture of its own and names what it opens; the one without a
// tool is disabled, so it looks it.
TEST_F(MainwFrame, QuickButtonsShowTheirToolsPictureAndName) {
  const struct {
    const char* tip;
    bool enabled;
  } cases[] = {{"Drummer", true},        {"DJ deck", true},   {"Melody bar", true},
               {"Piano keyboard", true}, {"CD player", true}, {"No tool on this button", false}};
  std::vector<QImage> pictures;
  for (size_t i = 0; i < W().quickIco.size(); ++i) {
    // The expected rows are indexed by the button's position, so a button added to quickIco needs
    // a row in cases, or the index runs past the end.
    const QPushButton& button = *W().quickIco[i];
    SCOPED_TRACE(testing::Message() << "button " << i);
    ASSERT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.toolTip().toStdString(), cases[i].tip);
    EXPECT_EQ(button.isEnabled(), cases[i].enabled);
    EXPECT_TRUE(button.text().isEmpty()) << "the picture stands for the tool";
    // Drawn in the icon's normal state, so the disabled button is compared by its own picture and
    // does not differ merely by being greyed.
    const QImage picture = button.icon().pixmap(button.iconSize()).toImage();
    // Compares with the pictures before it, so by the end each pair has been compared once.
    for (const QImage& other : pictures) EXPECT_NE(picture, other) << "two buttons share a picture";
    pictures.push_back(picture);
  }
}

TEST_F(MainwFrame, WindowSizeLabelGoesToFullScreenFromBothWindowedModes) {
  // Mode 0 is full screen. A click there leads to mode 1, and a click in mode 1 or 2 leads back to
  // 0.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 0}, {2, 0}};
  for (const auto& [mode, next] : cases) {
    S().WindowMode = uint8_t(mode);
    Click(W().LabelMaximize);
    EXPECT_EQ(S().WindowMode, next) << mode;
  }
}

TEST_F(MainwFrame, LyricSizeStepStaysWithinItsThreeSteps) {
  // A reference to the program's own value, so it follows each command without being read again.
  int& step = app().options().derived().lyricSizeStep;
  step = 1;
  // Goes past both ends: from 1 down to 0, where a further press stays at 0, then up to 2, where a
  // further press stays at 2. The last step down shows that the extra press was not counted.
  const std::pair<const char*, int> presses[] = {{"PopFont2", 0}, {"PopFont2", 0}, {"Popfont1", 1},
                                                 {"Popfont1", 2}, {"Popfont1", 2}, {"PopFont2", 1}};
  for (const auto& [item, after] : presses) {
    Menus().Item(item)->trigger();
    EXPECT_EQ(step, after) << item;
  }
}

TEST_F(MainwFrame, SupportBoxOpensTheSupportPageOnYes) {
  for (platform::MsgAnswer answer : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
    const size_t before = fileManager().pages().size();
    // Queued before the command, because the box asks for its answer while trigger() is still
    // running.
    dialogs().AnswerMessage(answer);
    Menus().Item("PopSupport")->trigger();
    EXPECT_TRUE(ShowedDialog("Support", "Lyravox Vido 7.0.00\r\n\r\nVisit our website for extra support :"));
    const std::vector<std::string> expected =
        answer == platform::MsgAnswer::Yes ? std::vector<std::string>{Mainw::kSupportAddress} : std::vector<std::string>{};
    EXPECT_EQ(PagesSince(before), expected);
  }
}

TEST_F(MainwFrame, OptionsOpenWithoutAQuestionWhenNothingPlays) {
  auto& playlist = app().playlist();
  // Both songs get a title, a path and an id other than 0, so that the clearing done by the
  // options command can be seen.
  playlist.CurrentSong.cell = {"Song", "/songs/a.mid", "MID", 7, 0, ""};
  playlist.NextSong.cell = {"Next", "/songs/b.mid", "MID", 8, 0, ""};
  W().FrameMixer->show();
  Menus().Item("PopOpzioni")->trigger();
  // No answer was queued, so a question about stopping the music would be listed here as
  // unexpected.
  EXPECT_TRUE(dialogs().unexpected().empty());
  ASSERT_TRUE(app().OpzioniWLoaded());
  EXPECT_TRUE(app().opzioniW().isVisible());
  // The flag holds -1 while the options window is open. The close at the end must set it back to
  // 0.
  EXPECT_EQ(playlist.OptionsDialogOpen, -1);
  for (const KindedSong* song : {&playlist.CurrentSong, &playlist.NextSong}) {
    EXPECT_EQ(song->cell.id, 0);
    EXPECT_TRUE(song->cell.title.empty());
    EXPECT_TRUE(song->cell.path.empty());
  }
  EXPECT_TRUE(W().FrameMixer->isHidden());
  EXPECT_FALSE(app().WaitingWLoaded()) << "the please-wait window is gone once the options show";
  app().opzioniW().close();
  EXPECT_EQ(playlist.OptionsDialogOpen, 0);
}

// The right button pressed where the window shows its background or its logo pops the
// right-click menu; a press over a control does not.
TEST_F(MainwFrame, RightPressOnBackgroundOrLogoPopsTheRightClickMenu) {
  W().resize(1024, 600);
  // The window has to be shown and sized before the points are taken, since they are read from the
  // finished layout.
  W().show();
  W().ImageLogo->show();
  const QPoint logo = W().ImageLogo->geometry().center();
  const QPoint control = W().Label5->mapTo(&W(), W().Label5->rect().center());
  // The second point is 5 pixels from the right edge at half height, (1019, 300) in a window 1024
  // wide and 600 high, where the window shows its background.
  const std::pair<QPoint, bool> cases[] = {{logo, true}, {QPoint(W().width() - 5, W().height() / 2), true},
                                           {control, false}};
  for (const auto& [at, pops] : cases) {
    // Delivered as the toolkit does: to the control under the pointer, then up to the window.
    QWidget* target = W().childAt(at) ? W().childAt(at) : &W();
    // The event carries a position relative to the widget that receives it, so the window's point
    // is converted to that widget first.
    const QPointF local = target->mapFrom(&W(), at);
    QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // The press is sent inside the helper, which reports the menu that came up meanwhile. An empty
    // name means that none did.
    const std::string popped = MenuPoppedDuring([&] { QApplication::sendEvent(target, &press); });
    EXPECT_EQ(popped, pops ? "popMen" : "") << at.x() << "," << at.y() << " " << target->objectName().toStdString();
  }
}

}  // namespace

