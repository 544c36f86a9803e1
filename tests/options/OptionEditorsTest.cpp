// The options pages' editors as a user works them: sliders and their resets, the number boxes
// that clamp on leaving, the background swatches and the check of the SysEx text.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/Settings.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"

namespace {

class OptionEditors : public OptionsWindow {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override {
    // A test may have closed the window itself, so it is closed here only while it is loaded, and
    // before the base fixture takes its own things down.
    if (app().OpzioniWLoaded()) O().close();
    OptionsWindow::TearDown();
  }
};

// Leaving a box reads the number at the start of its text and pulls it into the box's range: "80
// dB" gives 80 and 150 gives 100. Text without a number gives the box's fallback, 20 for
// labelbaseVol, and so does -3 there. The double-click value is a separate one: labelbaseVol takes
// 75 then, not 20.
TEST_F(OptionEditors, NumberBoxesClampWhenLeftAndTakeTheirValueOnADoubleClick) {
  struct BoxCase {
    const char* box;
    const char* typed;
    const char* left;
  };
  // The cases run on one open window and build on each other. LabelMaxDyn holds 127 by the time
  // LabelMinDyn is tried, yet 81 still comes back as 80.
  const BoxCase cases[] = {
      {"labelbaseVol", "150", "100"}, {"labelbaseVol", "", "20"},      {"labelbaseVol", " 75", "75"},
      {"labelbaseVol", "abc", "20"},  {"labelbaseVol", "075", "75"},   {"labelbaseVol", "80 dB", "80"},
      {"labelbaseVol", "50.5", "50.5"}, {"labelbaseVol", "-3", "20"},  {"LabelMaxDyn", "", "80"},
      {"LabelMaxDyn", "200", "127"},  {"LabelMinDyn", "", "1"},        {"LabelMinDyn", "81", "80"},
      {"MeShT", "-1500", "-999"},     {"MeShT", "", "0"},              {"MeShT", "-12", "-12"},
      {"VolMetT(1)", "128", "127"},   {"VolMetT(0)", "0", "1"},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " '" + c.typed + "'");
    auto* box = Find<NumberBox>(c.box);
    ASSERT_NE(box, nullptr);
    box->setText(QString::fromUtf8(c.typed));
    Leave(box);
    EXPECT_EQ(box->text().toStdString(), c.left);
  }
  const std::pair<const char*, const char*> doubleClicks[] = {{"labelbaseVol", "75"}, {"LabelMaxDyn", "100"},
                                                              {"LabelMinDyn", "50"},  {"MeShT", "0"},
                                                              {"VolMetT(0)", "110"},  {"VolMetT(1)", "110"}};
  for (const auto& [name, value] : doubleClicks) {
    SCOPED_TRACE(name);
    auto* box = Find<NumberBox>(name);
    // 33 is none of the double-click values, so a box that ignored the click would fail.
    box->setText(QStringLiteral("33"));
    DoubleClick(box);
    EXPECT_EQ(box->text().toStdString(), value);
  }
  // None of the number boxes marks the audio setup as changed, neither when left nor on a
  // double-click.
  EXPECT_EQ(O().AudioSetupChanged, 0);
}

TEST_F(OptionEditors, SlidersShowTheirValueAndResetOnADoubleClick) {
  struct SliderCase {
    const char* slider;
    const char* mirror;  // none for the colour bias
    int moved;
    int reset;
    bool marksAudio;
  };
  // The moved value differs from the reset value in each row, so a double-click without effect
  // cannot pass.
  const SliderCase cases[] = {
      {"SliderRis", "LabelRistimer", 50, 20, false},  {"SliderFw", "labelGrFW", 7, 3, false},
      {"SliderAudioBuff", "LabelBuff", 600, 200, true}, {"SliderAD", "LblAD", -150, 0, false},
      {"SliderKarOffset", "LabeloffsetValue", 900, 0, false}, {"SliderCDGD", "LblCDGD", -700, 0, false},
      {"SliderCDGR", nullptr, 3, 10, false},          {"sliderCDGB", nullptr, 15, 10, false},
      {"SliderOUT", "LabelOUT", 400, 10, true},       {"SliderIN", "LabelIN", 400, 50, true},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.slider);
    O().AudioSetupChanged = 0;
    auto* slider = Find<OptionSlider>(c.slider);
    ASSERT_NE(slider, nullptr);
    auto* mirror = c.mirror ? Find<QLabel>(c.mirror) : nullptr;
    slider->setValue(c.moved);
    if (mirror) {
      EXPECT_EQ(mirror->text(), QString::number(c.moved));
    }
    // A set flag is -1, not 1, so code that tests it must not compare with 1.
    EXPECT_EQ(O().AudioSetupChanged, c.marksAudio ? -1 : 0);
    // Clearing the flag between the two steps makes the reset prove its own mark.
    O().AudioSetupChanged = 0;
    DoubleClick(slider);
    EXPECT_EQ(slider->value(), c.reset);
    if (mirror) {
      EXPECT_EQ(mirror->text(), QString::number(c.reset));
    }
    EXPECT_EQ(O().AudioSetupChanged, c.marksAudio ? -1 : 0) << "a reset is a change";
  }
}

// The flags count the user's changes since the load, which clears them.
TEST_F(OptionEditors, TheLoadStartsWithoutChanges) {
  DoubleClick(O().SliderAudioBuff);
  // The flag must be up before the load, or the zero after it would prove nothing.
  ASSERT_EQ(O().AudioSetupChanged, -1);
  O().Form_Load();
  EXPECT_EQ(O().AudioSetupChanged, 0);
  EXPECT_EQ(O().LanguageChanged, 0);
  EXPECT_EQ(O().IsLoading, 0);
}

TEST_F(OptionEditors, ASwatchGivesTheBackgroundSampleItsColourUntilCancelled) {
  // This colour is none of the swatches', so the last check would notice a swatch that had been
  // written to the settings.
  S().BGcl = 0x123456;
  const std::pair<int, int32_t> swatches[] = {{2, 0x0000C0}, {1, 0xE0E0E0}, {3, 0x46290B}, {4, 0x400040}, {0, 0}};
  for (const auto& [index, colour] : swatches) {
    SCOPED_TRACE(index);
    DoubleClick(O().LbColor[size_t(index)]);
    EXPECT_EQ(O().ShapeColor->FillColor(), colour);
  }
  DoubleClick(O().LbColor[2]);
  // The stored number keeps red in its lowest byte: 0x0000C0 is red 192 with no green or blue.
  // Read the usual web way round, it would be blue.
  EXPECT_EQ(ColourOf(O().ShapeColor->FillColor()), QColor(192, 0, 0));
  O().Command1->click();
  EXPECT_EQ(S().BGcl, 0x123456);
}

// The text must be pairs of hex digits with exactly one blank or line break between them. It is
// stored in capitals, outer blanks are dropped and each line break becomes a bar, so a final line
// break leaves a bar at the end. Only the form is checked: "F0 7E" is accepted without a closing
// F7. One bad spot refuses the whole text.
TEST_F(OptionEditors, SysExTextIsStoredNormalisedOrRefusedAsAWhole) {
  struct SysExCase {
    const char* typed;
    const char* stored;  // none: refused
  };
  const SysExCase cases[] = {
      {"f0 7e 7f 09 01 f7", "F0 7E 7F 09 01 F7"},
      {"F0 7E\nF7", "F0 7E|F7"},
      {"  f0 7e  ", "F0 7E"},
      {"F0 7E\n", "F0 7E|"},
      {"", ""},
      {"F07E", nullptr},
      {"F0  7E", nullptr},
      {"G0", nullptr},
      {"\nF0 7E", nullptr},
      {"F0 7E 7", nullptr},
      {"7", nullptr},
  };
  const std::string refused = "SysEx messages are not valid. Rewrite it correctly";
  for (const SysExCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // The switch is turned on before each case, so that a refusal can be seen turning it off.
    S().SysexDtail = true;
    // The list of boxes grows over the loop, so each case is judged by the difference.
    const size_t shownBefore = dialogs().shown().size();
    O().TextSysEx->setPlainText(QString::fromUtf8(c.typed));
    Leave(O().TextSysEx);
    if (c.stored) {
      EXPECT_EQ(S().SysExlist, c.stored);
      EXPECT_EQ(O().TextSysEx->toPlainText(), QString::fromUtf8(c.typed)) << "the box keeps what was typed";
      EXPECT_TRUE(S().SysexDtail);
      EXPECT_EQ(dialogs().shown().size(), shownBefore);
    } else {
      EXPECT_TRUE(ShowedDialog("Info", refused));
      EXPECT_EQ(dialogs().shown().size(), shownBefore + 1);
      EXPECT_EQ(S().SysExlist, "");
      EXPECT_TRUE(O().TextSysEx->toPlainText().isEmpty());
      EXPECT_FALSE(S().SysexDtail);
    }
  }
  // A refused text stays refused when the window is cancelled.
  O().Command1->click();
  EXPECT_EQ(S().SysExlist, "");
  EXPECT_FALSE(S().SysexDtail);
}

TEST_F(OptionEditors, TheFontSampleShowsTheStoredLyricFont) {
  // SetUp has already opened a window with the earlier settings. It is closed and opened again
  // because the sample has to come from the font stored in between.
  O().close();
  SaveSettings([](Settings& s) {
    s.KaraokeFont = "Serif";
    // Bold and italic get opposite values, so a sample that mixed them up would fail.
    s.Mbld = true;
    s.Mitlc = false;
  });
  Open();
  const QFont font = O().LabelFont->font();
  EXPECT_EQ(font.family(), QStringLiteral("Serif"));
  EXPECT_TRUE(font.bold());
  EXPECT_FALSE(font.italic());
}

}  // namespace
