// The pre-listening panel over the main window: the booked song on player 2, its cue point
// and the start of that song at the song change, with the null device pulled by hand and the
// window's timers driven by hand.
#include <gtest/gtest.h>

#include "PanelsOnWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "app/ShortcutKeyTable.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "audio/EffettiGrafici.h"
#include "editors/prelisten/PreAscolto.h"
#include "editors/prelisten/PreListenHost.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "sequencer/MidiEngine.h"
#include "support/AudioFiles.h"

namespace {

constexpr int16_t kPreListen = 2;

class PreListening : public PanelsOnWindow {
 protected:
  PreListening() {
    S().Autostart = 1;
    S().DelayMS = 0;
    S().AutoNext = true;
    S().StopAllaFine = false;
    app().playlist().SongListNumber = 1;
    app().playlist().SongListTable[1].stopAtEnd = false;
  }
  audio::AudioComponent& Ac() { return app().audioComponent(); }
  int32_t& Cue() { return app().audioState().StartOverrideMs; }
  // The song is booked as the user books it: the grid's current cell.
  void Book(const std::string& path, const std::string& type) {
    SongModelOf(app()).Refill({SongCell{path, path, type, 0, 0, ""}}, 2, 1, 0);
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
    int16_t fromExplorer = 0;
    W().PrenotaSong(fromExplorer);
  }
  // Opened by its command.
  PreAscolto& Open() {
    app().browseW().RunCommand(QStringLiteral("popPreListen"), -1);
    return prelisten::Panel(app());
  }
  // The sound, the App clock and the window's display and key timers move on `ms`.
  void PlayOn(int ms) {
    for (int t = 0; t < ms; t += kBlockMs) {
      audio().pull(kRate * kBlockMs / 1000);
      clock().advance(kBlockMs);
      QCoreApplication::sendPostedEvents();
      W().TimerLed_Tick();
      if (t % 20 == 0) W().TimerKey_Tick();
      if (W().MixSettleTimer->isActive()) W().MixSettleTick();
    }
  }
  // Plays on until the current song is `path`, at most `limitMs`.
  bool PlayUntilCurrent(const std::string& path, int limitMs) {
    for (int t = 0; t < limitMs && app().playlist().CurrentSong.cell.path != path; t += kBlockMs) PlayOn(kBlockMs);
    return app().playlist().CurrentSong.cell.path == path;
  }
  int32_t ActivePosition() { return Ac().Position(app().audioState().ActiveDeck); }
};

TEST_F(PreListening, ABookedSongThatIsNoAudioSongClosesThePanelAtOnce) {
  const struct {
    const char* file;
    const char* type;
    bool opens;
  } cases[] = {{"song.mid", "MID", false}, {"clip.mpg", "MPG", false}, {"words.txt", "TXT", false},
               {"stage.jpg", "JPG", false}, {"song.mp3", "MP3", true},    {"song.wav", "WAV", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Book(Constant(c.file, 0.1f), c.type);
    PreAscolto& panel = Open();
    EXPECT_EQ(!panel.isHidden(), c.opens);
    EXPECT_EQ(W().Panels.PreListeningShown, c.opens);
    panel.CmdClose->click();
    EXPECT_FALSE(W().Panels.PreListeningShown);
  }
}

// Test plays the booked song from its start, and after Set from the position set; pause,
// and pause again, go on from where it stood.
TEST_F(PreListening, TestPlaysFromTheStartThenFromTheSetCue) {
  Book(Constant("booked.wav", 0.2f, 3000), "WAV");
  PreAscolto& panel = Open();
  ASSERT_FALSE(panel.isHidden());
  EXPECT_EQ(panel.labelPos->text().toStdString(), "NO CUE");
  panel.CmdTestPlay->click();
  PlayOn(300);
  EXPECT_NEAR(Ac().Position(kPreListen), 300, 15);
  panel.TimerNotify_Timer();
  EXPECT_EQ(panel.SliderAv->value(), 10);
  EXPECT_EQ(panel.LabelTime->text().toStdString(), "0:00:" + std::to_string(Ac().Position(kPreListen)));
  // A move of the position slider takes the player there.
  panel.SliderAv->setValue(50);
  EXPECT_NEAR(Ac().Position(kPreListen), 1500, 15);
  panel.SliderAv->setValue(10);
  EXPECT_NEAR(Ac().Position(kPreListen), 300, 15);
  panel.SetP->click();
  const int32_t cue = Cue();
  EXPECT_NEAR(cue, 300, 15);
  EXPECT_EQ(panel.labelPos->text().toStdString(), "0:00:" + std::to_string(cue));
  PlayOn(500);
  panel.CmdTestPlay->click();
  PlayOn(100);
  EXPECT_NEAR(Ac().Position(kPreListen), cue + 100, 15);

  panel.vbkPause->click();
  EXPECT_EQ(Ac().State(kPreListen), audio::AudioPlayerState::Paused);
  const int32_t paused = Ac().Position(kPreListen);
  PlayOn(300);
  EXPECT_EQ(Ac().Position(kPreListen), paused);
  panel.vbkPause->click();
  PlayOn(100);
  EXPECT_NEAR(Ac().Position(kPreListen), paused + 100, 15);
}

// The cue moves in steps of 50 ms: never past 50 ms before the end, never below 50 ms when it
// was there already.
TEST_F(PreListening, TheCueStepsStayWithinTheSong) {
  Book(Constant("booked.wav", 0.2f, 1020), "WAV");
  PreAscolto& panel = Open();
  panel.CmdTestPlay->click();
  std::vector<int32_t> forward;
  for (int i = 0; i < 21; ++i) {
    panel.FFk->click();
    forward.push_back(Cue());
  }
  EXPECT_EQ(forward[0], 50);
  EXPECT_EQ(forward[18], 950);
  EXPECT_EQ(forward[19], 970);
  EXPECT_EQ(forward[20], 970);
  EXPECT_EQ(panel.labelPos->text().toStdString(), "0:00:970");
  std::vector<int32_t> back;
  for (int i = 0; i < 20; ++i) {
    panel.RWk->click();
    back.push_back(Cue());
  }
  EXPECT_EQ(back[0], 920);
  EXPECT_EQ(back[18], 20);
  EXPECT_EQ(back[19], 20);
}

// "Set cue and close": the booked song starts at the cue when the current one ends, whether it
// was preloaded on the other deck or not, and the song after it from its own start. "Exit"
// forgets the cue.
TEST_F(PreListening, TheBookedSongStartsAtTheCueAtTheSongChange) {
  const struct {
    const char* name;
    bool preload;
    bool keep;  // "Set cue and close", else "Exit"
  } cases[] = {{"set, preloaded", true, true}, {"set, not preloaded", false, true}, {"exit", true, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().PreloadA = c.preload;
    const std::string tag = std::to_string(n++);
    const std::string playing = Constant("playing" + tag + ".wav", 0.1f, 1500);
    // The booked song is an MP3 where lame is there to make one.
    std::string booked = Constant("booked" + tag + ".wav", 0.2f, 4000);
    if (LameAvailable() && EncodeMp3(booked, songs.file("booked" + tag + ".mp3"))) booked = songs.file("booked" + tag + ".mp3");
    app().utility().LoadFileByType(playing);
    ASSERT_TRUE(Plays(app().audioState().ActiveDeck));
    Book(booked, booked.substr(booked.size() - 3) == "mp3" ? "MP3" : "WAV");
    EXPECT_EQ(app().audioState().NextAudioPreloaded != 0, c.preload);
    PreAscolto& panel = Open();
    panel.CmdTestPlay->click();
    PlayOn(600);
    panel.SetP->click();
    const int32_t cue = Cue();
    ASSERT_GT(cue, 500);
    (c.keep ? panel.CmdSET : panel.CmdClose)->click();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_FALSE(W().Panels.PreListeningShown);
    EXPECT_FALSE(Ac().IsLoaded(kPreListen)) << "the panel's player closes with it";
    EXPECT_EQ(Cue(), c.keep ? cue : 0);
    ASSERT_TRUE(PlayUntilCurrent(booked, 3000));
    PlayOn(20);
    EXPECT_NEAR(ActivePosition(), c.keep ? cue : 0, 60);
    EXPECT_EQ(Cue(), 0) << "the cue serves one start";
    app().utility().LoadFileByType(Constant("after" + tag + ".wav", 0.1f, 1000));
    PlayOn(20);
    EXPECT_LT(ActivePosition(), 60);
    M().StopAll();
    PlayOn(2500);  // past the guard after a stop
  }
}

// The gain slider sets player 2's gain, and its double click resets it; on a secondary device
// player 2 plays there alone.
TEST_F(PreListening, PlayerTwoPlaysOnTheSecondaryDeviceAtTheSlidersGain) {
  S().AudioDeviceSec = 1;
  EffettiGrafici(app()).SetUpAudioPlayers();
  Book(Constant("booked.wav", 0.2f, 3000), "WAV");
  PreAscolto& panel = Open();
  panel.Gain->setValue(150);
  panel.CmdTestPlay->click();
  EXPECT_EQ(Ac().Gain(kPreListen), 150.0f);
  const float main = Pull(100);
  const std::vector<float> second = audio().lastOutput(1);
  ASSERT_FALSE(second.empty());
  EXPECT_NEAR(second[0], 0.3f, 1e-3);
  EXPECT_EQ(main, 0.0f);
  // A double click on the slider puts the gain back to 100.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 10), panel.Gain->mapToGlobal(QPointF(20, 10)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(panel.Gain, &click);
  EXPECT_EQ(panel.Gain->value(), 100);
  EXPECT_EQ(Ac().Gain(kPreListen), 100.0f);
  Pull(50);
  EXPECT_NEAR(audio().lastOutput(1)[0], 0.2f, 1e-3);
}

// While the panel shows, the transport keys leave the show alone; H and J are its own.
TEST_F(PreListening, TheTransportKeysDoNothingWhileItShowsAndHAndJAreItsOwn) {
  using namespace shortcutkeys;
  const std::string playing = Constant("playing.wav", 0.1f, 8000);
  app().utility().LoadFileByType(playing);
  Book(Constant("booked.wav", 0.2f, 3000), "WAV");
  W().FrameList->hide();
  PreAscolto& panel = Open();
  ASSERT_FALSE(panel.isHidden());
  const std::string bookedTitle = W().labelTitleNext->text().toStdString();
  for (int16_t key : {kEsc, kSpace, kEnter, Letter('O'), Letter('F'), Letter('R')}) {
    SCOPED_TRACE(key);
    const int32_t before = ActivePosition();
    W().Form_KeyDown(key, 0);
    PlayOn(100);
    EXPECT_EQ(app().playlist().CurrentSong.cell.path, playing);
    EXPECT_TRUE(Plays(app().audioState().ActiveDeck));
    EXPECT_NEAR(ActivePosition(), before + 100, 15);
    EXPECT_EQ(W().labelTitleNext->text().toStdString(), bookedTitle);
  }
  W().Form_KeyDown(Letter('H'), 0);
  EXPECT_TRUE(Plays(kPreListen));
  PlayOn(200);
  W().Form_KeyDown(Letter('J'), 0);
  EXPECT_NEAR(Cue(), 200, 15);
  EXPECT_TRUE(Plays(app().audioState().ActiveDeck));
}

// A booked CD+G song is heard through the MP3 of the same name, whatever the case of its letters.
TEST_F(PreListening, ACdgSongIsHeardThroughItsMp3) {
  if (!LameAvailable()) GTEST_SKIP() << "lame is not installed";
  const std::string wav = Constant("tone.wav", 0.2f, 1000);
  for (const char* name : {"karaoke.mp3", "karaoke.MP3", "Karaoke.Mp3"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    const std::string cdg = folder.file("karaoke.cdg");
    WriteFileBytes(cdg, std::string(96, '\0'));
    ASSERT_TRUE(EncodeMp3(wav, folder.file(name)));
    Book(cdg, "CDG");
    PreAscolto& panel = Open();
    ASSERT_FALSE(panel.isHidden());
    panel.CmdTestPlay->click();
    PlayOn(100);
    EXPECT_TRUE(Plays(kPreListen));
    EXPECT_GT(Ac().Position(kPreListen), 50);
    panel.CmdClose->click();
  }
}

}  // namespace
