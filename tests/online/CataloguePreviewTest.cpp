// The catalogue's preview of the selected song, its buy link and the buy button's blink, over
// a LocalWebServer standing in for the shop's preview server and the maker's services.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <filesystem>

#include "CataloguePanelFixture.h"
#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "online/OnlineSettings.h"
#include "online/catalogue/CataloguePreview.h"
#include "online/windows/ctrCatalogue.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"
#include "support/AudioFiles.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Reply = LocalWebServer::Reply;

// A playable MP3 of some 70,000 bytes, made once.
const std::string& Mp3Body() {
  // Built on the first call and kept for the run. An encoder failure gives an empty string, which
  // SetUp turns into a skip.
  static const std::string body = [] {
    TempFolder folder;
    // The sign flips every 50 frames: n = 0 to 49 gives -0.3 and n = 50 to 99 gives +0.3, a square
    // wave of 441 Hz lasting three seconds.
    WriteWav(folder.file("p.wav"), 44100 * 3, 44100, 2,
             [](int64_t n, int) { return float(0.3 * ((n / 50) % 2 ? 1 : -1)); }, true);
    if (!EncodeMp3(folder.file("p.wav"), folder.file("p.mp3"))) return std::string();
    return ReadFileBytes(folder.file("p.mp3"));
  }();
  return body;
}

// Pads a 16-byte header with 'v' up to size, so size must be at least 16; a smaller one wraps the
// unsigned subtraction. The explicit length 16 is needed because the header holds zero bytes, at
// which a plain C string would end.
std::string AsfBody(size_t size) {
  std::string body("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
  return body + std::string(size - body.size(), 'v');
}

class CataloguePreview : public CataloguePanelFixture {
 protected:
  void SetUp() override {
    // LameAvailable is asked first, so without the encoder Mp3Body is not built at all. Skipping
    // in SetUp also keeps the test body from running.
    if (!LameAvailable() || Mp3Body().empty()) GTEST_SKIP() << "lame is needed to make the preview MP3";
    WriteCatalogue({Song(12, "Only song", 7, "Artist")});
    // One server plays both parts: previews are asked under /shop and the buy link starts at the
    // root, so a request line shows which address was used.
    UseOnlineIni("services=" + server.Url("") + "\npreview=" + server.Url("/shop") + "\ns=KEY\n");
  }
  // The one catalogue row with this FORMAT, selected.
  void SelectWithFormat(const std::string& format, const std::string& urlSong = "x/y") {
    // Rewrites the catalogue file with this one song, then runs the filter's removal before
    // selecting. The index is taken last because it must belong to the model as it stands after
    // that click.
    CatalogueSong song = Song(12, "Only song", 7, "Artist");
    song.FORMAT = format;
    song.urlSong = urlSong;
    WriteCatalogue({song});
    P().CmdFiltRemove_Click();
    P().GridCat->setCurrentIndex(P().GridCat->model()->index(0, 1));
  }
  bool Exists(const char* name) { return fs::exists(app().InProgramFolder(name)); }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& d : dialogs().shown()) texts.push_back(d.text);
    return texts;
  }
  bool DeckPlaying() {
    return app().audioComponent().State(app().audioState().ActiveDeck) == audio::AudioPlayerState::Playing;
  }
  LocalWebServer server;
};

TEST_F(CataloguePreview, TheChoiceTakesAKaraokeVideoFirstThenAKaraokeInstrumentalOrCoverMp3) {
  // X3 has its own body while every other path gets the MP3. The X3 row below expects an .avi
  // file, so it relies on the specific path winning over "*".
  server.Serve("*", Mp3Body());
  server.Serve("/shop/preview/X3", AsfBody(60000));
  struct Case {
    const char* format;
    bool video;
    const char* request;  // "" for none
    const char* file;     // "" for none
    std::vector<std::string> boxes;
  };
  const std::string noVideo = "Video preview is not available. This song will be play in MP3 format without lyrics";
  // FORMAT holds entries parted by the section sign, each with a code, a file type and a kind. Row
  // one passes over the instrumental X1 for the karaoke X2; row two matches in lower case; row
  // three wants video, finds a cover MP3 alone, and so gives the message as well as the MP3. X5 is
  // accepted without its later fields, X6 lacks a kind, X7 is an OGG, and ".." is refused as a
  // code before anything is requested.
  const Case cases[] = {
      {"X1,MP3,INS,a,b\xC2\xA7X2,MP3,KAR,a,b", false, "/shop/preview/X2", "previewfile.mp3", {}},
      {"X3,wmv,kar,a,b", true, "/shop/preview/X3", "previewfile.avi", {}},
      {"X4,MP3,COV,a,b", true, "/shop/preview/X4", "previewfile.mp3", {noVideo}},
      {"X5,MP3,KAR\xC2\xA7X6,MP3", false, "/shop/preview/X5", "previewfile.mp3", {}},
      {"X6,MP3\xC2\xA7X7,OGG,KAR", false, "", "", {"Preview not available at the moment"}},
      {"", false, "", "", {"Preview not available at the moment"}},
      {"..,MP3,KAR", false, "", "", {"Preview not available at the moment"}},
  };
  for (const Case& c : cases) {
    SelectWithFormat(c.format);
    P().PreviewVideo = c.video;
    // The server's request list grows over all the cases. Without this count, a case that asks
    // nothing would be judged by the previous case's request.
    const size_t before = server.RequestLines().size();
    dialogs().clearShown();
    // An unusable FORMAT stops nothing and deletes nothing: each row starts without a file.
    for (const char* name : {"previewfile.mp3", "previewfile.avi"}) fs::remove(app().InProgramFolder(name));
    P().cmdPreview();
    const auto lines = server.RequestLines();
    EXPECT_EQ(lines.size() > before ? lines.back() : std::string(),
              *c.request ? std::string("GET ") + c.request + " HTTP/1.1" : std::string())
        << c.format;
    EXPECT_EQ(Texts(), c.boxes) << c.format;
    // At most one of the two names may exist. An empty c.file matches neither, so both must then
    // be missing.
    for (const char* name : {"previewfile.mp3", "previewfile.avi"})
      EXPECT_EQ(Exists(name), std::string(c.file) == name) << c.format << " " << name;
  }
}

TEST_F(CataloguePreview, OnlyAWholeFileOfItsFormatIsWrittenAndPlayed) {
  // The last case expects a playing deck, so Autostart is set before any preview is asked.
  S().Autostart = 1;
  SelectWithFormat("X1,MP3,KAR");
  P().PreviewVideo = false;
  struct Case {
    const char* name;
    Reply reply;
    const char* box;  // "" for none: written and played
  };
  const std::string html = "<html>" + std::string(60000, 'h') + "</html>";
  // Each row breaks one condition: the size (50,000 bytes is still too few), the status, a
  // complete transfer, or the content. The HTML is 60,013 bytes, so it passes the size limit and
  // fails on content, with a different message. The good MP3 must stay last, because it leaves a
  // file and a playing deck that the failing rows assert are absent.
  const Case cases[] = {
      {"50,000 bytes", Reply::Status(200, Mp3Body().substr(0, 50000)), "Check internet connection"},
      {"an error page", Reply::Status(404, Mp3Body()), "Check internet connection"},
      {"dropped half-way", Reply::WithFault(LocalWebServer::Fault::DropHalfway, Mp3Body()), "Check internet connection"},
      {"60,000 bytes of HTML", Reply::Status(200, html), "Preview not available at the moment"},
      {"an MP3 of 50,001 bytes or more", Reply::Status(200, Mp3Body()), ""},
  };
  for (const Case& c : cases) {
    server.Serve("/shop/preview/X1", c.reply);
    dialogs().clearShown();
    // Puts the panel back first, so that IS_HIDDEN afterwards tells of this preview and not of an
    // earlier one.
    P().Control_restore();
    P().cmdPreview();
    if (*c.box) {
      EXPECT_EQ(Texts(), std::vector<std::string>{c.box}) << c.name;
      EXPECT_FALSE(Exists("previewfile.mp3")) << c.name;
      EXPECT_FALSE(DeckPlaying()) << c.name;
      continue;
    }
    EXPECT_TRUE(Texts().empty()) << c.name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both bodies, some 70,000 bytes
    // each.
    EXPECT_TRUE(ReadFileBytes(app().InProgramFolder("previewfile.mp3")) == Mp3Body()) << "the body's bytes, whole";
    EXPECT_TRUE(DeckPlaying());
    EXPECT_TRUE(P().IS_HIDDEN()) << "the grid collapses for the preview";
  }
  // With the lock down the grid stays.
  P().Control_restore();
  P().LockScroll->setChecked(true);
  P().cmdPreview();
  EXPECT_FALSE(P().IS_HIDDEN());
}

TEST_F(CataloguePreview, TheCodeIsOneSegmentAndTheBuyLinksValuesAreEncoded) {
  server.Serve("*", Mp3Body());
  // Both values hold separators. The slash in the code must become %2F, or the path would gain a
  // segment; the "&i=99" in urlSong must be encoded, or the link would carry a second i.
  SelectWithFormat("../x,MP3,KAR", "x/y&i=99");
  P().PreviewVideo = false;
  P().cmdPreview();
  ASSERT_FALSE(server.RequestLines().empty());
  EXPECT_EQ(server.RequestLines().back(), "GET /shop/preview/..%2Fx HTTP/1.1");

  P().cmd_Download_Click();
  ASSERT_EQ(fileManager().pages().size(), 1u);
  // i and a are the song and artist numbers 12 and 7 given to Song, and s is the key from
  // online.ini.
  EXPECT_EQ(fileManager().pages()[0], server.Url("/rcs002.php?t=LH&s=KEY&i=12&a=7&u=x%2Fy%26i%3D99"));
  P().GridCat->setCurrentIndex(QModelIndex());
  P().cmd_Download_Click();
  EXPECT_EQ(fileManager().pages().size(), 1u) << "no row selected: nothing opened";
}

TEST_F(CataloguePreview, WithoutItsAddressNothingStopsAndTheUserIsTold) {
  // This replaces the whole file, so preview is missing altogether while services is present but
  // empty. Both count as not set, and the messages come in the order of the two calls.
  UseOnlineIni("services=\n");
  SelectWithFormat("X1,MP3,KAR");
  P().cmdPreview();
  P().cmd_Download_Click();
  EXPECT_EQ(Texts(), (std::vector<std::string>{NotSetMessage("preview"), NotSetMessage("services")}));
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(fileManager().pages().empty());
}

TEST_F(CataloguePreview, TheBuyButtonBlinksWhileThePreviewedSongPlaysAndIsSelected) {
  S().Autostart = 1;
  server.Serve("*", Mp3Body());
  SelectWithFormat("X1,MP3,KAR");
  P().PreviewVideo = false;
  P().cmdPreview();
  ASSERT_TRUE(DeckPlaying());
  // Draws the button into an image and reads a pixel near its top left corner, so the test judges
  // the painted colour and not a stored flag.
  const auto white = [&] { return P().cmd_Download->grab().toImage().pixelColor(2, 2) == QColor(Qt::white); };
  std::vector<bool> looks;
  // The first tick leaves the normal colour and the second turns the button white, hence false,
  // true, false, true. The loop ends on white.
  for (int tick = 0; tick < 4; ++tick) {
    P().TimerState_Tick();
    looks.push_back(white());
  }
  EXPECT_EQ(looks, (std::vector<bool>{false, true, false, true})) << "white and the normal colour in turn";
  P().GridCat->setCurrentIndex(QModelIndex());
  P().TimerState_Tick();
  EXPECT_FALSE(white()) << "another row (or none): the normal colour";
  P().GridCat->setCurrentIndex(P().GridCat->model()->index(0, 1));
  P().TimerState_Tick();
  // Two ticks are needed after selecting the row again: the first shows the normal colour, the
  // second white.
  P().TimerState_Tick();
  ASSERT_TRUE(white());
  app().midi().StopAll();
  P().TimerState_Tick();
  EXPECT_FALSE(white()) << "the deck stopped: the normal colour";
}

}  // namespace
