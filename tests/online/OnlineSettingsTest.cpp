// online.ini: made when missing and kept private, read as the services' only source of
// addresses, and the identity values kept out of every log, message and other file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLoggingCategory>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "OnlineFixture.h"
#include "app/App.h"
#include "mainwindow/Mainw.h"
#include "online/Html.h"
#include "online/OnlineSettings.h"
#include "online/catalogue/CatalogueStore.h"

namespace {

class OnlineIni : public OnlineFixture {};

TEST_F(OnlineIni, APreparedProgramFolderGetsAPrivateFileWithEveryAddressEmpty) {
  const std::string path = app().InProgramFolder("online.ini");
  ASSERT_FALSE(std::filesystem::exists(path)) << "an App alone writes nothing into its folder";
  InstallProgramFolders();
  Restart();
  // The word struct is needed here because stat is also the name of a function.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode; 0600 lets the owner read and write and gives
  // others nothing.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const OnlineSettings& s = app().onlineSettings();
  for (const std::string* address : {&s.services, &s.preview, &s.webSearch, &s.welcome, &s.SN, &s.PA, &s.buyKey})
    EXPECT_EQ(*address, "");
  for (int i = 0; i < OnlineSettings::kShops; ++i) {
    // Captions count from 1 and the arrays from 0, so index 0 is "Song shop 1".
    EXPECT_EQ(s.shopCaptions[size_t(i)], "Song shop " + std::to_string(i + 1));
    EXPECT_EQ(s.shopAddresses[size_t(i)], "");
  }
  // What the program made reads back as it is, and an edited file is not made again.
  EXPECT_EQ(OnlineSettings::Parse(ReadFileBytes(path)).Format(), s.Format());
  // WriteOnlineIni also restarts, so the single line has been through a start when it is compared.
  WriteOnlineIni("services=https://svc.test\n");
  EXPECT_EQ(ReadFileBytes(path), "services=https://svc.test\n");
}

TEST_F(OnlineIni, ReadsKeysAndValuesAsWritten) {
  // Spaces around keys and values are dropped, and a line is split at its first equals sign, so PA
  // keeps "pa=with=equals". shop3 lands at index 2, and shop4, which is not named, keeps its
  // default caption. The last line has no equals sign and must not clear the services value read
  // earlier.
  const OnlineSettings s = OnlineSettings::Parse(
      "# comment\r\n; another\r\n  services = https://svc.test/base  \r\npreview=https://pre.test\n"
      "websearch=https://find.test\nwelcome=https://maker.test\nshop3.caption=Caf\xC3\xA9 & Co\n"
      "shop3.address=https://shop3.test/?aff=1\nSN=ABCDEFGH12345678\nPA=pa=with=equals\ns=key\n"
      "unknown=ignored\nno equals sign\nshop9.caption=none\nservices\n");
  EXPECT_EQ(s.services, "https://svc.test/base");
  EXPECT_EQ(s.preview, "https://pre.test");
  EXPECT_EQ(s.webSearch, "https://find.test");
  EXPECT_EQ(s.welcome, "https://maker.test");
  EXPECT_EQ(s.shopCaptions[2], "Caf\xC3\xA9 & Co");
  EXPECT_EQ(s.shopAddresses[2], "https://shop3.test/?aff=1");
  EXPECT_EQ(s.shopCaptions[3], "Song shop 4");
  EXPECT_EQ(s.SN, "ABCDEFGH12345678");
  EXPECT_EQ(s.PA, "pa=with=equals");
  EXPECT_EQ(s.buyKey, "key");
  // Each of the two bytes is invalid UTF-8 and becomes its own replacement character, EF BF BD.
  EXPECT_EQ(OnlineSettings::Parse("welcome=\xFF\xFE\n").welcome, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(OnlineIni, WithProxiesSetStartUpAndARefreshWithoutAddressesSendNothing) {
  LocalWebServer proxy;
  const std::string address = proxy.Url("");
  // Copied into strings because setenv may invalidate the pointers from getenv. A variable that
  // was unset and one that was empty are both kept as "", and both end up unset.
  const std::string saved[2] = {std::getenv("http_proxy") ? std::getenv("http_proxy") : "",
                                std::getenv("https_proxy") ? std::getenv("https_proxy") : ""};
  ::setenv("http_proxy", address.c_str(), 1);
  ::setenv("https_proxy", address.c_str(), 1);
  InstallProgramFolders();
  app().mainw();  // the start-up's steps
  app().catalogue().Leggi_catalogo();
  Restart();
  app().mainw();
  EXPECT_TRUE(proxy.Requests().empty());
  // An address that is set goes through the proxy of the environment.
  Html(app()).ReadUrl("https://catalogue.test/admin/temp/catalogue.csv");
  // The environment belongs to the whole process, so the old values are put back before later
  // tests run.
  for (int i = 0; i < 2; ++i) {
    const char* name = i ? "https_proxy" : "http_proxy";
    if (saved[i].empty()) ::unsetenv(name);
    else ::setenv(name, saved[i].c_str(), 1);
  }
  // An https address is tunnelled, so the proxy sees the host and port but no path. The single
  // line also shows that the earlier steps sent nothing.
  EXPECT_EQ(proxy.RequestLines(), std::vector<std::string>{"CONNECT catalogue.test:443 HTTP/1.1"});
}

// Log lines of the online category while it is switched on.
class CapturedLog {
 public:
  // current_ is set before the handler is installed, because Capture uses it from the first
  // message on. It is a static pointer, so one CapturedLog may exist at a time.
  CapturedLog() {
    QLoggingCategory::setFilterRules(QStringLiteral("lyravox.online.debug=true"));
    current_ = this;
    previous_ = qInstallMessageHandler(&Capture);
  }
  ~CapturedLog() {
    // The reverse order of the constructor: the handler goes first, then the pointer it uses.
    qInstallMessageHandler(previous_);
    current_ = nullptr;
    QLoggingCategory::setFilterRules(QString());
  }
  std::vector<std::string> lines() {
    // Returns a copy made under the lock, since messages may arrive from other threads.
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  // Qt takes a plain function as handler, so this is static and finds its object through current_.
  // Messages of every category land here and are not passed on to the previous handler.
  static void Capture(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard lock(current_->mutex_);
    current_->lines_.push_back(text.toStdString());
  }
  static inline CapturedLog* current_ = nullptr;
  QtMessageHandler previous_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(OnlineIni, IdentityValuesAppearInNoLogMessageOrOtherFile) {
  const std::string sn = "SN7x1Q2w3E4r5T6y";
  LocalWebServer server;
  server.Serve("/lxvers.php", "7000|");
  WriteOnlineIni("services=" + server.Url("") + "\nSN=" + sn + "\n");
  ASSERT_EQ(app().onlineSettings().SN, sn);
  std::vector<std::string> lines;
  {
    // Covers a fetch that succeeds, one of a path with no reply set, and a catalogue refresh. The
    // lines are copied out before the block ends and logging is switched back.
    CapturedLog log;
    EXPECT_EQ(Html(app()).ReadUrl(server.Url("/lxvers.php?SN=" + sn + "&PA=12345678")), "7000|");
    Html(app()).ReadUrl(server.Url("/missing?SN=" + sn));
    app().catalogue().Leggi_catalogo();
    lines = log.lines();
  }
  ASSERT_FALSE(lines.empty()) << "the category logs when switched on";
  // Without this check the loop would also pass if the log lines named no address at all.
  bool named = false;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(sn), std::string::npos) << line;
    named = named || line.find("/lxvers.php") != std::string::npos;
  }
  EXPECT_TRUE(named) << "a log line shows the path it fetched";
  // The number does travel in the request itself, so its absence from the log is not for want of
  // being used.
  EXPECT_EQ(server.RequestLines()[0], "GET /lxvers.php?SN=" + sn + "&PA=12345678 HTTP/1.1");
  for (const std::string& message : Messages()) EXPECT_EQ(message.find(sn), std::string::npos) << message;
  // Searches every regular file under the home folder, leaving out online.ini, the one place where
  // the number belongs.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
    if (!entry.is_regular_file() || entry.path().filename() == "online.ini") continue;
    EXPECT_EQ(ReadFileBytes(entry.path().string()).find(sn), std::string::npos) << entry.path();
  }
}

}  // namespace
