// The DJ deck view shown by its command: the active deck's side filled from the main window,
// each deck's own equaliser heard in the pulled frames, waveforms started by the decks' loads,
// the view flag's readers (the song lists and every karaoke renderer) and its leaving by the
// other views. The decks play as the test pulls the null audio device.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "editors/djview/LyravoxDJctl.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/DJControlWave.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/MidiEngine.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"
#include "support/SongRows.h"

namespace {

// The files written by Tone and the lengths asked of the audio device are both counted from this
// rate, so a pull of kRate / 10 is 4410 frames, a tenth of a second of the tone.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

std::string Text(const QLabel* label) { return label->text().toStdString(); }

class DeckView : public SongFixture {
 protected:
  // The settings are written before the main window is first asked for here, so whatever it reads
  // on the way up finds these values. PreloadA stays off so that no test gets a second deck loaded
  // behind its back; the waveform test turns it on for itself.
  DeckView() {
    S().Autostart = 1;
    S().DelayMS = 0;
    S().PreloadA = false;
    S().NoWscrll = false;
    S().AudioSil = false;
    app().mainw();
  }
  Mainw& W() { return app().mainw(); }
  audio::AudioComponent& Decks() { return app().audioComponent(); }
  // Goes through the same menu command a user would trigger, so the view flag and the filling of
  // the active side are exercised too. The view is looked up by type below the main window, which
  // means it has to stay somewhere in that window's object tree.
  LyravoxDJctl& Show() {
    app().browseW().RunCommand(QStringLiteral("PopDjDeckView"), -1);
    auto* view = W().findChild<LyravoxDJctl*>();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  // Both channels get the same sine, as the generator ignores its channel argument. The amplitude
  // of 0.2 leaves headroom: a 6 dB boost roughly doubles it to 0.4, still below full scale, so
  // clipping can't distort a level comparison.
  std::string Tone(const std::string& name, double hz, double seconds) {
    const std::string path = songs.file(name);
    WriteWav(path, int64_t(seconds * kRate), kRate, 2,
             [hz](int64_t frame, int) { return float(0.2 * std::sin(2 * kPi * hz * double(frame) / kRate)); });
    return path;
  }
  // The level of what deck `deck` alone plays, in dB, over half a second after its start.
  double LevelOf(int deck) {
    const auto n = int16_t(deck);
    Decks().Seek(n, 0);
    Decks().Play(n);
    audio().pull(kRate / 10);  // past the start's ramps
    // Every sample pulled is squared and counted, whichever channel it belongs to, so the mean
    // does not depend on how the channels are laid out. The five pulls of 4410 frames make 22050,
    // the half second promised above.
    double sum = 0;
    int64_t count = 0;
    for (int block = 0; block < 5; ++block) {
      for (float v : audio().pull(kRate / 10)) {
        sum += double(v) * v;
        ++count;
      }
    }
    Decks().Stop(n);
    // Pulled and thrown away after Stop, so that a fading tail of this deck does not end up in the
    // next measurement.
    audio().pull(kRate / 20);
    // The mean square becomes decibels. A sine of amplitude 0.2 has a mean square of 0.02, about
    // -17 dB. Silence would give the logarithm of zero, so the mean is held at 1e-12, which reads
    // as -120 dB, and an empty pull divides by 1 instead of 0.
    return 10 * std::log10(std::max(sum / double(std::max<int64_t>(count, 1)), 1e-12));
  }
  void Fill(std::vector<SongCell> cells) { SongModelOf(app()).Refill(std::move(cells), 5, 1, 0); }
  // Only sets the grid's current row. The double click and the booking that follow name no song
  // themselves, so the row has to be picked first.
  void Pick(int row) { W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(row, 0)); }
  // The summary turns up while events are processed, so this keeps the event loop running until
  // the deck has peaks or the limit is reached. It returns false in the second case, which is why
  // callers assert on it.
  bool AwaitSummary(int deck) {
    return ProcessEventsUntil([&] { return !Decks().Waveform(int16_t(deck)).peaks.empty(); }, 30000);
  }
  // Decks are numbered from 0 but the view's widgets from 1, so deck 0 is drawn by PWave1 and deck
  // 1 by PWave2.
  DjWaveView& Wave(LyravoxDJctl& view, int deck) { return *(deck == 0 ? view.PWave1 : view.PWave2); }
};

TEST_F(DeckView, ShowingFillsOnlyTheActiveDecksSideFromTheMainWindow) {
  // Label and slider show whole percents while the deck's change keeps its fraction: -3.5 gives
  // 100 - 3.5 = 96.5, shown as 96 and not 97, yet Deck2Tempo must still hold -3.5.
  struct Case {
    float tempo;  // the deck's tempo change, percent
    const char* speed;
    int slider;
  } const cases[] = {{0, "100 %", 100}, {-3.5f, "96 %", 96}, {-2, "98 %", 98}, {12, "112 %", 112}};
  Decks().Open(1, Tone("b.wav", 440, 1));
  W().LabelTitle->setText(QStringLiteral("Second deck song"));
  W().LabelInterpreter->setText(QStringLiteral("Its singer"));
  const int eq[] = {4, -3, 7};
  // Three different values, one of them negative, so a band copied into the wrong slider is
  // noticed.
  for (size_t b = 0; b < 3; ++b) W().SliderEq[b]->setValue(eq[b]);
  W().SliderCHGain->setValue(150);
  W().SliderAudioVol->setValue(70);
  // The main window has a single set of titles and sliders; this number decides which side of the
  // view receives them.
  app().audioState().ActiveDeck = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // Unlike the titles and sliders, the speed is set on the deck itself, so the view has to
    // follow the deck's tempo.
    Decks().SetTempo(1, c.tempo, false);
    LyravoxDJctl& view = Show();
    EXPECT_TRUE(app().viewFlags().twinDeckShown);
    EXPECT_EQ(view.FrameDeck2->title().toStdString(), "DJ player 2");
    EXPECT_EQ(Text(view.labelTitle2), "Second deck song");
    EXPECT_EQ(Text(view.labelInterpreter2), "Its singer");
    EXPECT_EQ(Text(view.LabelSpeed2), c.speed);
    EXPECT_EQ(view.SliderTempo2->value(), c.slider);
    EXPECT_FLOAT_EQ(view.Deck2Tempo, c.tempo);
    for (size_t b = 0; b < 3; ++b) EXPECT_EQ(view.SliderEq2[b]->value(), eq[b]) << b;
    EXPECT_EQ(view.SliderCHGain2->value(), 150);
    EXPECT_EQ(view.SliderCh2Vol->value(), 70);
    // The other side keeps what it showed.
    EXPECT_EQ(Text(view.labelTitle1), "No song");
    EXPECT_EQ(Text(view.LabelSpeed1), "100 %");
    EXPECT_EQ(view.SliderEq1[0]->value(), 0);
    EXPECT_EQ(view.SliderCh1Vol->value(), 100);
    // Hidden directly rather than by another view's command, so the flag has to be cleared by the
    // hiding itself. It also makes the next pass a fresh show that must fill the side again.
    view.hide();
    EXPECT_FALSE(app().viewFlags().twinDeckShown);
  }
  // Copied values are shown, not applied: the decks keep what the main window gave both.
  EXPECT_FLOAT_EQ(Decks().EqBand(0, 200), 4.0f);
  // A later show with deck 0 active fills its side.
  app().audioState().ActiveDeck = 0;
  W().LabelTitle->setText(QStringLiteral("First deck song"));
  LyravoxDJctl& view = Show();
  EXPECT_EQ(Text(view.labelTitle1), "First deck song");
  // The main window's title has changed since, so this side can only hold what the earlier show
  // gave it.
  EXPECT_EQ(Text(view.labelTitle2), "Second deck song");
}

TEST_F(DeckView, EachDecksEqualiserActsOnThatDeckAlone) {
  Decks().Open(0, Tone("first.wav", 200, 3));
  Decks().Open(1, Tone("second.wav", 200, 3));
  // Both levels are taken before the view is shown and serve as the zero for the differences
  // below, so the tone's own loudness cancels out.
  const double deck0 = LevelOf(0), deck1 = LevelOf(1);
  LyravoxDJctl& view = Show();
  // The tone sits right on the 200 Hz band, so a slider at 6 should raise the level by nearly 6
  // dB; 1 dB is allowed for the filter's shape, while the untouched deck gets only 0.1.
  view.SliderEq2[0]->setValue(6);
  EXPECT_FLOAT_EQ(Decks().EqBand(1, 200), 6.0f);
  EXPECT_FLOAT_EQ(Decks().EqBand(0, 200), 0.0f);
  EXPECT_NEAR(LevelOf(1) - deck1, 6.0, 1.0) << "the 200 Hz tone on deck 1";
  EXPECT_NEAR(LevelOf(0) - deck0, 0.0, 0.1) << "deck 0 is untouched";
  // Every band of either deck moves that band of that deck only.
  const float hz[] = {200, 1500, 10000};
  for (int deck : {0, 1})
    for (size_t band = 0; band < 3; ++band) {
      SCOPED_TRACE(std::to_string(deck) + " at " + std::to_string(int(hz[band])) + " Hz");
      // Read just before the slider moves, because the other deck is not always flat: when deck 1
      // has its turn, deck 0 already holds -9, -8 and -7 from the first round. The three bands get
      // different values so that a mix-up between them shows.
      const float other = Decks().EqBand(int16_t(1 - deck), hz[band]);
      (deck == 0 ? view.SliderEq1 : view.SliderEq2)[band]->setValue(-9 + int(band));
      EXPECT_FLOAT_EQ(Decks().EqBand(int16_t(deck), hz[band]), -9.0f + float(band));
      EXPECT_FLOAT_EQ(Decks().EqBand(int16_t(1 - deck), hz[band]), other);
    }
}

TEST_F(DeckView, TheSlidersWithoutABehaviourChangeNothingHeard) {
  Decks().Open(1, Tone("second.wav", 440, 3));
  const double before = LevelOf(1);
  // Taken before the view is shown, so a change caused by showing it would be caught as well as
  // one caused by the sliders.
  const float volume = Decks().Volume(1), gain = Decks().Gain(1);
  LyravoxDJctl& view = Show();
  for (QSlider* s : {view.SliderTempo2, view.SliderCHGain2, view.SliderCh2Vol, view.SliderTime[1], view.SliderFader,
                     view.SliderTempo1, view.SliderCHGain1, view.SliderCh1Vol, view.SliderTime[0]})
    s->setValue(s->minimum() + 1);
  // The lock is clicked after the sliders have moved, and all the measurements follow, so they
  // cover both together.
  view.CheckLockDeck2->click();
  EXPECT_NEAR(LevelOf(1), before, 0.05);
  EXPECT_DOUBLE_EQ(Decks().TempoFactor(1), 1.0);
  EXPECT_FLOAT_EQ(Decks().Volume(1), volume);
  EXPECT_FLOAT_EQ(Decks().Gain(1), gain);
}

TEST_F(DeckView, EveryLoadOntoADeckGetsItsScrollingWaveform) {
  S().PreloadA = true;
  S().AsyncPreload = true;
  Fill({{"Now", Tone("now.wav", 300, 4), "WAV", 0, 0, ""}, {"Booked", Tone("booked.wav", 500, 4), "WAV", 0, 0, ""}});
  LyravoxDJctl& view = Show();
  // From the grid, while the view shows: the load's own event starts the summary.
  Pick(0);
  W().MSfilesGrid_DblClick();
  // Read after the double click, since loading may change the active deck. The booked song is then
  // expected on the other one, 1 - a.
  const int a = app().audioState().ActiveDeck;
  ASSERT_TRUE(AwaitSummary(a)) << "the song loaded from the grid";
  // The booked one, opened in advance on the other deck, the same way.
  Pick(1);
  int16_t fromExplorer = 0;
  W().PrenotaSong(fromExplorer);
  ASSERT_TRUE(AwaitSummary(1 - a)) << "the booked song preloaded";
  for (int deck : {0, 1}) {
    DjWaveView& wave = Wave(view, deck);
    // A summary held by the decks is not enough: after a scroll step the widget itself must be on
    // and hold the peaks it draws.
    wave.Scroll();
    EXPECT_TRUE(wave.IsOn()) << deck;
    EXPECT_FALSE(wave.Summary().peaks.empty()) << deck;
  }
}

TEST_F(DeckView, ShowStartsTheSummaryOfADeckLoadedBefore) {
  Decks().Open(0, Tone("first.wav", 300, 4));
  // Delivers whatever the load has posted while no view is shown. With the summary still empty
  // after that, one that arrives later can be put down to Show.
  QCoreApplication::processEvents();
  ASSERT_TRUE(Decks().Waveform(0).peaks.empty());
  LyravoxDJctl& view = Show();
  ASSERT_TRUE(AwaitSummary(0));
  view.PWave1->Scroll();
  EXPECT_FALSE(view.PWave1->Summary().peaks.empty());
  EXPECT_TRUE(Decks().Waveform(1).peaks.empty()) << "an empty deck has nothing to draw";
}

TEST_F(DeckView, WhileTheViewShowsTheListsHoldOnlyAudioSongs) {
  W().show();  // the DJ panel counts as shown only on a shown window
  SongRows rows{app()};
  for (const char* type : {"MID", "MP3", "KAR", "WAV", "CDG"})
    rows.Add({{"Title", std::string(type)}, {"Type", std::string(type)}, {"Songlist", int64_t{1}}});
  // CDG counts as audio here, so the filter is expected to drop just MID and KAR.
  const std::set<std::string> every = {"MID", "MP3", "KAR", "WAV", "CDG"}, audio = {"MP3", "WAV", "CDG"};
  struct Case {
    const char* name;
    bool pushedLists, deckView, djPanel;
    std::set<std::string> listed;
  } const cases[] = {
      {"nothing shown", false, false, false, every},
      {"the deck view", false, true, false, audio},
      {"the DJ panel instead", false, false, true, every},
      {"the deck view over pushed lists", true, true, false, audio},
      {"the DJ panel over pushed lists", true, false, true, every},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters. The setting comes first, then the cache is marked unbuilt so that lists
    // of an earlier case are not reused, and pushed lists are loaded before the view is shown. The
    // filter therefore has to work when a list is opened, not only when the lists are loaded.
    S().PushSlists = c.pushedLists;
    app().playlist().ListsCache.Built = false;
    if (c.pushedLists) app().utility().LoadAllSongLists();
    if (c.deckView) Show();
    W().DJControl1->setVisible(c.djPanel);
    // List 1 is still the open one from the pass before; going back to 0 makes the call below a
    // real change of list.
    app().playlist().SongListNumber = 0;
    W().OpenSongList(1);
    std::set<std::string> listed;
    for (const SongCell& cell : app().playlist().SongGrid.Songs)
      if (!cell.type.empty()) listed.insert(cell.type);
    EXPECT_EQ(listed, c.listed);
    // Leaving by the performance view hides the deck view, so the next case starts with neither it
    // nor the DJ panel showing.
    app().browseW().RunCommand(QStringLiteral("PopPerformanceView"), -1);
    W().DJControl1->hide();
  }
}

TEST_F(DeckView, NoKaraokeModeDrawsLyricsWhileTheViewShows) {
  S().Autostart = 0;
  SmfBuilder song(0, 500);
  // In karaoke files a leading slash starts a new line, so these syllables make three lines:
  // "Hello world", "Second" and "Third".
  for (const char* syllable : {"Hel", "lo ", "world", "/Se", "cond", "/Third"}) song.Lyric(100, syllable);
  song.NoteOn(100, 1, 60, 90).NoteOff(2000, 1, 60);
  M().OpenSong(Song("song.kar", song.Bytes()), false, false);
  W().show();
  W().ImageLogo->hide();
  StartTimer(10);
  Tick(40);
  KarEngine& kar = app().karEngine();
  // Tells whether one timer tick paints anything in the given mode. The lyric area and the row
  // record are both reset before the snapshot, so a difference can come only from this tick and
  // not from what an earlier mode left behind.
  const auto draws = [&](uint8_t mode) {
    S().ModalitaKaraoke = mode;
    kar.ClearLyricArea();
    app().lyricModel().RowRedraw.fill(-1);
    // Held as a value: QImage shares its pixels until one side is written to, so later painting on
    // the canvas leaves this copy as it was.
    const QImage before = kar.Canvas().Image();
    W().TimerLed_Tick();
    return kar.Canvas().Image() != before;
  };
  const struct {
    uint8_t mode;
    const char* name;
  } modes[] = {{0, "classic"}, {1, "modern"}, {2, "reading pages"}, {3, "lectern"}, {6, "compact"}};
  // Each mode must first prove that it draws here. Without that, the expectation of no drawing
  // below would also pass for a mode that had nothing to paint.
  for (const auto& m : modes) ASSERT_TRUE(draws(m.mode)) << m.name << " draws without the view";
  Show();
  for (const auto& m : modes) EXPECT_FALSE(draws(m.mode)) << m.name;
}

TEST_F(DeckView, TheOtherViewsHideItAndThePerformanceViewGivesTheMixerBack) {
  // Only the performance view restores the mixer, and only if it was showing before; the edit view
  // and the explorer leave it hidden either way.
  struct Case {
    const char* command;
    bool mixerBefore, mixerAfter;
  } const cases[] = {
      {"PopPerformanceView", true, true},
      {"PopPerformanceView", false, false},
      {"PopEditView", true, false},
      {"PopExplorer", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.mixerBefore ? " with the mixer" : ""));
    // The checkbox toggles, so it is clicked only when the mixer is in the wrong state. The first
    // case ends with the mixer showing; the second wants it hidden, finds isHidden() false equal
    // to mixerBefore false, and clicks once.
    if (W().FrameMixer->isHidden() == c.mixerBefore) W().CheckMixer->click();
    // isHidden() reports the widget's own state, so it can be used although this test never shows
    // the main window.
    ASSERT_EQ(W().FrameMixer->isHidden(), !c.mixerBefore);
    LyravoxDJctl& view = Show();
    EXPECT_TRUE(W().FrameMixer->isHidden()) << "the view takes the mixer's place";
    app().browseW().RunCommand(QString::fromLatin1(c.command), -1);
    EXPECT_TRUE(view.isHidden());
    EXPECT_FALSE(app().viewFlags().twinDeckShown);
    EXPECT_EQ(!W().FrameMixer->isHidden(), c.mixerAfter);
    if (c.mixerAfter) {
      EXPECT_TRUE(W().CheckMixer->isChecked());
    }
  }
}

}  // namespace
