// What the screen shows of the lyrics while a demo song plays, read from the window's own
// pixels (the backing store the screen is drawn from), not from the lyric picture: every
// display tick's drawing is on screen when the tick returns, in each renderer, for a MIDI
// karaoke song and for an MP3 with timed lyrics; a cross-fade into the MP3 shows its lines from
// its start; and once the song stops, nothing of its lyrics stays around the idle logo, nor
// the strip over its companion video over the next song.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QTimer>
#include <algorithm>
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
#include "audio/CrossfadeState.h"
#include "audio/Mixing.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/SongRows.h"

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

  // A left click on the button, as the mouse gives it.
  static void Click(QPushButton* button) {
    const QPointF at = QRectF(button->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QCoreApplication::sendEvent(button, &event);
    }
  }

  // The display timer's period has passed: its tick runs, if the timer runs.
  void DisplayTimerFires() {
    if (W().TimerLed->isActive()) W().TimerLed_Tick();
  }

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

  // Pixels of the strip's lines (a copy of its picture, which stood at `at`) that the screen
  // shows where they stood, and that the lyric picture does not hold there itself.
  int StripLinesOnScreen(const QImage& lines, const QPoint& at) {
    const QImage screen = Screen();
    const QImage& lyrics = app().karEngine().Canvas().Image();
    int seen = 0;
    for (int y = 0; y < lines.height(); ++y) {
      for (int x = 0; x < lines.width(); ++x) {
        const QRgb drawn = lines.pixel(x, y);
        const QPoint p = at + QPoint(x, y);
        if (qAlpha(drawn) != 255 || !screen.rect().contains(p)) continue;
        if ((screen.pixel(p) & 0xFFFFFF) != (drawn & 0xFFFFFF)) continue;
        const bool ownLyrics = lyrics.rect().contains(p) && lyrics.pixel(p) == drawn;
        seen += !ownLyrics;
      }
    }
    return seen;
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

// A karaoke song whose row names a video plays its lines on the strip over that video. Stopped
// or at its end, the song takes its strip along: the next karaoke song shows its own lyrics
// and no pixel of the strip's old lines.
TEST_F(LyricColouring, TheStripOverACompanionVideoGoesWithItsSong) {
  SKIP_WITHOUT_FFMPEG();
  const std::string clip = songs.file("clip.mp4");
  ASSERT_TRUE(MakeVideo(clip, 20.0, VideoFormats().front().codecs));
  SongRows rows(app());
  const std::string kar = Demo("Frere Jacques.kar");
  const SongCell withVideo{"With video", kar, "KAR", rows.Add({{"Type", "KAR"}, {"Media", clip}}), 0, ""};
  struct Case {
    const char* how;
    std::function<void(Mainw&, App&)> stop;
  };
  const Case cases[] = {
      {"the stop button", [](Mainw& w, App&) { Click(w.vbkSTOP); }},
      {"the end of the song", [](Mainw& w, App& app) {
         app.playState().SongEnded.Set();
         w.TimerKey_Tick();
       }},
  };
  S().ModalitaKaraoke = 0;
  const auto sing = [this] {
    Click(W().vbkPlay);
    StartTimer(10);
    for (int step = 0; step < 10; ++step) {
      Tick(40);
      DisplayTimerFires();
    }
    QCoreApplication::processEvents();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(app().songLoaders().LoadListSong(withVideo));
    sing();
    ASSERT_TRUE(app().songSettings().BackgroundVideo);
    ASSERT_FALSE(W().PictureLogVid->isHidden());
    const QPoint at = W().PictureLogVid->pos();
    const QImage lines = app().karEngine().StripCanvas().Image().copy();
    ASSERT_GT(StripLinesOnScreen(lines, at), 0) << "the song's lines stand on its strip";

    c.stop(W(), app());
    Load(Demo("Twinkle Twinkle Little Star.kar"));
    sing();
    ASSERT_FALSE(app().songSettings().BackgroundVideo);
    EXPECT_TRUE(W().PictureLogVid->isHidden());
    EXPECT_EQ(StripLinesOnScreen(lines, at), 0) << "the strip's old lines stand over the next song";
    M().StopAll();
  }
}

// Mixed from a karaoke song into the MP3 with timed lyrics, the MP3's lines are on screen
// from its start, while the karaoke song fades: its first line before it is sung, then
// coloured as it is sung.
TEST_F(LyricColouring, ACrossFadeShowsTheIncomingSongsLinesFromItsStart) {
  S().Autostart = 1;
  S().DelayMS = 0;
  S().AutoNext = true;
  S().Frameskip = true;
  S().ModalitaKaraoke = 0;
  // From the file's very start, so that its first line comes before it is sung.
  S().AudioSil = false;
  PlaylistState& lists = app().playlist();
  lists.SongListNumber = 1;
  lists.SongListTable[1].stopAtEnd = false;
  const std::string mp3 = Demo("Mary Had a Little Lamb (audio).mp3");
  SongModelOf(app()).Refill({SongCell{"Frere Jacques", Demo("Frere Jacques.kar"), "KAR", 0, 0, ""},
                             SongCell{"Mary", mp3, "MP3", 0, 0, ""}},
                            5, 1, 0);
  W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
  W().MSfilesGrid_DblClick();
  ASSERT_TRUE(app().timer().state().Running);
  for (int step = 0; step < 10; ++step) {
    Tick(40);
    DisplayTimerFires();
  }
  ASSERT_GT(Look().sung, 0);

  Click(W().vbkMix);
  ASSERT_TRUE(app().crossfade().MixingActive);
  ASSERT_EQ(app().crossfade().MixCase, Mixing::kMidiToAudio);
  ASSERT_EQ(lists.CurrentSong.cell.path, mp3);
  const audio::AudioComponent& deck = app().audioComponent();
  const int16_t incoming = app().audioState().ActiveDeck;
  const std::string firstLine = "Mary had a little lamb,";
  bool sungWhileMixing = false;
  // The 30 steps of the mix, each after 100 ms of both songs.
  for (int step = 1; step <= 30; ++step) {
    if (app().timer().state().Running) Tick(10);
    audio().pull(4410);
    W().MixingTimerTick();
    DisplayTimerFires();
    const int32_t ms = deck.Position(incoming);
    const std::string where = std::to_string(ms) + " ms into the MP3";
    ASSERT_TRUE(Lyrics().AudioLyricsPresent) << where;
    const auto& rows = Lyrics().RowText;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r[kRowWhole] == firstLine; });
    ASSERT_NE(row, rows.end()) << where << ": the first line is not shown";
    ExpectOnScreen(where);
    EXPECT_GT(TextPixels(), 0) << where;
    const std::string& sung = (*row)[kRowSung];
    if (ms < 1000) {
      EXPECT_EQ(sung, "") << where << ": sung before its time";
    }
    sungWhileMixing = sungWhileMixing || !sung.empty();
    if (HasFailure()) return;
  }
  EXPECT_TRUE(sungWhileMixing) << "the first line is coloured as it is sung, while the old song fades";
  M().StopAll();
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
