// What the screen shows of the lyrics while a demo song plays, read from the window's own
// pixels (the backing store the screen is drawn from), not from the lyric picture: every
// display tick's drawing is on screen when the tick returns, in each renderer, for a MIDI
// karaoke song and for an MP3 with timed lyrics; and once the song stops, nothing of its
// lyrics stays around the idle logo.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <functional>
#include <string>

#include "WindowSong.h"
#include "support/EventLoop.h"
#include "video/VideoFixture.h"
#include "app/App.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

namespace {

struct Renderer {
  uint8_t mode;
  const char* name;
};
constexpr Renderer kRenderers[] = {{0, "classic"}, {1, "modern"}, {2, "reading pages"}, {3, "lectern"}, {6, "compact"}};

class LyricColouring : public WindowSong {
 public:
  // As the user opens a file from the window.
  void Load(const std::string& path) {
    dialogs().AnswerOpenFile(path);
    W().CmdLOADFILE_Click();
    ClearSent();
  }

  // As a later start of the program hands a file over.
  void HandOff(const std::string& path) { app().receiveMessage().ReadHandOff(path); }


 protected:
  void SetUp() override {
    S().SysExSleep = 5;
    S().BallBnc = false;
    S().KaraokeFont = "DejaVu Sans";
    W().setWindowState(Qt::WindowNoState);
    W().show();
    W().resize(1024, 600);
    W().Form_Resize();
    // The first paint fills the backing store the screen is drawn from.
    ASSERT_TRUE(ProcessEventsUntil([this] { return Screen().size() == W().size(); }));
  }

  std::string Demo(const std::string& name) { return home() + "/demosongs/" + name; }

  // The window as the screen shows it: what the last paints left in its backing store.
  // (QWidget::grab would paint the window afresh and show what the screen does not.)
  QImage Screen() {
    QBackingStore* store = W().backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
    return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
  }

  // Where the lyric picture can be seen: the window less the controls that stand on it.
  QRegion Uncovered() {
    QRegion open(W().rect());
    for (QObject* child : W().children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget || widget == W().LyricAreaView || !widget->isVisible()) continue;
      open -= widget->geometry();
    }
    return open;
  }

  // Pixels where the lyric picture holds text but the screen shows something else, and the
  // pixels of the sung colour the screen shows.
  struct Seen {
    int stale = 0;
    int sung = 0;
  };
  Seen Look() {
    const QImage screen = Screen();
    EXPECT_EQ(screen.size(), W().size()) << "the window's backing store";
    const QImage& picture = app().karEngine().Canvas().Image();
    const QRgb sungColour = qRgb(S().ColoreKaraoke[0] & 0xFF, (S().ColoreKaraoke[0] >> 8) & 0xFF,
                                 (S().ColoreKaraoke[0] >> 16) & 0xFF);
    Seen seen;
    for (const QRect& rect : Uncovered()) {
      for (int y = rect.top(); y <= rect.bottom() && y < screen.height() && y < picture.height(); ++y) {
        const auto* shown = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const auto* drawn = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = rect.left(); x <= rect.right() && x < screen.width() && x < picture.width(); ++x) {
          if (qAlpha(drawn[x]) == 255 && (drawn[x] & 0xFFFFFF) != (shown[x] & 0xFFFFFF)) ++seen.stale;
          if ((shown[x] & 0xFFFFFF) == (sungColour & 0xFFFFFF)) ++seen.sung;
        }
      }
    }
    return seen;
  }

  // After each tick the screen shows the picture wherever it holds text, and the sung
  // colour exactly while the model holds a sung part.
  void ExpectOnScreen(const std::string& where) {
    const Seen seen = Look();
    const LyricModel& m = app().lyricModel();
    EXPECT_EQ(seen.stale, 0) << where << ": pixels of the picture not on screen";
    const bool sung = !m.RowText[size_t(m.RowOf(m.CurrentLine))][kRowSung].empty();
    if (sung) {
      EXPECT_GT(seen.sung, 0) << where << ": the sung part is not coloured on screen";
    }
  }

  LyricModel& Lyrics() { return app().lyricModel(); }

  // The demo KAR in the classic mode, four seconds in and coloured on screen.
  void SingFirstSyllables() {
    S().ModalitaKaraoke = 0;
    Load(Demo("Frere Jacques.kar"));
    W().vbkPLAY_Click();
    StartTimer(10);
    for (int step = 0; step < 10; ++step) {
      Tick(40);
      W().TimerLed_Tick();
    }
    ASSERT_GT(Look().sung, 0);
  }

  int TextPixels() {
    const QImage& picture = app().karEngine().Canvas().Image();
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(line[x]) != 0;
    }
    return drawn;
  }
};

TEST_F(LyricColouring, AKaraokeSongColoursOnScreenAtEveryTickInEachRenderer) {
  for (const Renderer& r : kRenderers) {
    SCOPED_TRACE(r.name);
    S().ModalitaKaraoke = r.mode;
    Load(Demo("Frere Jacques.kar"));
    W().vbkPLAY_Click();
    StartTimer(10);
    ASSERT_TRUE(W().ImageLogo->isHidden());
    int coloured = 0;
    int32_t lastLine = 0;
    // 400 ms steps through the whole song: lines change and are coloured to the end.
    const MidiEventList& list = M().eventList();
    const double end = list.Time[size_t(list.Count)];
    ASSERT_GT(end, 10000);
    while (app().songClock().Clock.load() < end) {
      Tick(40);
      W().TimerLed_Tick();
      const std::string where = std::to_string(app().songClock().Clock.load()) + " ms, line " +
                                std::to_string(Lyrics().CurrentLine) + " sung \"" + Lyrics().SungPart + "\"";
      ExpectOnScreen(where);
      if (!Lyrics().SungPart.empty()) ++coloured;
      lastLine = std::max(lastLine, Lyrics().CurrentLine);
      if (HasFailure()) return;
    }
    EXPECT_GT(lastLine, 5) << "the song's later lines were reached";
    EXPECT_GT(coloured, 10);
    M().StopAll();
  }
}

TEST_F(LyricColouring, AnMp3WithTimedLyricsColoursOnScreenInEachRenderer) {
  for (const Renderer& r : kRenderers) {
    SCOPED_TRACE(r.name);
    S().ModalitaKaraoke = r.mode;
    Load(Demo("Mary Had a Little Lamb (audio).mp3"));
    W().vbkPLAY_Click();
    ASSERT_TRUE(Lyrics().AudioLyricsPresent);
    const audio::AudioPlayerNumber deck = app().audioState().ActiveDeck;
    const int32_t length = app().audioComponent().Length(deck);
    ASSERT_GT(length, 10000);
    ASSERT_TRUE(W().ImageLogo->isHidden());
    int coloured = 0;
    for (int32_t ms = 0; ms < length; ms += 700) {
      app().audioComponent().Seek(deck, ms);
      W().TimerLed_Tick();
      ExpectOnScreen(std::to_string(ms) + " ms, line " + std::to_string(Lyrics().AudioLyricPosition));
      if (!Lyrics().RowText[size_t(Lyrics().RowOf(Lyrics().AudioLyricPosition))][kRowSung].empty()) ++coloured;
      if (HasFailure()) return;
    }
    EXPECT_GT(coloured, 5);
    M().StopAll();
  }
}

// The idle logo alone, whichever way the song stops: nothing of its lyrics stays on screen.
TEST_F(LyricColouring, AfterTheSongStopsTheIdleScreenShowsNoLyrics) {
  struct Case {
    const char* how;
    std::function<void(Mainw&, App&)> stop;
  };
  const Case cases[] = {
      {"the stop button", [](Mainw& w, App&) { w.vbkSTOP_Click(); }},
      {"the end of the last song", [](Mainw& w, App& app) {
         app.playState().SongEnded.Set();
         w.TimerKey_Tick();
       }},
  };
  QCoreApplication::processEvents();
  const QImage idle = Screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SingFirstSyllables();
    c.stop(W(), app());
    W().TimerLed_Tick();
    QCoreApplication::processEvents();
    ASSERT_FALSE(W().ImageLogo->isHidden());
    const QImage after = Screen();
    int changed = 0;
    for (const QRect& rect : Uncovered())
      for (int y = rect.top(); y <= rect.bottom() && y < after.height(); ++y)
        for (int x = rect.left(); x <= rect.right() && x < after.width(); ++x)
          changed += idle.pixel(x, y) != after.pixel(x, y);
    EXPECT_EQ(changed, 0) << "pixels of the song's lyrics stay around the logo";
    EXPECT_EQ(TextPixels(), 0) << "the lyric picture under the logo still holds the song's lines";
  }
}

// A video lies under the lyric area: it starts on a clear one, with its own type on the
// badge, whether it is opened from the window or handed over by a later start.
TEST_F(LyricColouring, AVideoAfterAKaraokeSongShowsNoneOfItsLyricsAndItsOwnType) {
  SKIP_WITHOUT_FFMPEG();
  const std::string video = songs.file("clip.mp4");
  ASSERT_TRUE(MakeVideo(video, 2.0, VideoFormats().front().codecs));
  struct Case {
    const char* way;
    std::function<void(LyricColouring&, const std::string&)> open;
  };
  const Case cases[] = {
      {"the open-file dialog", [](LyricColouring& t, const std::string& path) { t.Load(path); }},
      {"a hand-off", [](LyricColouring& t, const std::string& path) { t.HandOff(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    SingFirstSyllables();
    ASSERT_EQ(W().LabelType[0]->text().toStdString(), "KAR");
    c.open(*this, video);
    ASSERT_EQ(app().playlist().CurrentSong.kind, 3);
    W().TimerLed_Tick();
    EXPECT_EQ(TextPixels(), 0) << "the last song's lyrics stand on the video";
    EXPECT_EQ(W().LabelType[0]->text().toStdString(), "MP4");
    c.open(*this, Demo("Frere Jacques.kar"));
    EXPECT_EQ(W().LabelType[0]->text().toStdString(), "KAR");
  }
}

}  // namespace
