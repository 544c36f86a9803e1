// The notification area against a local notification service: the welcome week after the
// first start, new and read notifications by the id stored in notify.nfy, the service's
// failures, and replies that hold markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTextDocument>
#include <filesystem>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "app/App.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "online/windows/Notifies.h"

namespace {

constexpr const char* kWelcome =
    "Welcome in Lyravox Vido 7\r\nThank you for choosing one of our products , please remember that you can find all "
    "the details information and contacts on our site www.lyravox.example";
// The tests that write mdat.dat themselves spell this same day as "2026-03-01", so the two must
// change together.
const QDate kFirstStart(2026, 3, 1);

class Notifications : public OnlineFixture {
 protected:
  // The folders are installed first; WriteOnlineIni then restarts, so the App that the tests use
  // has read these addresses.
  void SetUp() override {
    InstallProgramFolders();
    WriteOnlineIni("services=" + server.Url("") + "\nwelcome=https://welcome.example/\nSN=S1\n");
  }

  Mainw& W() { return app().mainw(); }
  // sendEvent delivers straight away, so a click's effects can be checked on the next line. The
  // buttons argument is the state after the event: left held for the press, none for the release.
  void Click(QWidget* control) {
    const QPointF centre = QRectF(control->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, centre, control->mapToGlobal(centre), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(control, &event);
    }
  }
  // A new start of the program on the given day after the first start.
  void StartOnDay(int day) {
    // The date is set before the restart, so the new App sees it from its first step. A failing
    // ASSERT here leaves this helper but not the calling test.
    Today() = kFirstStart.addDays(day);
    Restart();
    ASSERT_TRUE(StartProgram());
  }
  // isVisibleTo asks whether the control would show if the main window did, so the window itself
  // need not be on screen.
  bool New() { return W().ImageNotify->isVisibleTo(&W()); }
  std::string Message() { return W().LabelMessage->text().toStdString(); }
  // The Details tooltip as the user reads it.
  std::string Tooltip() {
    // Makes the same choice as Qt's tooltip, which renders text that looks like markup as HTML. A
    // link with markup that was not escaped would therefore come back changed.
    QTextDocument shown;
    const QString tip = W().LabelDetails->toolTip();
    if (Qt::mightBeRichText(tip)) shown.setHtml(tip);
    else shown.setPlainText(tip);
    return shown.toPlainText().toStdString();
  }
  std::string NotifyFile() { return ReadFileBytes(app().InProgramFolder("notify.nfy")); }
  void WriteNotifyFile(const std::string& line) { WriteFileBytes(app().InProgramFolder("notify.nfy"), line); }
  // The notification service's requests so far.
  size_t Requests() {
    // Counts the requests for this one path, so anything else asked of the server does not disturb
    // the numbers. Each matching line adds 1.
    size_t n = 0;
    for (const std::string& line : server.RequestLines()) n += line.find("/lxinfo.php") != std::string::npos;
    return n;
  }

  LocalWebServer server;
};

TEST_F(Notifications, TheWelcomeWeekAsksNothingAndFromTheSeventhDayEveryStartAsks) {
  // The reply's fields are id, message, link and extra, parted by bars. It is served from the
  // start, so the absence of requests in the first week is the program's own choice.
  server.Serve("/lxinfo.php", "21|News|https://news.example/21|x");
  StartOnDay(0);
  EXPECT_EQ(ReadFileBytes(app().InProgramFolder("mdat.dat")), "2026-03-01\r\n");
  EXPECT_TRUE(New());
  EXPECT_EQ(Message(), kWelcome);
  EXPECT_EQ(Tooltip(), "https://welcome.example/");
  // Two clicks open a single page between them. Together they also clear the new mark and store
  // the welcome under id 0 with an empty extra field.
  Click(W().ImageStdNotify);
  Click(W().LabelMessage);
  EXPECT_EQ(fileManager().pages(), std::vector<std::string>{"https://welcome.example/"});
  EXPECT_FALSE(New());
  EXPECT_EQ(NotifyFile(), std::string("0|") + kWelcome + "|https://welcome.example/|\r\n");

  StartOnDay(5);
  EXPECT_FALSE(New()) << "the welcome clicked before is read";
  EXPECT_EQ(Message(), kWelcome);
  EXPECT_EQ(Requests(), 0u);

  // Day 7 is 8 March, the first start that asks. The reply's id 21 differs from the stored 0, so
  // it counts as new.
  StartOnDay(7);
  EXPECT_EQ(Requests(), 1u);
  EXPECT_TRUE(New());
  EXPECT_EQ(Message(), "News");
  StartOnDay(7);
  EXPECT_EQ(Requests(), 2u) << "every start asks, not once a week";
  // The two characters of "S1" are filled up to 16 with spaces, each sent as %20.
  EXPECT_EQ(server.RequestLines().back(), "GET /lxinfo.php?SN=S1" + std::string() +
                                              "%20%20%20%20%20%20%20%20%20%20%20%20%20%20&LN=EN&VE=H70 HTTP/1.1");
}

// The banner and the current notification can differ. After a failed check, current is
// kNotAvailable while the banner keeps what it showed, which is what nullptr in message and
// tooltip stands for.
struct ReplyCase {
  const char* name;
  LocalWebServer::Reply reply;
  const char* stored;  // notify.nfy; nullptr: no file
  // Compared just where message is set; otherwise the banner keeps the new mark it had before the
  // check.
  bool isNew;
  // What the banner shows after the check; nullptr: what it showed before.
  const char* message;
  const char* tooltip;
  const char* current;  // the current notification's message
  const char* extra = nullptr;  // its extra field, where the case is about it
};

TEST_F(Notifications, TheStoredIdTellsANewNotificationFromARead) {
  using Reply = LocalWebServer::Reply;
  // The reply's id is compared with the first field of notify.nfy. 12 against a stored 11 is new;
  // 12 against 12 is read, and the file's texts win over the reply's. An id alone can be shown
  // only when the file holds its texts. A fifth field is dropped, leaving the extra "x". "12|kept"
  // has the right id but too few fields, so it counts as no record and the reply is new. In the
  // last row the bytes E9 and 80 are read as Windows-1252 and come out as UTF-8.
  const ReplyCase cases[] = {
      {"a new id", Reply::Status(200, "12|msg|https://n.example/12|x"), "11|old|https://old.example|e\r\n", true,
       "msg", "https://n.example/12", "msg"},
      {"the stored id: the file's texts", Reply::Status(200, "12|msg|https://n.example/12|x"),
       "12|kept|https://kept.example|k\r\n", false, "kept", "https://kept.example", "kept"},
      {"the id alone, stored", Reply::Status(200, "12"), "12|kept|https://kept.example|k\r\n", false, "kept",
       "https://kept.example", "kept"},
      {"the id alone, not stored", Reply::Status(200, "12"), "11|old|https://old.example|e\r\n", false, nullptr,
       nullptr, Notifies::kNotAvailable},
      {"five fields", Reply::Status(200, "13|m|https://n.example/13|x|fifth"), nullptr, true, "m",
       "https://n.example/13", "m", "x"},
      {"a 404", Reply::Status(404, "13|m|https://n.example/13|x"), nullptr, false, nullptr, nullptr,
       Notifies::kNotAvailable},
      {"a damaged file", Reply::Status(200, "12|msg|https://n.example/12|x"), "12|kept\r\n", true, "msg",
       "https://n.example/12", "msg"},
      {"markup is shown as typed", Reply::Status(200, "14|<b>x</b>|<img src=\"x.png\">|e"), nullptr, true,
       "<b>x</b>", "<img src=\"x.png\">", "<b>x</b>"},
      {"Windows-1252", Reply::Status(200, "15|Caf\xe9 \x80 5|https://n.example/15|e"), nullptr, true,
       "Caf\xc3\xa9 \xe2\x82\xac 5", "https://n.example/15", "Caf\xc3\xa9 \xe2\x82\xac 5"},
  };
  // Written before the start, so day 10 lies past the welcome week and the service is asked.
  WriteFileBytes(app().InProgramFolder("mdat.dat"), "2026-03-01\r\n");
  server.Serve("/lxinfo.php", "1|start|https://s.example|e");
  StartOnDay(10);
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/lxinfo.php", c.reply);
    // The previous case may have left a file, and a case whose stored field is nullptr needs none.
    std::filesystem::remove(app().InProgramFolder("notify.nfy"));
    if (c.stored) WriteNotifyFile(c.stored);
    // Gives the banner a known text marked as new, so that a check which must leave it alone can
    // be told from one that fills it.
    W().ShowNotification({"prev", "before", "https://before.example", ""}, true);
    const size_t asked = Requests();
    Notifies(app()).CheckNotifications();
    EXPECT_EQ(Requests(), asked + 1);
    EXPECT_EQ(New(), c.message ? c.isNew : true);
    EXPECT_EQ(Message(), c.message ? c.message : "before");
    EXPECT_EQ(Tooltip(), c.tooltip ? c.tooltip : "https://before.example");
    EXPECT_EQ(W().Notification.message, c.current);
    if (c.extra) EXPECT_EQ(W().Notification.extra, c.extra);
    // The message label must stay plain text, or the markup case would be drawn in bold and lose
    // its tags.
    EXPECT_EQ(W().LabelMessage->textFormat(), Qt::PlainText);
  }
}

TEST_F(Notifications, WithoutTheServiceOrTheFirstDateNothingIsAsked) {
  WriteOnlineIni("services=\n");
  WriteFileBytes(app().InProgramFolder("mdat.dat"), "2026-03-01\r\n");
  StartOnDay(10);
  // Until a notification fills them the labels keep their own captions.
  EXPECT_EQ(Message(), "Service temporarely not available.");
  EXPECT_EQ(W().LabelDetails->text().toStdString(), "Details");
  app().browseW().RunCommand(QStringLiteral("PopNotifies"), -1);
  EXPECT_TRUE(W().FrameNotifications->isVisibleTo(&W()));
  EXPECT_EQ(Message(), "This service is off: the address \"services\" is not set in online.ini.");

  // No first date: nothing is asked and nothing changes.
  WriteOnlineIni("services=" + server.Url("") + "\n");
  // Without mdat.dat the next start is a first start again, which shows the welcome and asks
  // nothing.
  std::filesystem::remove(app().InProgramFolder("mdat.dat"));
  ASSERT_TRUE(StartProgram());
  // That start has written the date anew, so it is removed once more; the check below then runs
  // with a service address but no first date.
  std::filesystem::remove(app().InProgramFolder("mdat.dat"));
  W().ShowNotification({"prev", "before", "https://before.example", ""}, true);
  Notifies(app()).CheckNotifications();
  EXPECT_EQ(Requests(), 0u);
  EXPECT_EQ(Message(), "before");
}

TEST_F(Notifications, TheMenuCommandAsksFirstAndAShortLinkOnlyHidesTheBanner) {
  WriteFileBytes(app().InProgramFolder("mdat.dat"), "2026-03-01\r\n");
  server.Serve("/lxinfo.php", "1|first|https://s.example|e");
  StartOnDay(10);
  // The reply changes between the start and the menu command, so "second" in the banner proves
  // that the command asked again and did not show the text it already had.
  server.Serve("/lxinfo.php", "2|second|abc|e");
  app().browseW().RunCommand(QStringLiteral("PopNotifies"), -1);
  EXPECT_EQ(Requests(), 2u);
  ASSERT_TRUE(W().FrameNotifications->isVisibleTo(&W()));
  EXPECT_EQ(Message(), "second");
  EXPECT_TRUE(New());
  // The link "abc" is too short to open, yet the click still hides the banner and stores the
  // notification as read.
  Click(W().LabelDetails);
  EXPECT_TRUE(fileManager().pages().empty());
  EXPECT_FALSE(W().FrameNotifications->isVisibleTo(&W()));
  EXPECT_FALSE(New());
  EXPECT_EQ(NotifyFile(), "2|second|abc|e\r\n");
  // Read from now on, at the next start too.
  StartOnDay(11);
  // The server still replies with id 2, which now equals the stored id.
  EXPECT_FALSE(New());
  EXPECT_EQ(Message(), "second");
}

}  // namespace
