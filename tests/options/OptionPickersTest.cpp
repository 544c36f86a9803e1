// The options window's pickers: the colour buttons edit their swatches until Apply, the lyric
// font and the theme change the settings at once, and the first page button is pressed at the
// window's first activation in the run only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/Settings.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "platform/Dialogs.h"

namespace {

class OptionPickers : public OptionsWindow {
 protected:
  void Apply() {
    dialogs().AnswerMessage(platform::MsgAnswer::Yes);
    O().CmdAPPLY->click();
  }
};

struct ColourButton {
  const char* button;
  const char* swatch;
  std::function<int32_t(const Settings&)> setting;
};

TEST_F(OptionPickers, EachColourButtonEditsItsSwatchAndApplyStoresIt) {
  const ColourButton buttons[] = {
      {"CmdChCol(0)", "SongListColor(0)", [](const Settings& s) { return s.ListBG; }},
      {"CmdChCol(1)", "SongListColor(1)", [](const Settings& s) { return s.ListHLIG; }},
      {"CmdChCol(2)", "SongListColor(2)", [](const Settings& s) { return s.Midicol; }},
      {"CmdChCol(3)", "SongListColor(3)", [](const Settings& s) { return s.Audiocol; }},
      {"CmdChCol(4)", "SongListColor(4)", [](const Settings& s) { return s.Cdgcol; }},
      {"CmdChCol(5)", "SongListColor(5)", [](const Settings& s) { return s.Videocol; }},
      {"CmdKarCol(0)", "ShapeKarColor(0)", [](const Settings& s) { return s.BackText[0]; }},
      {"CmdKarCol(1)", "ShapeBackColor(0)", [](const Settings& s) { return s.ColoreKaraoke[0]; }},
      {"CmdKarCol(2)", "ShapeOutColor", [](const Settings& s) { return s.OutColorShadow; }},
      {"CmdKarCol(3)", "ShapeExtraColor", [](const Settings& s) { return s.ScLineCol; }},
      {"CmdKarCol(4)", "ShapeKarColor(1)", [](const Settings& s) { return s.BackText[1]; }},
      {"CmdKarCol(5)", "ShapeBackColor(1)", [](const Settings& s) { return s.ColoreKaraoke[1]; }},
      {"CustCol", "ShapeColor", [](const Settings& s) { return s.BGcl; }},
  };
  Open();
  int32_t colour = 0x010101;
  for (const ColourButton& b : buttons) {
    SCOPED_TRACE(b.button);
    const int32_t stored = b.setting(S());
    auto* swatch = Find<ColorSwatch>(b.swatch);
    ASSERT_NE(swatch, nullptr);
    const int32_t shown = swatch->FillColor();
    dialogs().AnswerPickColour(std::nullopt);
    Find<QPushButton>(b.button)->click();
    EXPECT_EQ(swatch->FillColor(), shown) << "a cancelled dialog leaves the swatch";
    colour += 0x030507;
    dialogs().AnswerPickColour(colour);
    Find<QPushButton>(b.button)->click();
    EXPECT_EQ(swatch->FillColor(), colour);
    EXPECT_EQ(b.setting(S()), stored) << "the setting waits for Apply";
  }
  Apply();
  colour = 0x010101;
  for (const ColourButton& b : buttons) {
    colour += 0x030507;
    EXPECT_EQ(b.setting(S()), colour) << b.button;
  }
}

TEST_F(OptionPickers, AThemeSetsItsColoursNumberAndPictureAtOnce) {
  OpzioniW& w = Open();
  w.ComboTema->setCurrentIndex(4);
  EXPECT_EQ(ColourOf(w.ShapeOutColor->FillColor()), QColor(240, 240, 0));
  EXPECT_EQ(ColourOf(w.ShapeKarColor[0]->FillColor()), QColor(1, 1, 1));
  EXPECT_EQ(ColourOf(w.ShapeBackColor[0]->FillColor()), QColor(255, 0, 0));
  EXPECT_EQ(S().Theme, 4);
  EXPECT_EQ(S().OutColorShadow, ValueOfColor(240, 240, 0));
  EXPECT_EQ(S().BackText[0], ValueOfColor(1, 1, 1));
  EXPECT_EQ(S().ColoreKaraoke[0], ValueOfColor(255, 0, 0));
  EXPECT_EQ(S().ImageKar, app().InProgramFolder("res/lfs4.rsc"));
  const int32_t alternate = S().BackText[1];
  w.Command1->click();
  EXPECT_EQ(S().Theme, 4) << "Cancel keeps the theme";
  EXPECT_EQ(S().ColoreKaraoke[0], ValueOfColor(255, 0, 0));
  EXPECT_EQ(S().BackText[1], alternate) << "a theme leaves the alternative colours";

  // Themes 21 and 22 share their colours and differ in their pictures.
  Open().ComboTema->setCurrentIndex(21);
  const int32_t sung = S().ColoreKaraoke[0];
  O().ComboTema->setCurrentIndex(22);
  EXPECT_EQ(S().ColoreKaraoke[0], sung);
  EXPECT_EQ(S().Theme, 22);
  EXPECT_EQ(S().ImageKar, app().InProgramFolder("res/lfs22.rsc"));

  // A colour picked after the theme wins at Apply.
  dialogs().AnswerPickColour(0x123456);
  O().CmdKarCol[1]->click();
  Apply();
  EXPECT_EQ(S().ColoreKaraoke[0], 0x123456);
  EXPECT_EQ(S().Theme, 22);
}

struct FontCase {
  const char* what;
  std::optional<platform::FontChoice> chosen;
  std::string name;
  int size;
  bool bold, italic;
};

TEST_F(OptionPickers, TheLyricFontChangesAtOnceWithItsSizeCutAndRounded) {
  const FontCase cases[] = {
      {"large", platform::FontChoice{"Serif", 96, true, false}, "Serif", 72, true, false},
      {"half down to even", platform::FontChoice{"Sans", 10.5, false, true}, "Sans", 10, false, true},
      {"half up to even", platform::FontChoice{"Monospace", 11.5, true, true}, "Monospace", 12, true, true},
      {"no name", platform::FontChoice{"", 30, false, false}, "Monospace", 12, true, true},
      {"cancelled", std::nullopt, "Monospace", 12, true, true},
  };
  OpzioniW& w = Open();
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs().AnswerPickFont(c.chosen);
    w.CmdFont->click();
    EXPECT_EQ(S().KaraokeFont, c.name);
    EXPECT_EQ(S().FontSizeMain, c.size);
    EXPECT_EQ(S().Mbld, c.bold);
    EXPECT_EQ(S().Mitlc, c.italic);
    EXPECT_EQ(W().font().family().toStdString(), c.name);
    EXPECT_EQ(W().PictureLogVid->font().family().toStdString(), c.name);
    EXPECT_EQ(w.LabelFont->text().toStdString(), c.name);
    EXPECT_EQ(w.LabelFont->font().family().toStdString(), c.name);
    EXPECT_EQ(w.LabelFont->font().bold(), c.bold);
  }
  // The dialog starts from the lyric font the settings hold, its size included.
  ASSERT_FALSE(dialogs().shown().empty());
  w.Command1->click();
  EXPECT_EQ(S().KaraokeFont, "Monospace") << "Cancel of the window keeps the font";
  EXPECT_EQ(S().FontSizeMain, 12);
}

TEST_F(OptionPickers, TheFirstPageButtonIsPressedAtTheFirstActivationOnly) {
  for (const int opening : {1, 2}) {
    SCOPED_TRACE(opening);
    OpzioniW& w = Open();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    ASSERT_TRUE(w.isActiveWindow());
    EXPECT_EQ(w.Option1[0]->Value(), opening == 1 ? 1 : 0);
    w.close();
  }
}

}  // namespace
