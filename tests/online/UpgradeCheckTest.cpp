// The upgrade check against a local version service: which replies offer the download, what
// the menu and the start-up say when there is none, and what taking the offer does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"

namespace {

using platform::MsgAnswer;

// Messages() gives each box as its title, a bar and its text, so the expected strings are written
// in that form, line breaks included.
constexpr const char* kOffer =
    "Updates|A new update is available for this program.\r\n Connect to our web site to download it?\r\n On the "
    "download page, choose \"Lyravox Vido 7\".";
// Blanks as an address carries them.
std::string Blanks(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "%20";
  return text;
}

constexpr const char* kNoUpdates = "Updates|No updates available at the moment. Try again in the future";

// GoogleTest builds this fixture anew for each test, so served pages and recorded requests start
// afresh. The server is a member, so its address exists by the time SetUp writes it to online.ini.
class UpgradeCheck : public OnlineFixture {
 protected:
  void SetUp() override {
    InstallProgramFolders();
    // Both identity values are shorter than the widths they are sent at, so a request line shows
    // their padding.
    WriteOnlineIni("services=" + server.Url("") + "\nSN=AB12\nPA=77\n");
  }
  // The tests look at the boxes right after this call, so they rely on the command finishing the
  // whole check before it returns.
  void Updates() { app().browseW().RunCommand(QStringLiteral("PopAggiornamenti"), -1); }

  LocalWebServer server;
};

struct ReplyCase {
  const char* name;
  LocalWebServer::Reply reply;
  bool offered;
};

// The release number starts after the first eight characters of the reply. In "xxxxxxxx7001" that
// leaves 7001, which is above 7000 and offers the download. In "xxxxxxxx7 01" the blank drops out
// and 701 remains. "99999999" has nothing after its eighth character, so it offers nothing however
// large it looks.
TEST_F(UpgradeCheck, OnlyAReleaseNumberAboveThisOneOffersTheDownload) {
  const ReplyCase cases[] = {
      {"7001", LocalWebServer::Reply::Status(200, "xxxxxxxx7001"), true},
      {"twelve characters ending 8100", LocalWebServer::Reply::Status(200, "LXVERS::8100"), true},
      {"a blank inside is skipped: 701", LocalWebServer::Reply::Status(200, "xxxxxxxx7 01"), false},
      {"7000 is this release", LocalWebServer::Reply::Status(200, "xxxxxxxx7000"), false},
      {"0999", LocalWebServer::Reply::Status(200, "xxxxxxxx0999"), false},
      {"8 characters", LocalWebServer::Reply::Status(200, "99999999"), false},
      {"empty", LocalWebServer::Reply::Status(200, ""), false},
      {"71, a blank and a letter read 71", LocalWebServer::Reply::Status(200, "xxxxxxxx71 a"), false},
      {"a 404 page with a number where the release stands", LocalWebServer::Reply::Status(404, "xxxxxxxx9999"), false},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs().clearShown();
    server.Serve("/lxvers.php", c.reply);
    if (c.offered) dialogs().AnswerMessage(MsgAnswer::No);
    Updates();
    EXPECT_EQ(Messages(), std::vector<std::string>{c.offered ? kOffer : kNoUpdates});
  }
  EXPECT_TRUE(fileManager().pages().empty()) << "No opens nothing";
  // The identity values go at their widths, in their order.
  const std::vector<std::string> lines = server.RequestLines();
  ASSERT_FALSE(lines.empty());
  // AB12 goes out 16 wide, its 4 characters and 12 blanks; 77 goes out 8 wide, its 2 characters
  // and 6 blanks.
  EXPECT_EQ(lines.back(), "GET /lxvers.php?SN=AB12" + Blanks(12) + "&PA=77" + Blanks(6) + " HTTP/1.1");
}

TEST_F(UpgradeCheck, WithoutAnAnswerTheMenuSaysSoAndTheStartUpSaysNothing) {
  // A server that is not there.
  WriteOnlineIni("services=http://127.0.0.1:" + std::to_string(LocalWebServer::ClosedPort()) + "\n");
  Updates();
  EXPECT_EQ(Messages(), std::vector<std::string>{kNoUpdates});

  dialogs().clearShown();
  ASSERT_TRUE(StartProgram());
  // If the automatic check were off, the silence at the start would prove nothing about it.
  ASSERT_TRUE(S().Autocheck);
  EXPECT_TRUE(app().mainw().isVisible());
  EXPECT_TRUE(Messages().empty());

  // No address: nothing is asked; the menu says why, the start-up nothing.
  WriteOnlineIni("services=\n");
  Updates();
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Warning!|This service is off: the address \"services\" is not set in online.ini."});
  dialogs().clearShown();
  ASSERT_TRUE(StartProgram());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(UpgradeCheck, TakingTheOfferOpensTheDownloadPageAndEndsWithoutAsking) {
  ASSERT_TRUE(StartProgram());
  // The page is served only after the start; any earlier, the start-up check would make the offer
  // itself.
  server.Serve("/lxvers.php", "xxxxxxxx7001");
  const std::string settings = app().InProgramFolder("lxopt.ini");
  // With the file gone, finding it again after the offer proves that this exit wrote it.
  std::filesystem::remove(settings);
  dialogs().clearShown();
  dialogs().AnswerMessage(MsgAnswer::Yes);
  Updates();
  EXPECT_EQ(fileManager().pages(), std::vector<std::string>{server.Url("/download_new.php?area=LXH")});
  EXPECT_TRUE(std::filesystem::exists(settings)) << "the settings are saved on the way out";
  EXPECT_EQ(Messages(), std::vector<std::string>{kOffer}) << "no \"Confirm to quit?\"";
  EXPECT_TRUE(app().RunEnded());
  EXPECT_FALSE(app().mainw().isVisible());
}

TEST_F(UpgradeCheck, AnOfferTakenAtStartUpEndsTheStartBeforeTheWindowShows) {
  server.Serve("/lxvers.php", "xxxxxxxx7001");
  // The desktop cannot open the page: the box says so and the program still ends.
  fileManager().SetPagesOpen(false);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  StartProgram();
  EXPECT_TRUE(app().RunEnded());
  EXPECT_FALSE(app().mainw().isVisible());
  // The offer comes first, then the failure; 0 is the number shown when the desktop was handed the
  // page but did not open it.
  EXPECT_EQ(Messages(), (std::vector<std::string>{kOffer, "Error!|Impossible to open web page.\r\nError!: 0."}));
}

TEST_F(UpgradeCheck, AStartUpServerThatHoldsItsAnswerIsSkippedWithEsc) {
  using Fault = LocalWebServer::Fault;
  server.Serve("*", LocalWebServer::Reply::WithFault(Fault::Stall, std::string(30000, '7')));
  // Past the welcome week, so that the notification check asks too.
  WriteFileBytes(app().InProgramFolder("mdat.dat"), "2026-03-01\r\n");
  // The fixed day lies 19 days after the date in the file, whatever the clock says.
  Today() = QDate(2026, 3, 20);
  QWidget window;
  window.show();
  QTimer esc;
  // Qt takes ownership of a posted event and deletes it, so it has to come from new. The window is
  // declared before the timer and therefore outlives the reference captured here.
  QObject::connect(&esc, &QTimer::timeout,
                   [&] { QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier)); });
  // The timer repeats because each stalled fetch needs an Esc of its own.
  esc.start(20);
  ASSERT_TRUE(StartProgram());
  EXPECT_TRUE(app().mainw().isVisible());
  // An Esc waiting when a fetch begins ends it before it is sent.
  EXPECT_GE(server.RequestLines().size(), 1u);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(app().mainw().Notification.message, "Service not available at the moment.");
}

}  // namespace
