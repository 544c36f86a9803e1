// The catalogue refresh: what counts as a download, what catalogue.csv keeps, the progress the
// wait window shows, and what the table cSongs holds afterwards.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <filesystem>

#include "OnlineFixture.h"
#include "app/App.h"
#include "mainwindow/WaitingW.h"
#include "online/OnlineSettings.h"
#include "online/catalogue/CatalogueStore.h"
#include "platform/SqlDatabase.h"
#include "support/ShownPixels.h"

namespace {

using Reply = LocalWebServer::Reply;
const std::string kPath = "/admin/temp/catalogue.csv";

// One catalogue line of nine fields split by "|". The first is 100 + i and the fifth is i itself,
// so Line(3) starts with 103 and has 3 before its title. The commas belong to the last field.
std::string Line(int i) {
  return std::to_string(100 + i) + "|Artist " + std::to_string(i) + "|" + std::to_string(i % 7) +
         "|https://shop.test/a/" + std::to_string(i) + "|" + std::to_string(i) + "|Title " + std::to_string(i) +
         "|" + std::to_string(i % 5) + "|https://shop.test/s/" + std::to_string(i) + "|X" + std::to_string(i) +
         ",MP3,KAR\r\n";
}

// Good lines of exactly `size` bytes in all, the last one padded in its FORMAT field.
std::string CatalogueOfSize(size_t size) {
  std::string body;
  // Stops while more than 80 bytes are left. The last line needs 73 without padding, so the count
  // of F stays positive; a `size` under 73 would wrap the unsigned subtraction.
  for (int i = 1; body.size() + Line(i).size() + 80 < size; ++i) body += Line(i);
  std::string last = "9|Last|1|https://shop.test/a/9|99999|Last song|1|https://shop.test/s/9|";
  last += std::string(size - body.size() - last.size() - 2, 'F') + "\r\n";
  return body + last;
}

class CatalogueDownload : public OnlineFixture {
 protected:
  // Points the program at the local server, so it asks for kPath there.
  void SetUp() override { WriteOnlineIni("services=" + server.Url("") + "\n"); }

  CatalogueStore& Store() { return app().catalogue(); }
  std::string Csv() { return ReadFileBytes(Store().CsvPath()); }
  bool CsvExists() { return std::filesystem::exists(Store().CsvPath()); }
  // Every row of cSongs in table order, its columns joined by "|".
  std::vector<std::string> TableRows() {
    // Opens the file through its own connection, so the tests see what was really stored and not
    // the store's rows in memory. Mode Existing is used because a mere look should not create the
    // database.
    auto db = platform::SqlDatabase::Open(Store().DatabasePath(), platform::SqlDatabase::Mode::Existing, nullptr);
    // A missing database comes back as a line of text, so a comparison fails with a readable
    // reason.
    if (!db) return {"(no database)"};
    auto rows = db->Query("SELECT * FROM cSongs ORDER BY rowid");
    std::vector<std::string> lines;
    for (const auto& row : rows->Rows()) {
      std::string line;
      for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + platform::DbText(row[i]);
      lines.push_back(line);
    }
    return lines;
  }
  // Searches all boxes shown so far, so a test with several downloads must call clearShown between
  // them.
  bool Refused() {
    for (const auto& shown : dialogs().shown())
      if (shown.title == "Error!" && shown.text == "Check internet connection" && shown.icon == platform::MsgIcon::Warning)
        return true;
    return false;
  }

  LocalWebServer server;
};

// Size alone does not decide. The error page has 20,000 bytes and the broken answer delivers about
// as many of its 40,000, yet both are refused, for their status and for being incomplete.
TEST_F(CatalogueDownload, OnlyAWholeAnswerAboveTenThousandBytesReplacesTheFile) {
  struct Case {
    const char* name;
    Reply reply;
    bool written;
  };
  const Case cases[] = {
      {"10,000 bytes", Reply::Status(200, CatalogueOfSize(10000)), false},
      {"10,001 bytes", Reply::Status(200, CatalogueOfSize(10001)), true},
      {"an error page of 20,000 bytes", Reply::Status(404, CatalogueOfSize(20000)), false},
      {"half of 40,000 bytes", Reply::WithFault(LocalWebServer::Fault::DropHalfway, CatalogueOfSize(40000)), false},
      {"an empty answer", Reply::Status(200, ""), false},
  };
  for (const Case& c : cases) {
    // Written anew for each case, since an accepted download replaces it.
    WriteFileBytes(Store().CsvPath(), "the old catalogue\r\n");
    dialogs().clearShown();
    server.Serve(kPath, c.reply);
    const auto result = Store().DownloadCatalogueFile();
    EXPECT_EQ(result == CatalogueStore::Downloaded::Written, c.written) << c.name;
    EXPECT_EQ(Refused(), !c.written) << c.name;
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of bytes.
    if (c.written) EXPECT_TRUE(Csv() == c.reply.body) << c.name;
    else EXPECT_EQ(Csv(), "the old catalogue\r\n") << c.name;
  }
}

// Only CR LF counts as a line end. A body ending in a bare LF still gets CR LF added, which leaves
// LF CR LF at the end of the file.
TEST_F(CatalogueDownload, TheFileHoldsTheBodysBytesWithALineEndOnlyWhereItHasNone) {
  const std::string ended = CatalogueOfSize(12000);
  const std::string unended = ended.substr(0, ended.size() - 2);
  const std::string withBareLf = unended + "\n";
  struct Case {
    const char* name;
    std::string body, file;
  };
  const Case cases[] = {
      {"ending in CR LF", ended, ended},
      {"ending in letters", unended, unended + "\r\n"},
      {"ending in a bare LF", withBareLf, withBareLf + "\r\n"},
  };
  for (const Case& c : cases) {
    server.Serve(kPath, c.body);
    Store().DownloadCatalogueFile();
    EXPECT_TRUE(Csv() == c.file) << c.name;
  }
}

TEST_F(CatalogueDownload, TheTitleClimbsWithTheBytesReceived) {
  InstallProgramFolders();
  server.Serve(kPath, Reply::Paced(CatalogueOfSize(480000), 16000, 2));
  std::vector<std::string> titles;
  std::vector<QImage> shown;  // the window as the screen had it when each title came
  // Runs from the timer during the download and keeps a title only when it differs from the one
  // before, so the two lists stay in step, one picture for each change.
  const auto note = [&] {
    if (!app().WaitingWLoaded()) return;
    const std::string title = app().waitingW().TITLE->text().toStdString();
    if (!titles.empty() && titles.back() == title) return;
    titles.push_back(title);
    shown.push_back(ShownPixels(app().waitingW()));
  };
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, note);
  // With interval 0 Qt fires whenever its event loop has nothing else to do, so titles are seen
  // only if the download keeps that loop running.
  watch.start(0);
  Store().DownloadCatalogueFile();
  // Catches a title set after the timer's last turn.
  note();
  ASSERT_GE(titles.size(), 3u) << "0 %, at least one step and the last";
  EXPECT_EQ(titles.front(), "Download online catalogue 0 %");
  // The download alone takes the title to 3 %; a whole refresh, as tested below, ends at 100 %.
  EXPECT_EQ(titles.back(), "Download online catalogue 3 %");
  for (size_t i = 1; i < titles.size(); ++i) {
    // stoi stops at the blank before the percent sign, so "3 %" gives 3.
    const auto percent = [](const std::string& t) { return std::stoi(t.substr(std::string("Download online catalogue ").size())); };
    EXPECT_LE(percent(titles[i - 1]), percent(titles[i])) << titles[i];
  }
  EXPECT_EQ(app().waitingW().SUBTITLE->text().toStdString(),
            "Opening Database in progress. Wait until the end of the operation.");
  EXPECT_EQ(Store().ByteTotal(), 480000);
  // The titles were painted while the download went on, not only at its end.
  ASSERT_FALSE(shown[1].isNull()) << titles[1];
  EXPECT_NE(shown[1], shown.back()) << titles[1] << " and " << titles.back();
}

TEST_F(CatalogueDownload, WithNoServicesAddressNothingIsAskedAndTheUserIsTold) {
  // Overwrites the address that SetUp wrote.
  WriteOnlineIni("services=\n");
  EXPECT_FALSE(Store().Leggi_catalogo());
  EXPECT_TRUE(server.Requests().empty());
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].text, NotSetMessage("services"));
  EXPECT_NE(dialogs().shown()[0].text.find("online.ini"), std::string::npos);
}

TEST_F(CatalogueDownload, ARefreshPutsTheGoodLinesIntoTheTableInFileOrder) {
  const std::string longUrl(300, 'u');
  // Of the nine lines with text, five are good. Dropped are those with eight or ten fields, the id
  // 4294967296, which is one more than 32 bits hold, and the id that is no number. The 10,000 CRs
  // lift the body over the size limit without adding a row.
  const std::string body = Line(3) + Line(1) +
                           "7|Ann \xC3\x89lise|2|https://shop.test/a/7|70|Caf\xC3\xA9 \xC3\xA0 l'aube|3|" + longUrl +
                           "|X70,MP3,KAR\r\n"
                           "8|'); DROP TABLE cSongs;--|1|a|80|t|1|u|f\r\n"
                           "9|eight fields|1|a|90|t|1|u\r\n"
                           "10|ten fields|1|a|100|t|1|u|f|extra\r\n"
                           "4294967296|too big|1|a|110|t|1|u|f\r\n"
                           "x|not a number|1|a|120|t|1|u|f\r\n" +
                           Line(2) + std::string(10000, '\r') + "\n";
  server.Serve(kPath, body);
  const std::vector<std::string> expected = {
      "103|Artist 3|3|https://shop.test/a/3|3|Title 3|3|https://shop.test/s/3|X3,MP3,KAR",
      "101|Artist 1|1|https://shop.test/a/1|1|Title 1|1|https://shop.test/s/1|X1,MP3,KAR",
      "7|Ann \xC3\x89lise|2|https://shop.test/a/7|70|Caf\xC3\xA9 \xC3\xA0 l'aube|3|" + longUrl.substr(0, 255) +
          "|X70,MP3,KAR",
      "8|'); DROP TABLE cSongs;--|1|a|80|t|1|u|f",
      "102|Artist 2|2|https://shop.test/a/2|2|Title 2|2|https://shop.test/s/2|X2,MP3,KAR",
  };
  // The second round shows that a refresh replaces the rows; if it appended, there would be ten.
  for (int refresh = 1; refresh <= 2; ++refresh) {
    ASSERT_TRUE(Store().Leggi_catalogo()) << refresh;
    EXPECT_EQ(TableRows(), expected) << "refresh " << refresh;
  }
  ASSERT_EQ(Store().Rows().size(), 5u);
  EXPECT_EQ(Store().Rows()[2].titleSong, "Caf\xC3\xA9 \xC3\xA0 l'aube");
  EXPECT_EQ(Store().Rows()[2].urlSong, longUrl) << "the rows keep what the file holds; only the table cuts";
  EXPECT_TRUE(std::filesystem::exists(app().InProgramFolder("catalog.mdbtmp")));
  EXPECT_TRUE(dialogs().shown().empty());
  EXPECT_EQ(app().waitingW().TITLE->text().toStdString(), "Download online catalogue 100 %");
}

TEST_F(CatalogueDownload, AFailureWhileWritingKeepsTheOldRowsAndSaysSo) {
  server.Serve(kPath, CatalogueOfSize(20000));
  ASSERT_TRUE(Store().Leggi_catalogo());
  const std::vector<std::string> before = TableRows();
  {
    // The database refuses the third new row.
    auto db = platform::SqlDatabase::Open(Store().DatabasePath(), platform::SqlDatabase::Mode::Existing, nullptr);
    // idSong is a line's fifth field, i itself, so 1003 is the third line built below, whose first
    // field is 1103. The trigger stays in the database file after this connection closes at the
    // end of the block.
    ASSERT_TRUE(db->Execute("CREATE TRIGGER refuse BEFORE INSERT ON cSongs WHEN NEW.idSong = 1003 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  std::string next;
  for (int i = 1001; i <= 1200; ++i) next += Line(i);
  server.Serve(kPath, next);
  EXPECT_FALSE(Store().Leggi_catalogo());
  // The old rows must survive whole, without the two new ones that went in before the refusal.
  EXPECT_EQ(TableRows(), before);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, "Error!");
  EXPECT_EQ(dialogs().shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_FALSE(app().WaitingWLoaded()) << "the wait window goes before the box";
}

TEST_F(CatalogueDownload, AShortDownloadRebuildsFromTheOldFileOrEndsWithoutOne) {
  server.Serve(kPath, Reply::Status(404, "gone"));
  EXPECT_FALSE(Store().Leggi_catalogo()) << "no earlier file: the refresh ends after the box";
  EXPECT_TRUE(Refused());
  EXPECT_FALSE(CsvExists());
  EXPECT_FALSE(std::filesystem::exists(Store().DatabasePath()));

  dialogs().clearShown();
  // One line is enough here, because the size limit applies to what is downloaded and not to the
  // file already on disk.
  WriteFileBytes(Store().CsvPath(), Line(5));
  // The refresh succeeds from the old file although the user was also told that the download
  // failed.
  EXPECT_TRUE(Store().Leggi_catalogo());
  EXPECT_TRUE(Refused());
  EXPECT_EQ(TableRows(), std::vector<std::string>{"105|Artist 5|5|https://shop.test/a/5|5|Title 5|0|https://shop.test/s/5|X5,MP3,KAR"});
  EXPECT_EQ(Csv(), Line(5));
}

}  // namespace
