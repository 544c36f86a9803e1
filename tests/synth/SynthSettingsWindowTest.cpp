// The synthesizer's settings window, opened from the Tools menu of the started program with
// the synthesizer on: what its load leaves alone, what each control sends to the synthesizer
// or switches on player 13, the preset lists, and what OK and Cancel leave in lxopt.ini.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <sstream>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "playlist/SongCell.h"
#include "support/TempFolder.h"
#include "synth/RecordedSynth.h"
#include "synth/windows/SynthEngineW.h"

namespace {

using audio::EffectType;
// Runs the started program with a recording synthesizer, opens the settings window and works its
// controls, then compares the settings in memory, the calls sent to the synthesizer and the bytes
// of lxopt.ini. Each test calls Start before OpenFromMenu, because the menu command needs the
// running program. Calls() hands over the recorded calls and empties the record, so a bare Calls()
// marks the point from which a test counts. S() shows what the window stored, while On() asks the
// audio component, which lets a test tell a changed setting from a switched effect.
constexpr int16_t kSynthPlayer = 13;

class SynthSettingsWindow : public RecordedSynth {
 protected:
  // The test's own change runs after SoundFonts is set, so it can override that value as well as
  // add others.
  void Start(const std::function<void(Settings&)>& change = [](Settings&) {}) {
    ASSERT_TRUE(ProgramFolders(home()).Prepare());
    ASSERT_TRUE(StartWithSettings([&](Settings& s) {
      s.SoundFonts = -1;
      change(s);
    }));
  }
  // Opened as the user opens it: the menu window's item.
  SynthEngineW& OpenFromMenu() {
    // Drops what the start sent, so that the next Calls() holds only what opening the window
    // sends.
    Calls();
    app().browseW().Item(QStringLiteral("popSynthLSE"))->trigger();
    auto* window = app().mainw().findChild<SynthEngineW*>();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(window && window->isVisible());
    return *window;
  }
  // Reads the effect's real state on the player, not the setting that asks for it; the two can
  // differ.
  bool On(EffectType type) { return app().audioComponent().EffectOn(kSynthPlayer, type); }
  std::string SettingsFile() { return ReadFileBytes(JoinPath(home(), "lxopt.ini")); }
  // Splits at line feeds only. A carriage return would stay at the end of its line, and a final
  // line feed adds no empty line.
  static std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Sends a lone double-click to the middle of the widget, with no press or release before it, so
  // the slider's ordinary mouse handling does not move it first. sendEvent returns after the
  // handler has run, so the result can be checked at once.
  static void DoubleClick(QWidget& widget) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &click);
  }
};

TEST_F(SynthSettingsWindow, OpensModalOverAHeldMainWindowAndLetsItGoOnClose) {
  Start();
  SynthEngineW& w = OpenFromMenu();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("LSE Settings"));
  EXPECT_TRUE(w.isModal());
  EXPECT_EQ(w.windowType(), Qt::Tool);
  EXPECT_FALSE(app().mainw().updatesEnabled());
  EXPECT_EQ(app().playlist().OptionsDialogOpen, -1);
  // isVisibleTo asks whether the control itself is hidden inside the window, whatever the state of
  // the window.
  EXPECT_FALSE(w.CheckCustEFF->isVisibleTo(&w));
  EXPECT_FALSE(w.FrameEff->isVisibleTo(&w));
  EXPECT_EQ(w.CheckCustEFF->text(), QStringLiteral("Use custom engine EFX"));
  // The load sends the two levels as they are stored.
  EXPECT_EQ(Calls(), (Lines{"ChannelEvent 13 31 100 0", "ChannelEvent 13 37 100 0"}));
  w.CMDAnnulla->click();
  EXPECT_TRUE(app().mainw().updatesEnabled());
  EXPECT_EQ(app().playlist().OptionsDialogOpen, 0);
}

TEST_F(SynthSettingsWindow, LoadSwitchesNoEffectAndClicksAfterItDo) {
  Start([](Settings& s) {
    s.LseComp = true;
    s.LseEnchhold = true;
  });
  // The start put both on player 13; taken off behind the settings' back, the load must not
  // put them back, nor take them off once they are on.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "effects on" : "effects off");
    // Goes to the audio component directly and leaves the settings true, so the boxes load checked
    // in both passes while the effects are off in one and on in the other.
    app().audioComponent().EffectSwitch(kSynthPlayer, EffectType::Compressor, on);
    app().audioComponent().EffectSwitch(kSynthPlayer, EffectType::ParamEq, on);
    SynthEngineW& w = OpenFromMenu();
    EXPECT_TRUE(w.CheckLseComp->isChecked());
    EXPECT_TRUE(w.CheckEnhancer->isChecked());
    EXPECT_EQ(On(EffectType::Compressor), on);
    EXPECT_EQ(On(EffectType::ParamEq), on);
    w.CMDAnnulla->click();
  }
  // The last pass left both effects on, which is where the clicks below start from: the first
  // click turns an effect off, the second turns it on again.
  SynthEngineW& w = OpenFromMenu();
  const std::tuple<QCheckBox*, EffectType, bool Settings::*> boxes[] = {
      {w.CheckLseComp, EffectType::Compressor, &Settings::LseComp},
      {w.CheckEnhancer, EffectType::ParamEq, &Settings::LseEnchhold},
  };
  for (const auto& [box, type, setting] : boxes) {
    SCOPED_TRACE(box->objectName().toStdString());
    box->click();
    EXPECT_FALSE(S().*setting);
    EXPECT_FALSE(On(type));
    box->click();
    EXPECT_TRUE(S().*setting);
    EXPECT_TRUE(On(type));
  }
}

TEST_F(SynthSettingsWindow, BoxesClickedWhileTheWindowLoadsDoNothing) {
  Start();
  SynthEngineW& w = OpenFromMenu();
  // The first opening is only there to get the window. The test relies on the same window object
  // being loaded again, since the handler below is connected to its slider.
  w.CMDAnnulla->click();
  bool clicked = false;
  // Hooks into the load from inside: a slider moved by the load emits valueChanged while Loading()
  // is still true, and the handler uses the other controls at that moment.
  QObject::connect(w.LSECSl[0], &QSlider::valueChanged, &w, [&] {
    if (!w.Loading() || clicked) return;
    clicked = true;
    w.CheckLseComp->click();
    w.CheckEnhancer->click();
    // setCurrentIndex alone does not emit activated, the signal a user's choice gives, so the test
    // emits it by hand.
    w.ComboTuning->setCurrentIndex(150);
    w.ComboTuning->activated(150);
  });
  S().LSECGain = 9;  // so that the load moves the slider
  OpenFromMenu();
  // Without this check the expectations below would also pass if the slider had never moved and
  // nothing had been clicked.
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(S().LseComp);
  EXPECT_FALSE(S().LseEnchhold);
  EXPECT_EQ(S().MIDISYNTHCHRD, 0);
  EXPECT_FALSE(On(EffectType::Compressor));
  EXPECT_FALSE(On(EffectType::ParamEq));
}

TEST_F(SynthSettingsWindow, SlidersSetTheirValuesLabelsAndResets) {
  Start();
  SynthEngineW& w = OpenFromMenu();
  // The slider counts fifths of the ratio: 17 / 5 = 3.4. The label shows the slider's position,
  // not the ratio.
  w.LSECSl[2]->setValue(17);
  EXPECT_FLOAT_EQ(S().LSECRatio, 3.4f);
  EXPECT_EQ(w.LabelLSEC[2]->text(), QStringLiteral("17"));
  struct Label {
    int value;
    const char* text;
  };
  // Here it is the other way round from the ratio: the label shows a converted figure, 8043 for
  // position 93, while the setting keeps the position itself.
  for (const Label& l : {Label{93, "8043"}, Label{15, "33"}}) {
    w.LSEENSl[1]->setValue(l.value);
    EXPECT_EQ(w.LabelEnh[1]->text(), QString::fromLatin1(l.text));
    EXPECT_FLOAT_EQ(S().Lseeqfn, float(l.value));
  }
  struct Reset {
    QSlider* slider;
    int value;
  };
  const Reset resets[] = {
      {w.LSECSl[0], 3},       {w.LSECSl[1], -30},     {w.LSECSl[2], 20},      {w.LSEENSl[0], 4},
      {w.LSEENSl[1], 93},     {w.LSEENSl[2], 12},     {w.SliderCHGain, 100},  {w.SoundFrev, 100},
      {w.SoundFCho, 100},     {w.ReverbSL[0], 2500},  {w.ReverbSL[1], 150},   {w.ReverbSL[2], 16000},
      {w.ReverbSL[3], 80},    {w.ChorusSL[0], 0},     {w.ChorusSL[1], 60},    {w.ChorusSL[2], 100},
      {w.ChorusSL[3], 100},   {w.ChorusSL[4], 0},
  };
  for (const Reset& r : resets) {
    SCOPED_TRACE(r.slider->objectName().toStdString());
    // Moves the slider away from its reset value first, to the maximum if the minimum is that
    // value. Otherwise the check could pass without the double-click doing anything.
    r.slider->setValue(r.slider->minimum() == r.value ? r.slider->maximum() : r.slider->minimum());
    DoubleClick(*r.slider);
    EXPECT_EQ(r.slider->value(), r.value);
  }
  // The double-click also reached the setting: position 20 gives 20 / 5 = 4.0.
  EXPECT_FLOAT_EQ(S().LSECRatio, 4.0f);
  // The levels are sent as they move; the volume goes to both fonts.
  Calls();
  w.SoundFrev->setValue(150);
  w.SoundFCho->setValue(20);
  w.SliderCHGain->setValue(80);
  const Lines calls = Calls();
  EXPECT_EQ(calls[0], "ChannelEvent 13 31 150 0");
  EXPECT_EQ(calls[1], "ChannelEvent 13 37 20 0");
  // rfind with position 0 is a test for the prefix; one SetFontVolume call is expected for each of
  // the two fonts.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("SetFontVolume", 0) == 0; }), 2);
}

TEST_F(SynthSettingsWindow, ReverbPresetMovesTheSlidersAndSendsOnlyWithCustomEffects) {
  for (bool custom : {true, false}) {
    SCOPED_TRACE(custom ? "CustomEff on" : "CustomEff off");
    // Starts the program afresh in each pass, because CustomEff has to be in place before the
    // window loads.
    Start([&](Settings& s) { s.CustomEff = custom; });
    SynthEngineW& w = OpenFromMenu();
    ASSERT_EQ(w.ComboREV->count(), 16);
    ASSERT_EQ(w.ComboCHO->count(), 20);
    // The name is padded with blanks to 32 characters: 6 of text and 26 spaces.
    EXPECT_EQ(w.ComboREV->itemText(1), QStringLiteral("Hall 1") + QString(26, QLatin1Char(' ')));
    EXPECT_EQ(w.ComboREV->currentIndex(), -1);
    Calls();
    w.ComboREV->setCurrentIndex(1);
    w.ComboREV->activated(1);
    const std::array<int, 4> hall = {2500, 0, 4000, 0};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(w.ReverbSL[i]->value(), hall[i]);
      EXPECT_EQ(w.LabelRev[i]->text(), QString::number(hall[i]));
    }
    // The four slider values go out in order as events 27 to 30. Without custom effects the
    // sliders and labels still move, but nothing is sent.
    const Lines sent = custom ? Lines{"ChannelEvent 13 27 2500 0", "ChannelEvent 13 28 0 0",
                                      "ChannelEvent 13 29 4000 0", "ChannelEvent 13 30 0 0"}
                              : Lines{};
    EXPECT_EQ(Calls(), sent);
    w.cmdOK->click();
    // OK stores the preset's values in both passes, even when none of them was sent.
    EXPECT_EQ(S().LseReverb, (std::array<int32_t, 4>{2500, 0, 4000, 0}));
  }
}

TEST_F(SynthSettingsWindow, OkStoresThePolyphonyAndSendsIt) {
  Start([](Settings& s) { s.LsePoly = 32; });
  // The running program's own file: two records are derived in memory at start.
  app().options().SaveOptions();
  const std::vector<std::string> before = FileLines(SettingsFile());
  SynthEngineW& w = OpenFromMenu();
  EXPECT_EQ(w.ComboPoly->currentText(), QStringLiteral("32 notes"));
  Calls();
  w.ComboPoly->setCurrentIndex(w.ComboPoly->findText(QStringLiteral("64 notes")));
  w.cmdOK->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(S().LsePoly, 64);
  EXPECT_EQ(Calls(), Lines{"SetPolyphony 13 64"});
  const std::vector<std::string> after = FileLines(SettingsFile());
  // Equal line counts make the comparison by index below valid; an added or lost line would shift
  // all those after it.
  ASSERT_EQ(after.size(), before.size());
  std::vector<size_t> changed;
  for (size_t n = 0; n < after.size(); ++n)
    if (after[n] != before[n]) changed.push_back(n);
  // Only the polyphony record may differ. The assertion also guards changed[0] below.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_NE(after[changed[0]].find("lsepoly"), std::string::npos) << after[changed[0]];
  EXPECT_NE(after[changed[0]].find("64"), std::string::npos) << after[changed[0]];
  EXPECT_EQ(app().playlist().OptionsDialogOpen, 0);
  EXPECT_TRUE(app().mainw().updatesEnabled());
}

TEST_F(SynthSettingsWindow, CancelKeepsTheFileAndTheCompressorInTheSettings) {
  Start();
  const std::string before = SettingsFile();
  SynthEngineW& w = OpenFromMenu();
  w.CheckLseComp->click();
  w.SoundFrev->setValue(20);
  w.CMDAnnulla->click();
  EXPECT_EQ(SettingsFile(), before);
  // Cancel does not undo everything: the clicked compressor stays on in the settings in memory,
  // while the reverb level goes back to 100. The file is untouched in both cases.
  EXPECT_TRUE(S().LseComp);
  EXPECT_EQ(S().Revlev, 100);
}

TEST_F(SynthSettingsWindow, TuningListTunesEveryKey) {
  Start();
  SynthEngineW& w = OpenFromMenu();
  ASSERT_EQ(w.ComboTuning->count(), 201);
  Calls();
  // findText matches the whole text by default, so "-50" is not taken for "50".
  const int plus50 = w.ComboTuning->findText(QStringLiteral("50"));
  w.ComboTuning->setCurrentIndex(plus50);
  w.ComboTuning->activated(plus50);
  EXPECT_EQ(S().MIDISYNTHCHRD, 50);
  EXPECT_EQ(Calls(), Tuning(12288));
}

}  // namespace
