// The audio settings window through the program's own start-up and its menu item: the master
// levels and each player's share of them, the compressor and enhancer sliders, boxes and
// resets, the fill that must change nothing, and what OK and Cancel leave in the settings file.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <functional>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/windows/LyravoxAudioW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "audio/CrossfadeState.h"
#include "support/AppFixture.h"
#include "support/TempFolder.h"

namespace {

using audio::EffectType;

class AudioSettingsWindow : public AppFixture {
 protected:
  // The folders are prepared first, then the program starts with the settings as `change` has
  // altered them. A failed ASSERT leaves only this method, not the test that called it.
  void Start(const std::function<void(Settings&)>& change = [](Settings&) {}) {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    ASSERT_TRUE(StartWithSettings(change));
  }
  // Opened as the user opens it: the menu window's item.
  LyravoxAudioW& OpenFromMenu() {
    // trigger() comes back while the window is still up, so the test can go on and work its
    // controls. The checks are EXPECT because ASSERT needs a method that returns void.
    app().browseW().Item(QStringLiteral("popLyravoxAudio"))->trigger();
    auto* window = app().mainw().findChild<LyravoxAudioW*>();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(window && window->isVisible());
    return *window;
  }
  float Volume(int16_t player) { return app().audioComponent().Volume(player); }
  bool On(int16_t player, EffectType type) { return app().audioComponent().EffectOn(player, type); }
  std::string SettingsFile() { return ReadFileBytes(JoinPath(home(), "lxopt.ini")); }
  // Sent straight to the widget with no press before it, and handled before this method returns.
  // The middle is used so that the click lands on the widget whatever its size.
  static void DoubleClick(QWidget& widget) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &click);
  }
};

TEST_F(AudioSettingsWindow, OpensModalOverAHeldMainWindowAndLetsItGoOnClose) {
  Start([](Settings& s) {
    s.AudioMVOL = 70;
    s.AudioMVOL2 = 35;
    s.AUDIOTUNE = -25;
    s.CompressorRatio = 3.1f;
    s.AudioEFQ = 93;
  });
  LyravoxAudioW& w = OpenFromMenu();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Lyravox Audio Settings"));
  EXPECT_TRUE(w.isModal());
  EXPECT_EQ(w.windowType(), Qt::Tool);
  EXPECT_FALSE(app().mainw().updatesEnabled());
  // The window is a child of the main window, whose updates are off, and it must still be able to
  // paint itself.
  EXPECT_TRUE(w.updatesEnabled());
  EXPECT_EQ(app().playlist().OptionsDialogOpen, -1);

  EXPECT_EQ(w.SliderCHGain->value(), 70);
  EXPECT_EQ(w.SliderCHGain2nd->value(), 35);
  // One entry for each whole step from -100 to 100, so index 150 is "50".
  EXPECT_EQ(w.ComboTuning->count(), 201);
  EXPECT_EQ(w.ComboTuning->itemText(0), QStringLiteral("-100"));
  EXPECT_EQ(w.ComboTuning->currentText(), QStringLiteral("-25"));
  // The ratio shows as its step, rounded down, and the fill stores nothing back.
  EXPECT_EQ(w.LSECSl[2]->value(), 15);
  EXPECT_EQ(w.LabelLSEC[2]->text(), QStringLiteral("15"));
  EXPECT_FLOAT_EQ(S().CompressorRatio, 3.1f);
  // The label is the cube of the slider value divided by 100 with the fraction dropped: 93 gives
  // 804357 / 100, shown as 8043.
  EXPECT_EQ(w.LabelEnh[1]->text(), QStringLiteral("8043"));

  w.CMDAnnulla->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(app().mainw().updatesEnabled());
  EXPECT_EQ(app().playlist().OptionsDialogOpen, 0);
  // A second choice of the item shows the same window again.
  EXPECT_EQ(&OpenFromMenu(), &w);
  // Closed here by the window's own close and not by its button; the main window must be let go
  // either way.
  w.close();
  EXPECT_TRUE(app().mainw().updatesEnabled());
}

// One move of the master: the volumes before it, taken as shares of `master`, and the volumes
// expected after it, all in percent.
struct MasterCase {
  const char* name;
  int16_t master;                // stored "AudioMVOL"
  std::array<float, 3> before;   // players 0, 1 and 2 as the component has them
  int moveTo;
  std::array<float, 3> after;
};

TEST_F(AudioSettingsWindow, MasterMoveKeepsEachPlayersShare) {
  // The new volume is before * moveTo / master: 80 * 60 / 100 = 48, and 48 * 100 / 70 = 68.57
  // becomes 69. A master of 0 gives no share to work from, so the volumes stay.
  const MasterCase cases[] = {
      {"deck at 80 of 100", 100, {80, 0, 0}, 60, {48, 0, 0}},
      {"shares of a lower master", 50, {40, 20, 50}, 100, {80, 40, 100}},
      {"a share rounds to the nearest percent", 70, {48, 0, 0}, 100, {69, 0, 0}},
      {"a stored master of 0 keeps every volume", 0, {55, 30, 12}, 60, {55, 30, 12}},
  };
  Start();
  for (const MasterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored master and the volumes are set before the window opens, as the fill takes the
    // slider from the setting. A QSlider reports only a changed value, so each moveTo differs from
    // its master.
    S().AudioMVOL = c.master;
    for (int16_t p = 0; p < 3; ++p) app().audioComponent().SetVolume(p, c.before[size_t(p)]);
    LyravoxAudioW& w = OpenFromMenu();
    w.SliderCHGain->setValue(c.moveTo);
    EXPECT_EQ(S().AudioMVOL, c.moveTo);
    for (int16_t p = 0; p < 3; ++p) EXPECT_FLOAT_EQ(Volume(p), c.after[size_t(p)]) << "player " << p;
    // Closes the window so that the next case opens and fills it anew.
    w.CmdAnnulla_Click();
  }
}

TEST_F(AudioSettingsWindow, DraggingTheMasterDuringACrossFadeKeepsTheDecksRatio) {
  Start();
  AudioEngine& engine = app().audioEngine();
  engine.SetPlayerVolume(0, 30);
  engine.SetPlayerVolume(1, 70);
  app().crossfade().MixingActive.Set();
  LyravoxAudioW& w = OpenFromMenu();
  // Sixty small moves, so that a rounding error in each could add up. Whole percents would bend 30
  // to 70 at once, since the first move gives 29.7 and 69.3. Cross-multiplying checks the ratio
  // without a division.
  for (int master = 99; master >= 40; --master) {
    w.SliderCHGain->setValue(master);
    ASSERT_FLOAT_EQ(Volume(0) * 70, Volume(1) * 30) << "master " << master;
  }
  EXPECT_FLOAT_EQ(Volume(0), 12);
  EXPECT_FLOAT_EQ(Volume(1), 28);
}

TEST_F(AudioSettingsWindow, SecondTrackMasterRelevelsTheSecondTrack) {
  Start();
  app().audioState().SecondTrackVolume = 81;  // 80 %
  LyravoxAudioW& w = OpenFromMenu();
  w.SliderCHGain2nd->setValue(50);
  EXPECT_EQ(S().AudioMVOL2, 50);
  // The stored 81 stands for 80 %, of which a master of 50 leaves 40; the second track is heard
  // through player 17.
  EXPECT_FLOAT_EQ(Volume(17), 40);
}

TEST_F(AudioSettingsWindow, TuningChoiceRetunesTheActiveDeck) {
  Start();
  LyravoxAudioW& w = OpenFromMenu();
  w.ComboTuning->setCurrentIndex(w.ComboTuning->findText(QStringLiteral("50")));
  EXPECT_EQ(S().AUDIOTUNE, 50);
  // The list counts in hundredths of the engine's pitch value, so 50 becomes 0.5.
  EXPECT_FLOAT_EQ(app().audioEngine().PlayerPitch(int16_t(app().audioState().ActiveDeck)), 0.5f);
}

// `index` picks the slider and its label in the compressor's or the enhancer's arrays, and
// `setting` points to the member of Settings the slider must write, so one loop serves them all.
// `stored` can differ from `value`: ratio step 40 is stored as 8.
struct SliderCase {
  bool compressor;  // else the enhancer
  int index;
  int value;
  float Settings::*setting;
  float stored;
  const char* label;
};

TEST_F(AudioSettingsWindow, EffectSlidersStoreTheirValuesAndLabelThem) {
  const SliderCase cases[] = {
      {true, 0, -12, &Settings::AudioCGain, -12, "-12"},
      {true, 1, -45, &Settings::AudioCThold, -45, "-45"},
      {true, 2, 1, &Settings::CompressorRatio, 0.2f, "1"},
      {true, 2, 40, &Settings::CompressorRatio, 8, "40"},
      {false, 0, 9, &Settings::AudioEGN, 9, "9"},
      {false, 1, 15, &Settings::AudioEFQ, 15, "33"},
      {false, 1, 110, &Settings::AudioEFQ, 110, "13310"},
      {false, 2, 36, &Settings::AudioEAMPL, 36, "36"},
  };
  Start();
  LyravoxAudioW& w = OpenFromMenu();
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.compressor ? "compressor " : "enhancer ") << c.index << " at " << c.value);
    QSlider& slider = *(c.compressor ? w.LSECSl : w.LSEENSl)[size_t(c.index)];
    slider.setValue(c.value);
    EXPECT_FLOAT_EQ(S().*c.setting, c.stored);
    EXPECT_EQ((c.compressor ? w.LabelLSEC : w.LabelEnh)[size_t(c.index)]->text(), QString::fromLatin1(c.label));
  }
}

TEST_F(AudioSettingsWindow, DoubleClickResetsEachEffectSliderToItsDefault) {
  const SliderCase cases[] = {
      {true, 0, 3, &Settings::AudioCGain, 3, "3"},
      {true, 1, -30, &Settings::AudioCThold, -30, "-30"},
      {true, 2, 20, &Settings::CompressorRatio, 4, "20"},
      {false, 0, 4, &Settings::AudioEGN, 4, "4"},
      {false, 1, 93, &Settings::AudioEFQ, 93, "8043"},
      {false, 2, 12, &Settings::AudioEAMPL, 12, "12"},
  };
  // Each setting starts away from its default, so a reset that did nothing would be noticed.
  Start([](Settings& s) {
    s.AudioCGain = -15;
    s.AudioCThold = -60;
    s.CompressorRatio = 1;
    s.AudioEGN = -15;
    s.AudioEFQ = 15;
    s.AudioEAMPL = 1;
  });
  LyravoxAudioW& w = OpenFromMenu();
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.compressor ? "compressor " : "enhancer ") << c.index);
    QSlider& slider = *(c.compressor ? w.LSECSl : w.LSEENSl)[size_t(c.index)];
    DoubleClick(slider);
    EXPECT_EQ(slider.value(), c.value);
    EXPECT_FLOAT_EQ(S().*c.setting, c.stored);
    EXPECT_EQ((c.compressor ? w.LabelLSEC : w.LabelEnh)[size_t(c.index)]->text(), QString::fromLatin1(c.label));
  }
}

TEST_F(AudioSettingsWindow, BoxesSwitchTheirEffectOnBothDecks) {
  Start();
  LyravoxAudioW& w = OpenFromMenu();
  // Each box stands with the effect it must switch and the setting it must write. Both decks have
  // to follow, not just the active one.
  const std::tuple<QCheckBox*, EffectType, bool Settings::*> boxes[] = {
      {w.CheckAudioComp, EffectType::Compressor, &Settings::AudioComp},
      {w.CheckEnhancer, EffectType::ParamEq, &Settings::AudioENH},
  };
  for (const auto& [box, type, setting] : boxes) {
    SCOPED_TRACE(box->objectName().toStdString());
    box->click();
    EXPECT_TRUE(S().*setting);
    EXPECT_TRUE(On(0, type));
    EXPECT_TRUE(On(1, type));
    // A slider moved while the effect is on leaves it on.
    w.LSECSl[0]->setValue(7);
    w.LSEENSl[0]->setValue(7);
    EXPECT_TRUE(On(0, type) && On(1, type));
    box->click();
    EXPECT_FALSE(S().*setting);
    EXPECT_FALSE(On(0, type));
    EXPECT_FALSE(On(1, type));
  }
}

TEST_F(AudioSettingsWindow, ClicksWhileTheWindowFillsChangeNothing) {
  Start([](Settings& s) { s.AudioMVOL = 60; });
  // Opened and closed once to have the window object to connect to; this leaves its master slider
  // at 60.
  LyravoxAudioW& w = OpenFromMenu();
  w.CmdAnnulla_Click();
  app().audioComponent().SetVolume(0, 47);  // a share of 78.33 %: any re-levelling moves it
  // A master other than the slider's 60 makes the next fill move the slider, which sends the
  // signal the clicks below hang on.
  S().AudioMVOL = 70;
  // The user clicks both boxes and the tuning list as the master slider takes its value.
  bool clicked = false;
  QObject::connect(w.SliderCHGain, &QSlider::valueChanged, &w, [&] {
    // Acts only during a fill, which Loading() tells from a user's own move, and only on the first
    // signal.
    if (!w.Loading() || clicked) return;
    clicked = true;
    w.CheckAudioComp->click();
    w.CheckEnhancer->click();
    w.ComboTuning->setCurrentIndex(150);
  });
  OpenFromMenu();
  // Without this the checks below would also pass if the signal had never come.
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(S().AudioComp);
  EXPECT_FALSE(S().AudioENH);
  EXPECT_EQ(S().AUDIOTUNE, 0);
  EXPECT_EQ(S().AudioMVOL, 70);
  for (int16_t deck : {0, 1}) {
    EXPECT_FALSE(On(deck, EffectType::Compressor));
    EXPECT_FALSE(On(deck, EffectType::ParamEq));
  }
  EXPECT_FLOAT_EQ(Volume(0), 47);
  // The rest of the fill shows the settings as they are.
  EXPECT_FALSE(w.CheckAudioComp->isChecked());
  EXPECT_FALSE(w.CheckEnhancer->isChecked());
  EXPECT_EQ(w.ComboTuning->currentText(), QStringLiteral("0"));
}

TEST_F(AudioSettingsWindow, CancelKeepsTheFileAndTheNewLevels) {
  Start();
  app().audioEngine().SetPlayerVolume(0, 80);
  const std::string before = SettingsFile();
  LyravoxAudioW& w = OpenFromMenu();
  w.SliderCHGain->setValue(60);
  w.CheckAudioComp->click();
  w.LSECSl[2]->setValue(40);
  w.CMDAnnulla->click();
  // Cancel leaves the file byte for byte as it was but takes nothing back from the running
  // program: the volume stays at 80 * 60 / 100 = 48 and the compressor stays on.
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_FLOAT_EQ(Volume(0), 48);
  EXPECT_TRUE(On(0, EffectType::Compressor));
  EXPECT_EQ(S().AudioMVOL, 60);
  // A new start reads the file again, so the values that were not saved give way to master 100,
  // compressor off and ratio 3.
  Restart();
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  EXPECT_EQ(S().AudioMVOL, 100);
  EXPECT_FALSE(S().AudioComp);
  EXPECT_FLOAT_EQ(S().CompressorRatio, 3);
}

TEST_F(AudioSettingsWindow, OkWritesTheSettingsFile) {
  Start();
  LyravoxAudioW& w = OpenFromMenu();
  w.SliderCHGain->setValue(60);
  w.CheckEnhancer->click();
  w.LSEENSl[1]->setValue(110);
  w.cmdOK->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(app().mainw().updatesEnabled());
  // Restarted so that the values checked come from the written file and not from memory.
  Restart();
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  EXPECT_EQ(S().AudioMVOL, 60);
  EXPECT_TRUE(S().AudioENH);
  EXPECT_FLOAT_EQ(S().AudioEFQ, 110);
}

}  // namespace
