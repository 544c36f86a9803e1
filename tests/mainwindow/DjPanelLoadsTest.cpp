// The DJ panel over songs loaded as the program loads them: click tracks of known tempo whose
// tempo the panel shows after every load onto a deck, at the factor the song plays at, with
// the deck's waveform on the window's own pixels; and the panel's "STOP", after which the end
// of the playing song starts nothing. The key poll and the panel's tick are driven by hand; the
// decks play as the test pulls the null audio device.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ClickTrack.h"
#include "WindowSong.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/DJControl.h"
#include "mainwindow/DJControlWave.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/SequencerState.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"
#include "support/SongRows.h"

namespace {

constexpr int kRate = 44100;
constexpr int kKeyPollFrames = kRate / 50;  // the key poll's 20 ms

SongCell Cell(const std::string& title, const std::string& path, int32_t id = 0) {
  return SongCell{title, path, "WAV", id, 0, ""};
}

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// A BPM label's number, whatever the decimal separator.
double ShownBpm(const QLabel* label) { return label->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

class DjLoads : public WindowSong {
 protected:
  DjLoads() {
    S().Autostart = 1;
    S().DelayMS = 0;
    S().AutoNext = true;
    S().PreloadA = false;
    S().NoWscrll = false;
    S().AudioSil = false;
    app().playlist().SongListNumber = 1;
    app().playlist().SongListTable[1].stopAtEnd = false;
    W().TimerKey->stop();
    QObject::connect(&app().audioComponent().events(), &audio::AudioEvents::BpmDetected,
                     [this](int player, float) { tempoTold.push_back(player); });
  }

  DJControl& Panel() { return *static_cast<DJControl*>(W().DJControl1); }
  DjDeckState& Decks() { return W().DjDecks; }
  int Active() { return app().audioState().ActiveDeck; }

  std::string Click(const std::string& name, double bpm, double seconds) {
    const std::string path = songs.file(name);
    WriteClickTrack(path, bpm, seconds);
    return path;
  }
  std::string Plain(const std::string& name, double seconds) {
    const std::string path = songs.file(name);
    WriteConstantWav(path, int64_t(seconds * kRate), 0.2f);
    return path;
  }
  void Fill(std::vector<SongCell> cells) { SongModelOf(app()).Refill(std::move(cells), 5, 1, 0); }
  void DoubleClickRow(int row) {
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(row, 0));
    W().MSfilesGrid_DblClick();
  }
  // Books the grid's row as the user does with Space.
  void BookRow(int row) {
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(row, 0));
    int16_t fromExplorer = 0;
    W().PrenotaSong(fromExplorer);
  }
  // The panel from the view menu, its tick left to the test.
  void ShowPanel() {
    app().browseW().RunCommand(QStringLiteral("popWdjCtrl"), -1);
    ASSERT_FALSE(Panel().isHidden());
    Panel().timerdj->stop();
  }
  // Waits for the deck's tempo detection to tell its result.
  bool AwaitTempoOf(int deck) {
    return ProcessEventsUntil([&] { return std::count(tempoTold.begin(), tempoTold.end(), deck) > 0; }, 30000);
  }
  // The decks play on for `ms` while the key poll ticks every 20 ms, as in the show.
  void PlayOn(int ms) {
    for (int t = 0; t < ms; t += 20) {
      audio().pull(kKeyPollFrames);
      QCoreApplication::processEvents();
      W().TimerKey_Tick();
    }
  }

  // The window as the screen shows it: what the last paints left in its backing store.
  QImage Screen() {
    QBackingStore* store = W().backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
    return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
  }
  // Columns of the deck's waveform view, on screen, with a stroke of the waveform's colour
  // at least half the view high: the clicks' peaks, which no text of the area reaches.
  int WaveStrokes(int deck) {
    const QWidget& view = *Panel().WaveViews[size_t(deck)];
    const QRect area(view.mapTo(&W(), QPoint(0, 0)), view.size());
    const QImage screen = Screen();
    int strokes = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
      int run = 0, longest = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        const QColor c = screen.pixelColor(x, y);
        run = std::abs(c.red() - 200) + std::abs(c.green() - 200) + std::abs(c.blue() - 200) < 30 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      if (longest >= area.height() / 2) ++strokes;
    }
    return strokes;
  }

  SongRows rows{app()};
  std::vector<int> tempoTold;
};

TEST_F(DjLoads, EveryOrdinaryLoadShowsItsOwnTempoAndWaveform) {
  W().setWindowState(Qt::WindowNoState);
  W().show();
  W().resize(1280, 800);
  W().Form_Resize();
  const std::pair<const char*, double> songsByRow[] = {{"Fast", 120}, {"Steady", 100}, {"Slow", 90}};
  std::vector<SongCell> cells;
  for (const auto& [title, bpm] : songsByRow) cells.push_back(Cell(title, Click(std::string(title) + ".wav", bpm, 12)));
  Fill(cells);
  ShowPanel();
  // One deck after the other, each holding the song before the last: no tempo may stay.
  for (int row = 0; row < 3; ++row) {
    const auto& [title, bpm] = songsByRow[row];
    SCOPED_TRACE(title);
    tempoTold.clear();
    DoubleClickRow(row);
    const int a = Active();
    ASSERT_TRUE(AwaitTempoOf(a)) << "the deck's song is analysed";
    Panel().timerdj_Tick();
    EXPECT_EQ(Text(Panel().LabelTitle1), title);
    EXPECT_NEAR(ShownBpm(Panel().LabelBPM1), bpm, 0.5) << Text(Panel().LabelBPM1);
  }
  // The last song's waveform scrolls past its playing position: a stroke for every click.
  const int a = Active();
  DjWaveView& view = *Panel().WaveViews[size_t(a)];
  ASSERT_TRUE(ProcessEventsUntil([&] { return !app().audioComponent().Waveform(int16_t(a)).peaks.empty(); }, 30000));
  for (int t = 0; t < 5000; t += 100) audio().pull(kRate / 10);
  EXPECT_TRUE(ProcessEventsUntil([&] {
    view.Scroll();
    return WaveStrokes(a) >= 12;
  })) << "strokes on screen: " << WaveStrokes(a);
}

// Tempo sync divides the decks' tempos: a deck must not keep the tempo of a song it no longer
// holds while the panel is hidden and nothing analyses the new one.
TEST_F(DjLoads, ADeckLoadedWhileThePanelIsHiddenKeepsNoTempoOfItsSongBefore) {
  Fill({Cell("Fast", Click("fast.wav", 120, 12)), Cell("Between", Plain("between.wav", 5)),
        Cell("Plain", Plain("plain.wav", 5))});
  ShowPanel();
  DoubleClickRow(0);
  const int deck = Active();
  ASSERT_TRUE(AwaitTempoOf(deck));
  ASSERT_NEAR(Decks().Bpm[size_t(deck)], 120, 0.5);
  Panel().Discard->click();
  DoubleClickRow(1);
  DoubleClickRow(2);
  QCoreApplication::processEvents();
  ASSERT_EQ(Active(), deck);
  EXPECT_EQ(Decks().Bpm[size_t(deck)], 0) << "not known until the panel has the song analysed";
}

TEST_F(DjLoads, AfterThePanelsStopTheEndOfTheSongStartsNothing) {
  struct Case {
    const char* name;
    bool bookedAgain;       // the user books the next row by hand after the panel's start
    std::string afterwards; // the song then current
    bool playing;
  };
  const Case cases[] = {
      {"the panel's STOP", false, "First", false},
      {"a song booked again by hand", true, "Second", true},
  };
  Fill({Cell("First", Plain("first.wav", 3)), Cell("Second", Plain("second.wav", 10))});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoubleClickRow(0);
    ASSERT_EQ(Text(W().labelTitleNext), "Second") << "the list books its next song";
    ShowPanel();
    ASSERT_EQ(Text(W().labelTitleNext), "STOP");
    if (c.bookedAgain) BookRow(1);
    PlayOn(4000);
    EXPECT_EQ(app().playlist().CurrentSong.cell.title, c.afterwards);
    const audio::AudioComponent& ac = app().audioComponent();
    const bool playing = ac.State(0) == audio::AudioPlayerState::Playing || ac.State(1) == audio::AudioPlayerState::Playing;
    EXPECT_EQ(playing, c.playing);
    Panel().timerdj_Tick();
    EXPECT_EQ(Text(Panel().LabelTitle1), c.afterwards);
    Panel().Discard->click();
  }
}

TEST_F(DjLoads, TheBookedTempoFactorCountsOnceBeforeAndAfterTheSongStarts) {
  S().PreloadA = true;
  S().AsyncPreload = true;
  const int32_t id = rows.Add({{"Type", std::string("WAV")}, {"TempoP", 110.0}});
  Fill({Cell("Now", Plain("now.wav", 3)), Cell("Steady", Click("steady.wav", 100, 12), id)});
  DoubleClickRow(0);
  ShowPanel();
  BookRow(1);
  const int o = 1 - Active();
  ASSERT_TRUE(AwaitTempoOf(o)) << "the booked song, opened on the idle deck, is analysed";
  Panel().timerdj_Tick();
  EXPECT_NEAR(ShownBpm(Panel().LabelBPM2), 110.0, 0.5) << "100 BPM booked at 110 %: " << Text(Panel().LabelBPM2);

  PlayOn(4000);
  ASSERT_EQ(app().playlist().CurrentSong.cell.title, "Steady");
  ASSERT_EQ(Active(), o);
  Panel().timerdj_Tick();
  EXPECT_NEAR(ShownBpm(Panel().LabelBPM1), 110.0, 0.5) << "and so once it plays: " << Text(Panel().LabelBPM1);
}

}  // namespace
