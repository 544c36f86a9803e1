// The DJ panel in the running main window on the null audio device: its start and stop from
// the view menu, the audio component's DJ action, tempo sync, the tick's labels, lamps and
// waveform refreshes, the cross-fade buttons and the effect pad driven by mouse events, with
// its timers ticked by hand.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/DJControl.h"
#include "mainwindow/DJControlWave.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "songdb/SongSettings.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

namespace {

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Helpers for driving the panel as a user would, through commands, key presses and mouse events,
// and for reading back the state these change. Both decks keep their state in arrays indexed 0 and
// 1, so the tests take the active deck as a and the other one as 1 - a.
class DjPanel : public WindowSong {
 protected:
  DjPanel() {
    S().Autostart = 1;
    S().DelayMS = 0;
    S().AutoNext = true;
    S().PreloadA = false;
    S().NoWscrll = false;
    app().playlist().SongListNumber = 1;
    app().playlist().SongListTable[1].stopAtEnd = false;
    W().TimerKey->stop();
  }
  // The cast is unchecked: the tests rely on the window having put a DJControl in DJControl1.
  DJControl& Panel() { return *static_cast<DJControl*>(W().DJControl1); }
  audio::AudioComponent& Ac() { return app().audioComponent(); }
  int Active() { return app().audioState().ActiveDeck; }
  DjDeckState& Decks() { return W().DjDecks; }
  void Toggle() { app().browseW().RunCommand(QStringLiteral("popWdjCtrl"), -1); }
  // sendEvent delivers before it returns, so the panel's state can be checked straight after the
  // call.
  void CtrlAltJ() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::sendEvent(W().Picture1, &press);
    QCoreApplication::sendEvent(W().Picture1, &release);
  }
  // The length is given in seconds and written at 44,100 frames a second: 20 seconds make 882,000
  // frames. The constant level needs no sound file from outside.
  std::string Wav(const std::string& name, double seconds) {
    const std::string path = songs.path() + "/" + name;
    WriteConstantWav(path, int64_t(seconds * 44100), 0.2f);
    return path;
  }
  // The first song starts, the second is booked.
  void PlayList(std::vector<SongCell> cells) {
    SongModelOf(app()).Refill(std::move(cells), 5, 1, 0);
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
    W().MSfilesGrid_DblClick();
    audio().pull(441);
  }
  // Books the grid's row as the user does with Space.
  void BookRow(int row) {
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(row, 0));
    int16_t fromExplorer = 0;
    W().PrenotaSong(fromExplorer);
  }
  // Qt tells the button that caused the event from the buttons held after it. A press has both, a
  // move has no cause but a held left button, and a release names the left button with none held
  // any more.
  void Pad(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pixels) {
    QMouseEvent event(type, QPointF(pixels), QPointF(pixels), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(Panel().picpad1, &event);
  }
  void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { Pad(QEvent::MouseButtonPress, b, b, p); }
  void Drag(QPoint p) { Pad(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, p); }
  void Release(QPoint p) { Pad(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, p); }
  // Reads the equalizer of whichever deck is active at the time of the call, with the band chosen
  // by its centre frequency.
  float Band(float centre) { return Ac().EqBand(int16_t(Active()), centre); }
  // This is the pointer's top left corner in twips, not its middle and not in pixels.
  QPoint PointerAt() { return {Panel().PointerLeft, Panel().PointerTop}; }
};

SongCell Cell(const std::string& title, const std::string& path, const std::string& type) {
  return SongCell{title, path, type, 0, 0, ""};
}

TEST_F(DjPanel, TheMenuItemStartsThePanelAndItsCloseButtonStopsIt) {
  const std::string first = Wav("first.wav", 20);
  const std::string second = Wav("second.wav", 20);
  S().PreloadA = true;
  PlayList({Cell("First", first, "WAV"), Cell("Second", second, "WAV")});
  ASSERT_EQ(Text(W().labelTitleNext), "Second");
  const int a = Active(), o = 1 - a;
  // The other deck gets an open file and the marks of a finished preload, so that starting the
  // panel has something to undo: the checks below expect the deck closed and the preload mark back
  // at 0.
  ASSERT_TRUE(Ac().Open(int16_t(o), second));
  app().audioState().NextAudioPreloaded = -1;
  app().audioState().PreloadedPath = second;
  app().audioState().PreloadedDeck = o;

  Toggle();
  ASSERT_FALSE(Panel().isHidden());
  EXPECT_TRUE(app().viewFlags().djPanelShown);
  EXPECT_EQ(Text(W().labelTitleNext), "STOP");
  EXPECT_EQ(Ac().Length(int16_t(o)), 0) << "the other deck is closed";
  EXPECT_EQ(app().audioState().NextAudioPreloaded, 0) << "the song booked next is opened afresh";
  EXPECT_TRUE(Panel().timerdj->isActive());
  EXPECT_EQ(Panel().CheckNoWaveform->text().toStdString(), app().LangText(617));
  EXPECT_FALSE(Panel().PictureScrolling[size_t(a)]->isHidden());
  for (float centre : {100.f, 1400.f, 14000.f, 255.f, 3995.f}) EXPECT_EQ(Band(centre), 0) << centre;
  // The active deck plays: its tempo and waveform are on their way.
  std::vector<int> tempoOf;
  // Keeps the deck number of every tempo reported, so that a report for the idle deck would show
  // up in the count below.
  QObject::connect(&Ac().events(), &audio::AudioEvents::BpmDetected, [&](int player, float) { tempoOf.push_back(player); });
  // Tempo and waveform come in separately and in no fixed order, so the wait needs both. The event
  // loop has to run meanwhile, for at most 20 seconds.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !tempoOf.empty() && !Ac().Waveform(int16_t(a)).peaks.empty(); }, 20000));
  EXPECT_EQ(std::count(tempoOf.begin(), tempoOf.end(), o), 0) << "only the playing deck is analysed";
  Panel().WaveViews[size_t(a)]->Scroll();
  EXPECT_FALSE(Panel().WaveViews[size_t(a)]->Summary().peaks.empty());

  // The effect buttons are indexed by column, not by deck: 0 is the playing song and 1 the next
  // one. With deck a active, the wah goes to a and the phaser to the other deck.
  Panel().CmdAutoWha[0]->click();
  Panel().CmdAutoPha[1]->click();
  ASSERT_TRUE(Ac().AutoWahState(int16_t(a)) && Ac().PhaserState(int16_t(o)));
  // Closing must take the effects off both decks as well as hide the panel and stop its timer, or
  // they would go on sounding with no button in view to end them.
  Panel().Discard->click();
  EXPECT_TRUE(Panel().isHidden());
  EXPECT_FALSE(app().viewFlags().djPanelShown);
  EXPECT_FALSE(Panel().timerdj->isActive());
  for (int16_t deck : {0, 1}) EXPECT_FALSE(Ac().AutoWahState(deck) || Ac().PhaserState(deck)) << deck;
  CtrlAltJ();
  EXPECT_FALSE(Panel().isHidden()) << "Ctrl+Alt+J shows it again";
  CtrlAltJ();
  EXPECT_TRUE(Panel().isHidden());
  W().quickIco[1]->click();
  EXPECT_FALSE(Panel().isHidden()) << "so does quick icon 1";
  EXPECT_TRUE(Panel().timerdj->isActive());
}

TEST_F(DjPanel, WithNothingPlayingThePanelStartsNoAnalysis) {
  // With no song started there is nothing to extract, so both decks stand at 100 percent and their
  // waveform areas stay hidden.
  Toggle();
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(W().labelTitleNext), "STOP");
  for (int deck : {0, 1}) {
    EXPECT_EQ(Decks().WaveformPercent[size_t(deck)], 100) << deck;
    EXPECT_TRUE(Panel().PictureScrolling[size_t(deck)]->isHidden()) << deck;
  }
}

// The component's DJ action arrives with the deck number; the panel's code is one more.
TEST_F(DjPanel, TempoSyncFromTheButtonOrTheActionSetsTheBookedFactorOnlyWhenItCan) {
  // The same table serves both routes, the button and the action. An empty factor means the booked
  // factor must stay as it was set before the sync.
  struct Case {
    const char* name;
    uint8_t booked;
    float playingFactor;
    float bpmA, bpmO;
    std::optional<double> factor;  // none: left at 1
    const char* nextLabel;         // after the tick, for a booked audio song
  };
  // An audio song gets the playing tempo times its factor, divided by the booked tempo: 120 * 1.1
  // / 100 = 1.32, and the label then shows 100 * 1.32 = 132.0. For booked MIDI the playing factor
  // is left out: 90 / 120 = 0.75, not 0.825. A tempo of 0 on either side, a video or a picture
  // changes nothing.
  const Case cases[] = {
      {"audio 120 over 100", 2, 1.0f, 120, 100, 1.2, "120.0"},
      {"playing faster", 2, 1.1f, 120, 100, 1.32, "132.0"},
      {"booked MIDI", 1, 1.1f, 90, 120, 0.75, nullptr},
      {"no tempo playing", 2, 1.0f, 0, 100, std::nullopt, nullptr},
      {"no tempo booked", 2, 1.0f, 120, 0, std::nullopt, nullptr},
      {"booked video", 3, 1.0f, 120, 100, std::nullopt, nullptr},
      {"booked picture", 4, 1.0f, 120, 100, std::nullopt, nullptr},
  };
  Toggle();
  for (bool fromAction : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fromAction ? " (action)" : " (button)"));
      const int a = Active(), o = 1 - a;
      // Both songs are put in place directly. The sync works from their kinds, the tempos and the
      // factors, so no deck has to be opened.
      app().playlist().CurrentSong = {Cell("Now", "now.mp3", "MP3"), 2};
      app().playlist().NextSong = {Cell("Next", "next.mp3", "MP3"), c.booked};
      W().labelTitleNext->setText(QStringLiteral("Next"));
      app().audioState().TempoFactor = c.playingFactor;
      // Back to 1 before each case, or the factor of the case before would pass for a result where
      // the sync should do nothing.
      app().songSettings().BookedTempoFactor = 1.0;
      Decks().Bpm = {};
      Decks().Bpm[size_t(a)] = c.bpmA;
      Decks().Bpm[size_t(o)] = c.bpmO;
      if (fromAction)
        W().Zaz3ov_DjPanelAction(-1);
      else
        Panel().CmdSyncTempo->click();
      EXPECT_NEAR(app().songSettings().BookedTempoFactor, c.factor.value_or(1.0), 1e-6);
      if (c.nextLabel) {
        // The sync sets the factor; the label is read after a tick, which writes it.
        Panel().timerdj_Tick();
        EXPECT_EQ(Text(Panel().LabelBPM2), c.nextLabel);
      }
    }
  }
}

TEST_F(DjPanel, TheActionHidesADecksWaveformAndIgnoresOtherCodes) {
  Toggle();
  struct Case {
    int16_t deck;  // as the event gives it
    std::array<bool, 2> hidden;
  };
  // One is added to the deck on the way: 0 and 1 become codes 1 and 2, which hide the waveform of
  // deck 0 and of deck 1. The decks 2 and 200 become 3 and 201, which do nothing.
  const Case cases[] = {{0, {true, false}}, {1, {false, true}}, {2, {false, false}}, {200, {false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    // A hidden area stays hidden, so both are shown again before each case.
    for (QWidget* area : Panel().PictureScrolling) area->show();
    app().songSettings().BookedTempoFactor = 1.0;
    W().Zaz3ov_DjPanelAction(c.deck);
    for (int deck : {0, 1}) EXPECT_EQ(Panel().PictureScrolling[size_t(deck)]->isHidden(), c.hidden[size_t(deck)]);
    EXPECT_EQ(app().songSettings().BookedTempoFactor, 1.0);
  }
}

TEST_F(DjPanel, TheTickLightsTheLampsOfEachColumnButNeverTheNextReverse) {
  const std::string first = Wav("first.wav", 20);
  PlayList({Cell("First", first, "WAV")});
  Toggle();
  DJControl& p = Panel();
  // isVisibleTo asks whether the lamp would show if the panel did, so the answer does not hang on
  // the windows around the panel.
  const auto lit = [&](QLabel* lamp) { return lamp->isVisibleTo(&p); };
  p.timerdj_Tick();
  for (int i : {0, 1}) EXPECT_FALSE(lit(p.Labelwha[size_t(i)]) || lit(p.LabelPha[size_t(i)]) || lit(p.LabelRev[size_t(i)]));
  struct Case {
    QPushButton* button;
    std::array<bool, 6> lamps;  // wah 0, pha 0, rev 0, wah 1, pha 1, rev 1
  };
  // The rows build on each other: each click switches one effect and leaves the rest as they were.
  // The second row still has the wah of the first, and the fifth switches that wah off while both
  // phasers stay. Changing the order changes the lamps expected in every later row.
  const Case cases[] = {
      {p.CmdAutoWha[1], {false, false, false, true, false, false}},
      {p.CmdAutoPha[0], {false, true, false, true, false, false}},
      {p.CmdReverse, {false, true, true, true, false, false}},
      {p.CmdAutoPha[1], {false, true, true, true, true, false}},
      {p.CmdAutoWha[1], {false, true, true, false, true, false}},
      {p.CmdReverse, {false, true, false, false, true, false}},
  };
  for (const Case& c : cases) {
    // The same button stands in the table more than once, so its row number goes into the trace
    // too.
    SCOPED_TRACE(c.button->objectName().toStdString() + " " + std::to_string(&c - cases));
    c.button->click();
    p.timerdj_Tick();
    const std::array<bool, 6> shown{lit(p.Labelwha[0]), lit(p.LabelPha[0]), lit(p.LabelRev[0]),
                                    lit(p.Labelwha[1]), lit(p.LabelPha[1]), lit(p.LabelRev[1])};
    EXPECT_EQ(shown, c.lamps);
  }
  // The lamp of column 1 is backed by the effect itself, which sits on the deck that is not
  // playing.
  EXPECT_TRUE(Ac().PhaserState(int16_t(1 - Active())));
  EXPECT_EQ(Text(p.labelmixt), "Std Mix");
  EXPECT_EQ(Text(p.LabelTitle1), "First");
  EXPECT_EQ(Text(p.LabelTitle2), "STOP");
  EXPECT_EQ(Text(p.LabelBPM2), "ND");
  EXPECT_EQ(p.ShapeChScrPos->y(), p.PictureScrolling[size_t(Active())]->y() + 1);
}

TEST_F(DjPanel, ManualMixLightsItsButtonAndAutoMixThenStepsIt) {
  const std::string first = Wav("first.wav", 20);
  const std::string second = Wav("second.wav", 20);
  PlayList({Cell("First", first, "WAV"), Cell("Second", second, "WAV")});
  Toggle();
  // The booking has to follow the start of the panel, because the start puts STOP in place of the
  // next title.
  BookRow(1);
  ASSERT_EQ(Text(W().labelTitleNext), "Second");
  DJControl& p = Panel();
  p.timerdj_Tick();
  EXPECT_EQ(Text(p.LabelTitle2), "Second");
  // The resting colour depends on the palette in use, so it is taken from the button before the
  // mix rather than written down here.
  const QColor rest = p.cmdManMix->palette().color(QPalette::Button);
  p.cmdManMix->click();
  ASSERT_TRUE(app().crossfade().ManualMixActive);
  const std::string firstStep = Text(W().LabelSave);
  p.timerdj_Tick();
  EXPECT_EQ(p.cmdManMix->palette().color(QPalette::Button), QColor(255, 192, 192));
  audio().pull(4410);
  // While a manual mix is active, this button moves it on by a step and does not start the timed
  // cross-fade, which is why MixingTimer must stay idle.
  p.cmdMix->click();
  EXPECT_NE(Text(W().LabelSave), firstStep) << "AUTO MIX takes the manual cross-fade one step on";
  EXPECT_TRUE(app().crossfade().ManualMixActive);
  EXPECT_FALSE(W().MixingTimer->isActive());
  // The flag is cleared by hand, without playing the mix to its end. The tick alone must then give
  // the button its old colour back.
  app().crossfade().ManualMixActive = false;
  p.timerdj_Tick();
  EXPECT_EQ(p.cmdManMix->palette().color(QPalette::Button), rest);
}

// A song's waveform is made below 480,000 ms only, and never with "no wscrll".
TEST_F(DjPanel, TheWaveformRefreshFollowsTheLengthLimitAndTheSavedSetting) {
  Toggle();
  struct Case {
    int32_t ms;
    bool noWscrll;
    bool available;
  };
  const Case cases[] = {{480000, false, false}, {479999, false, true}, {1000, true, false}};
  DJControl& p = Panel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    const std::string path = songs.path() + "/" + std::to_string(c.ms) + ".wav";
    // At 8,000 mono frames a second one millisecond is exactly 8 frames, so 479,999 ms and 480,000
    // ms can be told apart: 3,839,992 frames against 3,840,000. The low rate also keeps these long
    // files small.
    WriteWav(path, int64_t(c.ms) * 8, 8000, 1, [](int64_t, int) { return 0.1f; });
    const int16_t o = int16_t(1 - Active());
    ASSERT_TRUE(Ac().Open(o, path));
    ASSERT_EQ(Ac().Length(o), c.ms);
    S().NoWscrll = c.noWscrll;
    // The 50 is planted. The label must show it at the first tick, and a later value other than 50
    // proves that the extraction reports its own progress.
    Decks().WaveformPercent[size_t(o)] = 50;
    // A value of -1 asks the next tick for a refresh of this deck, and the tick sets it back to 0
    // even when no waveform can be made.
    Decks().NewWaveform[size_t(o)] = -1;
    p.timerdj_Tick();
    EXPECT_EQ(Decks().NewWaveform[size_t(o)], 0);
    EXPECT_FALSE(p.PictureScrolling[size_t(o)]->isHidden());
    if (c.available) {
      EXPECT_EQ(Text(p.LabelWaveState[size_t(o)]), "Waveform extracting 50%");
      EXPECT_TRUE(p.WaveViews[size_t(o)]->IsOn());
      EXPECT_TRUE(ProcessEventsUntil([&] { return Decks().WaveformPercent[size_t(o)] != 50; }, 20000));
      // The extraction may still be running here, so it is stopped before the deck is closed for
      // the next case.
      Ac().StopWaveform(o);
    } else {
      EXPECT_EQ(Text(p.LabelWaveState[size_t(o)]), "Waveform not available");
      EXPECT_EQ(Decks().WaveformPercent[size_t(o)], 100);
    }
    Ac().Close(o);
  }
}

TEST_F(DjPanel, NoWaveformIsSavedAtOnceAndActsOnlyOnLaterRefreshes) {
  const std::string first = Wav("first.wav", 5);
  PlayList({Cell("First", first, "WAV")});
  Toggle();
  DJControl& p = Panel();
  const int a = Active();
  ASSERT_TRUE(p.WaveViews[size_t(a)]->IsOn());
  p.CheckNoWaveform->click();
  EXPECT_TRUE(S().NoWscrll);
  // The options file is read into a fresh Settings, which shows that the click itself saved the
  // switch and not just the copy in memory.
  Settings saved;
  bool existed = false;
  ASSERT_TRUE(app().options().ReadOptionsFile(saved, existed));
  EXPECT_TRUE(saved.NoWscrll);
  p.timerdj_Tick();
  EXPECT_TRUE(p.WaveViews[size_t(a)]->IsOn()) << "the waveform shown stays";
  EXPECT_NE(Text(p.LabelWaveState[size_t(a)]), "Waveform not available");
  // Until now no refresh was asked for, so the waveform stayed. With -1 set, the next tick is the
  // first to apply the switch.
  Decks().NewWaveform[size_t(a)] = -1;
  p.timerdj_Tick();
  EXPECT_EQ(Text(p.LabelWaveState[size_t(a)]), "Waveform not available");
}

// Pixels on the pad are 15 twips; its centre is (1500, 1500) and the pointer's rest (1350, 1350).
TEST_F(DjPanel, ThePadAppliesWhereThePointerIsAndHoldsItToItsEdges) {
  Toggle();
  Press({160, 40});  // X = 900, Y = -900
  // 160 pixels are 2400 twips and 40 are 600. The pointer is 150 twips from its edge to its
  // middle, so its corner lies at 2400 - 150 = 2250 and 600 - 150 = 450.
  EXPECT_EQ(PointerAt(), QPoint(2250, 450));
  EXPECT_FLOAT_EQ(Band(2500), -9.0f);
  EXPECT_FLOAT_EQ(Band(755), 585.0f / 150);
  // The raw place would be x -300 and y 3750; it is held to 0 and 3000. The pointer's corner may
  // still reach 150 twips outside, to -150 and 2850, which is -10 and 190 in pixels. At 1500 twips
  // from the centre the gain is 15 in size, as 900 gave 9.
  Drag({-20, 250});  // off the pad: x 0, y 3000
  EXPECT_EQ(PointerAt(), QPoint(-150, 2850));
  EXPECT_FLOAT_EQ(Band(100), -15.0f);
  EXPECT_EQ(Panel().Pointer->pos(), QPoint(-10, 190));
  Release({-20, 250});
  EXPECT_TRUE(Panel().Ritornapad->isActive());
}

TEST_F(DjPanel, TheReturnStopsAtTheCentreAndAppliesItLast) {
  Toggle();
  Press({170, 32});  // X = 1050, Y = -1020
  Release({170, 32});
  ASSERT_TRUE(Panel().Ritornapad->isActive());
  std::vector<QPoint> steps;
  // The timer is ticked by hand until it stops itself. The limit of 100 ends the loop even if it
  // never does.
  for (int i = 0; i < 100 && Panel().Ritornapad->isActive(); ++i) {
    Panel().Ritornapad_Timer();
    steps.push_back(PointerAt());
  }
  ASSERT_FALSE(Panel().Ritornapad->isActive());
  EXPECT_EQ(steps.back(), QPoint(1350, 1350));
  // After 29 steps the corner is at (1385, 1345). The next step brings x exactly to 1350 but
  // carries y past the centre to 1380, and the last one sets both to 1350. Without that final
  // snap, a distance that is no multiple of 35 would swing round the centre for ever.
  EXPECT_EQ(steps[steps.size() - 2], QPoint(1350, 1380));
  EXPECT_EQ(steps[steps.size() - 3], QPoint(1350 + 1050 - 35 * 29, 1350 - 1020 + 35 * 29)) << "35-twip steps";
  EXPECT_EQ(Panel().Pointer->pos(), QPoint(90, 90));
  for (float centre : {100.f, 2500.f, 14000.f, 255.f, 755.f, 3995.f}) EXPECT_EQ(Band(centre), 0) << centre;
}

TEST_F(DjPanel, RightClickTogglesHoldAndHoldKeepsThePointerWhereItWasLeft) {
  Toggle();
  DJControl& p = Panel();
  Press({20, 180}, Qt::RightButton);
  EXPECT_TRUE(p.Hold->isChecked());
  EXPECT_EQ(PointerAt(), QPoint(1350, 1350));
  for (float centre : {100.f, 14000.f, 255.f}) EXPECT_EQ(Band(centre), 0) << "a right click applies nothing";
  Press({50, 50});
  Drag({60, 70});
  Release({60, 70});
  EXPECT_FALSE(p.Ritornapad->isActive());
  // Pixel (60, 70) is (900, 1050) in twips, less 150 for the pointer's middle. The release leaves
  // it there because Hold is on.
  EXPECT_EQ(PointerAt(), QPoint(750, 900));
  Press({20, 180}, Qt::RightButton);
  EXPECT_FALSE(p.Hold->isChecked());
  EXPECT_TRUE(p.Ritornapad->isActive()) << "released Hold lets the pointer return";
  // The return has been started but not ticked yet, so the pointer has not moved.
  EXPECT_EQ(PointerAt(), QPoint(750, 900));
}

}  // namespace
