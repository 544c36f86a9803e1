// Fetching from the online services: what a whole body is, what fails, the wait around it, and
// what reaches the browser.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "OnlineFixture.h"
#include "app/Utility.h"
#include "online/Html.h"
#include "online/WebAddress.h"
#include "platform/HttpDownload.h"

namespace {

using Fault = LocalWebServer::Fault;
using Reply = LocalWebServer::Reply;

// Gives 768 bytes, the values 0 to 255 three times over. The zero bytes and the line-end
// characters among them would expose a body that is cut at a terminator or converted as text.
std::string AllByteValues() {
  std::string bytes;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) bytes += char(b);
  return bytes;
}

class WebAccess : public OnlineFixture {};

// Whatever goes wrong, ReadUrl answers with an empty string: no connection, an error status, a
// broken transfer or an address it does not accept. An error page's own text is not passed on
// either.
TEST_F(WebAccess, ReadUrlGivesOnlyWholeAnswersOfTheAllowedAddresses) {
  LocalWebServer server;
  const std::string page4096(4096, 'x');
  server.Serve("/page", page4096);
  server.Serve("/bytes", AllByteValues());
  server.Serve("/missing", Reply::Status(404, "<html>not here</html>"));
  server.Serve("/empty", Reply::Status(200, ""));
  server.Serve("/dropped", Reply::WithFault(Fault::DropHalfway, std::string(20000, 'd')));
  server.Serve("/to-file", Reply::RedirectTo("file:///etc/passwd"));
  server.Serve("/plain", "over http");
  // The target is really served, so a redirect that was followed would bring back "over http" and
  // leave a request line, instead of failing for some other reason.
  server.Serve("/to-http", Reply::RedirectTo(server.Url("/plain")));
  server.Serve("/server-error", Reply::Status(500, "oops"));
  // An empty body is the expectation both for a failure and for a good answer without content; a
  // caller of ReadUrl cannot tell the two apart.
  struct Case {
    const char* name;
    std::string url;
    std::string body;
  };
  const Case cases[] = {
      {"closed port", "http://127.0.0.1:" + std::to_string(LocalWebServer::ClosedPort()) + "/page", ""},
      {"404 with a page", server.Url("/missing"), ""},
      {"500 with a page", server.Url("/server-error"), ""},
      {"empty 200", server.Url("/empty"), ""},
      {"dropped half-way", server.Url("/dropped"), ""},
      {"redirect to a file", server.Url("/to-file"), ""},
      {"redirect to http", server.Url("/to-http"), ""},
      {"4,096 bytes", server.Url("/page"), page4096},
      {"bytes 0 to 255", server.Url("/bytes"), AllByteValues()},
      {"a file address", "file:///etc/passwd", ""},
      {"http off this machine", "http://192.0.2.1/page", ""},
      {"empty address", "", ""},
  };
  for (const Case& c : cases) {
    const std::string body = Html(app()).ReadUrl(c.url);
    // The size is compared apart from the content, so a failure prints two numbers and not the raw
    // bytes.
    EXPECT_EQ(body.size(), c.body.size()) << c.name;
    EXPECT_TRUE(body == c.body) << c.name;
  }
  EXPECT_TRUE(dialogs().shown().empty()) << "a fetch never shows a message";
  for (const std::string& line : server.RequestLines())
    EXPECT_EQ(line.find("GET /plain"), std::string::npos) << "the redirect to http is not followed";
}

TEST_F(WebAccess, HttpsIsReadOnlyFromAServerTheTrustedAuthoritySigned) {
  LocalWebServer tls(LocalWebServer::Tls::On);
  tls.Serve("/text", "over TLS");
  tls.Serve("/hop", Reply::RedirectTo(tls.Url("/text")));
  // Reading the page through Html first shows that the server and the page work, so the refusal
  // further down comes from the certificate check.
  EXPECT_EQ(Html(app()).ReadUrl(tls.Url("/text")), "over TLS");
  EXPECT_EQ(Html(app()).ReadUrl(tls.Url("/hop")), "over TLS") << "a redirect that stays on https is followed";

  platform::HttpFetch untrusted;  // the system's authorities only
  std::string body, error;
  // The flag stays false throughout, so a failed Get below is not a cancelled one.
  std::atomic<bool> cancel{false};
  EXPECT_FALSE(untrusted.Get(tls.Url("/text"), body, error, cancel));
  EXPECT_EQ(body, "");
  // The name checked is the one in the address: the certificate is for 127.0.0.1 and localhost.
  platform::HttpFetch trusted;
  // The authority file is the only setting that differs from the refused fetch; with it the same
  // address is read.
  trusted.caFile = LocalWebServer::CaFile();
  EXPECT_TRUE(trusted.Get(tls.Url("/text"), body, error, cancel)) << error;
}

TEST_F(WebAccess, EveryRequestAsksTheServerAfreshWithTheProgramsAgent) {
  LocalWebServer server;
  server.Serve("/v", "1");
  Html(app()).ReadUrl(server.Url("/v?SN=abc"));
  // Exactly one request must have arrived, and the first element is read next, so the test stops
  // here otherwise.
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string head = server.Requests()[0];
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /v?SN=abc HTTP/1.1");
  // The leading line break makes the match start at the beginning of a header line. The end is
  // left open, so the value may go on after the text searched for.
  EXPECT_NE(head.find("\r\nCache-Control: no-cache"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nUser-Agent: Lyravox/7.0"), std::string::npos) << head;
}

// The cap is inclusive: a body of exactly kTextBytes arrives whole, and one byte more gives an
// empty string, not a shortened text. The cap belongs to the call, so the same oversized page is
// read in full once kFileBytes is passed.
TEST_F(WebAccess, BodiesAboveTheirCapFail) {
  LocalWebServer server;
  server.Serve("/big", std::string(platform::HttpFetch::kTextBytes + 1, 'b'));
  server.Serve("/edge", std::string(platform::HttpFetch::kTextBytes, 'e'));
  EXPECT_EQ(Html(app()).ReadUrl(server.Url("/big")), "");
  EXPECT_EQ(Html(app()).ReadUrl(server.Url("/edge")).size(), platform::HttpFetch::kTextBytes);
  EXPECT_EQ(Html(app()).ReadUrl(server.Url("/big"), platform::HttpFetch::kFileBytes).size(),
            platform::HttpFetch::kTextBytes + 1);
}

TEST_F(WebAccess, DuringAStallTheTimersRunAndEscGivesUp) {
  LocalWebServer server;
  server.Serve("/stall", Reply::WithFault(Fault::Stall, std::string(30000, 's')));
  // The key event needs a window to go to. It is declared before the timer, so the reference the
  // timer's function holds stays valid.
  QWidget window;
  window.show();
  int fired = 0;
  QTimer timer;
  // A window timer of the program keeps its pace; after some of its beats the user gives up.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // The test for exactly 20 posts a single Esc even though the timer goes on firing. Posting
    // queues the key, so it is delivered only if the waiting fetch keeps processing events.
    if (++fired == 20) QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  timer.start(1);
  EXPECT_EQ(Html(app()).ReadUrl(server.Url("/stall")), "");
  // A wait that blocked the event loop would never reach the twentieth beat and so would never see
  // the Esc.
  EXPECT_GE(fired, 20);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// Each segment is encoded as one unit, so the slash in "../x" becomes %2F and adds no further path
// level. A blank becomes %20 and a plus %2B; only letters, digits and ~ - . _ pass unchanged here.
// Other text is encoded byte by byte from its UTF-8 form. A base that is empty or no address gives
// an empty result.
TEST_F(WebAccess, AddressesEncodeEverySegmentAndQueryValue) {
  struct Case {
    std::string base;
    std::vector<std::string> segments;
    // A list of pairs keeps the parameters in the order given.
    std::vector<std::pair<std::string, std::string>> query;
    std::string address;
  };
  const Case cases[] = {
      {"https://shop.test", {"admin", "temp", "catalogue.csv"}, {}, "https://shop.test/admin/temp/catalogue.csv"},
      {"https://shop.test/base/", {"preview", "../x"}, {}, "https://shop.test/base/preview/..%2Fx"},
      {"https://shop.test", {"rcs002.php"}, {{"t", "LH"}, {"u", "x/y&i=99"}},
       "https://shop.test/rcs002.php?t=LH&u=x%2Fy%26i%3D99"},
      {"https://shop.test", {"q"}, {{"q", "a b+c#d!'()*~-._"}}, "https://shop.test/q?q=a%20b%2Bc%23d%21%27%28%29%2A~-._"},
      {"https://shop.test", {"\xC3\xA9t\xC3\xA9"}, {}, "https://shop.test/%C3%A9t%C3%A9"},
      {"", {"x"}, {}, ""},
      {"not an address", {"x"}, {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WebAddress(c.base, c.segments, c.query), c.address) << c.base;
}

// The number in the box tells two failures apart. With 0 the address was handed to the desktop,
// which did not open it; with 2 the target was no web address and the desktop was handed nothing.
TEST_F(WebAccess, OpenInBrowserHandsOnlyWebAddressesToTheDesktop) {
  struct Case {
    const char* target;
    bool desktopOpens;
    const char* page;  // what the desktop was handed; "" for nothing
    const char* box;   // the box's second line; "" for none
  };
  const Case cases[] = {
      {"https://shop.test/buy?i=1", true, "https://shop.test/buy?i=1", ""},
      {"https://shop.test/", false, "https://shop.test/", "Error!: 0."},
      {"/no/such/file.html", true, "", "Error!: 2."},
      {"file:///etc/passwd", true, "", "Error!: 2."},
      {"javascript:alert(1)", true, "", "Error!: 2."},
  };
  InstallProgramFolders();
  for (const Case& c : cases) {
    // The list of pages grows over the whole loop, so only a longer list means that this case
    // handed one over.
    const size_t pagesBefore = fileManager().pages().size();
    dialogs().clearShown();
    fileManager().SetPagesOpen(c.desktopOpens);
    app().utility().OpenInBrowser(c.target);
    const auto& pages = fileManager().pages();
    EXPECT_EQ(pages.size() > pagesBefore ? pages.back() : std::string(), c.page) << c.target;
    // The first character of an empty string is its terminator, so this is false for the cases
    // that expect no box.
    if (*c.box) {
      ASSERT_EQ(dialogs().shown().size(), 1u) << c.target;
      EXPECT_EQ(dialogs().shown()[0].title, "Error!");
      EXPECT_EQ(dialogs().shown()[0].icon, platform::MsgIcon::Critical);
      EXPECT_EQ(dialogs().shown()[0].text, std::string("Impossible to open web page.\r\n") + c.box) << c.target;
    } else {
      EXPECT_TRUE(dialogs().shown().empty()) << c.target;
    }
  }
}

}  // namespace
