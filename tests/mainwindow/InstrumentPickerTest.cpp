// The instrument picker on the main window and the sound menu it pops: the family's eight
// sounds from the name tables, the extra voices of its family, the channel's program override,
// the captions of its two modes; and the sound menu's extra-voice items as the tables fill them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/vbkFlat.h"
#include "songdb/ChannelOverrides.h"
#include "support/PopupMenus.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"
#include "synth/windows/EasyInstrument.h"

namespace {

using Strings = std::vector<std::string>;

// Drives the instrument picker and the sound menu it pops, with names the tests write into the
// shared sound tables. ShowFor selects a channel and sets the picker's mode, a family button then
// fills and pops the menu, and SoundCaptions and ShownVoices read back the items. The captions and
// visibility of those items outlast the closed menu, so they can be read after the click, and they
// stay until the next fill. Other tests call UserSuoni directly to check filling and rebuilding
// the extra-voice items without the picker.
class InstrumentPicker : public WindowSong {
 protected:
  EasyInstrument& P() { return *W().EasyInstrument; }
  BrowseW& Menus() { return app().browseW(); }
  SoundNameTables& T() { return app().soundNames(); }
  // Stores the name through FixedSoundName, which pads it with blanks; that is why the expected
  // captions end in spaces, 24 characters in all.
  static void Put(ExtraVoiceRecord& voice, const std::string& name, int program, int msb) {
    voice.Name = FixedSoundName(name);
    voice.Program = uint8_t(program);
    voice.MSB = uint8_t(msb);
  }
  // As a program label of the editors shows it.
  void ShowFor(int channel) {
    // The channel must be set before INIT, which writes it into the picker's channel label.
    app().viewFlags().SelectedChannel = uint8_t(channel);
    P().move(300, 60);
    P().show();
    // Channel 10 gets mode 1, the drum kit captions; the other channels get mode 0, the instrument
    // families.
    P().INIT(channel == 10 ? 1 : 0);
  }
  Strings SoundCaptions() {
    Strings out;
    for (int k = 0; k < 8; ++k) out.push_back(Menus().Item(QStringLiteral("BankSound"), k)->text().toStdString());
    return out;
  }
  // The extra-voice items shown, by caption.
  Strings ShownVoices() {
    Strings out;
    for (int i = 1; i <= 128; ++i) {
      const QAction* item = Menus().Item(QStringLiteral("Extra_Voice"), i);
      // Hidden items keep the caption of an earlier fill, so visibility decides what counts as
      // shown.
      if (item && item->isVisible()) out.push_back(item->text().toStdString());
    }
    return out;
  }
  // Gives the eight table entries from index "from" on as the menu should show them; from + 7 must
  // lie inside the table.
  static Strings Names(const std::array<SoundName, SoundNameTables::kNames>& table, int from) {
    Strings out;
    for (int k = 0; k < 8; ++k) out.push_back(ShownName(table[size_t(from + k)]));
    return out;
  }
};

TEST_F(InstrumentPicker, AFamilyButtonPopsItsSoundsAndExtraVoices) {
  // Fills indexes 128 to 135, the eight sounds behind button 16, since 16 * 8 = 128.
  for (int n = 1; n <= 8; ++n) T().instrumentNames[size_t(127 + n)] = FixedSoundName("User " + std::to_string(n));
  // The first index is the voice family: 0 for the drum kits, otherwise the button number plus
  // one, so button 4 shows family 5 and button 15 family 16. The second index is the menu item,
  // counted from 1.
  Put(T().extraVoices[0][1], "Brush Room", 40, 1);
  Put(T().extraVoices[0][2], "Dance Kit", 26, 2);
  Put(T().extraVoices[5][1], "Fretless Var", 35, 8);
  Put(T().extraVoices[17 - 1][1], "Pure Var", 120, 3);
  struct Case {
    int channel, button;
    bool kits;
    int first;  // the name table's first index the eight sounds show
    Strings voices;
  };
  // Buttons 3 and 8 on channel 10 list the same voices, as the kits share family 0. Button 16
  // leads to family 17, which has none.
  const Case cases[] = {
      {10, 3, true, 24, {"Brush Room              ", "Dance Kit               "}},
      {5, 16, false, 128, {}},
      {10, 8, true, 64, {"Brush Room              ", "Dance Kit               "}},
      {2, 4, false, 32, {"Fretless Var            "}},
      {2, 15, false, 120, {"Pure Var                "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("channel " + std::to_string(c.channel) + " button " + std::to_string(c.button));
    ShowFor(c.channel);
    // Starts from a value other than -1, so the check below sees the click itself set it.
    app().channelOverrides().Channel(c.channel).ProgramOverride = 0;
    const std::string popped = MenuPoppedDuring([&] { P().Family[size_t(c.button)]->click(); });
    EXPECT_EQ(popped, "PopSuoni");
    EXPECT_EQ(Menus().SoundMenuBase, c.button * 8);
    EXPECT_EQ(SoundCaptions(), Names(c.kits ? T().kitNames : T().instrumentNames, c.first));
    EXPECT_EQ(ShownVoices(), c.voices);
    EXPECT_EQ(app().channelOverrides().Channel(c.channel).ProgramOverride, -1) << "set though nothing was chosen";
    EXPECT_TRUE(P().isHidden());
  }
  // Still holds the captions of the last case, button 15, whose first sound is index 15 * 8 = 120;
  // another last case would break this line.
  EXPECT_EQ(SoundCaptions()[0], "GUITAR FRET NOISE       ");
  ShowFor(10);
  MenuPoppedDuring([&] { P().Family[8]->click(); });
  EXPECT_EQ(SoundCaptions(), Strings(8, "* UNKNOWN KIT           ")) << "kit slots 64-71 have no names";
}

// The window's focus child is what takes the keys once the window is active again.
TEST_F(InstrumentPicker, ClosingTheMenuOrThePickerGivesTheFocusToPicture1) {
  W().show();
  // A QLabel takes no focus by default; with this policy it can stand in for a widget that holds
  // the focus before the picker closes.
  W().LabelSongListName->setFocusPolicy(Qt::StrongFocus);
  for (const bool exit : {false, true}) {
    SCOPED_TRACE(exit ? "Exit" : "menu closed");
    ShowFor(3);
    W().LabelSongListName->setFocus();
    // Makes sure the focus starts away from Picture1, so finding it there later is the picker's
    // doing.
    ASSERT_EQ(W().focusWidget(), W().LabelSongListName);
    if (exit)
      emit P().Exit->OnClick();
    else
      MenuPoppedDuring([&] { P().Family[0]->click(); });
    EXPECT_TRUE(P().isHidden());
    EXPECT_EQ(W().focusWidget(), W().Picture1);
  }
}

TEST_F(InstrumentPicker, InitCaptionsByModeAndAlwaysTheChannel) {
  struct Case {
    int channel;
    uint8_t mode;
    Strings first;  // buttons 0, 7, 8, 15, 16 and 27
  };
  // The order matters: mode 2 leaves the captions as they are, so its row must follow the mode 1
  // row whose kit names it expects. The last row shows that mode 0 brings the instrument families
  // back.
  const Case cases[] = {
      {4, 0, {"Piano", "Brass", "Reed", "Pure Efx", "USER 1", "USER 12"}},
      {10, 1, {"Std. Kit", "Sfx Kit", "-", "-", "USER 1", "USER 12"}},
      {12, 2, {"Std. Kit", "Sfx Kit", "-", "-", "USER 1", "USER 12"}},  // mode 2 keeps the captions
      {7, 0, {"Piano", "Brass", "Reed", "Pure Efx", "USER 1", "USER 12"}},
  };
  for (const Case& c : cases) {
    app().viewFlags().SelectedChannel = uint8_t(c.channel);
    P().INIT(c.mode);
    Strings shown;
    // Buttons 16 to 27 are the user banks, USER 1 to USER 12, and read the same in both caption
    // sets.
    for (int b : {0, 7, 8, 15, 16, 27}) shown.push_back(P().Family[size_t(b)]->text().toStdString());
    EXPECT_EQ(shown, c.first) << "mode " << int(c.mode);
    EXPECT_EQ(P().LabelCH->text().toStdString(), std::to_string(c.channel));
  }
  EXPECT_EQ(P().Family[1]->text().toStdString(), "Chrom.");
  EXPECT_EQ(P().Label1->text().toStdString(), "CH.");
  EXPECT_EQ(P().Label2->text().toStdString(), "USER");
}

// ---- The sound menu's extra-voice items ----

TEST_F(InstrumentPicker, ExtraVoiceItemsShowTheNamedSlotsOfOneFamily) {
  Put(T().extraVoices[0][3], "Drum Voice", 1, 1);
  Put(T().extraVoices[2][1], " Blank First", 9, 1);
  Put(T().extraVoices[2][2], "Hidden", 10, 1);
  // Clears only the first character; the rest of the name stays, which shows that the first one
  // alone decides.
  T().extraVoices[2][2].Name[0] = '\0';
  UserSuoni& voices = app().userSuoni();
  voices.FillExtraVoiceMenu(2);
  EXPECT_EQ(ShownVoices(), Strings{" Blank First            "}) << "a name that begins with NUL is hidden";
  // Family 0 has a name in slot 3 alone, so this fill must also hide item 1, left visible by
  // family 2.
  voices.FillExtraVoiceMenu(0);
  EXPECT_EQ(ShownVoices(), Strings{"Drum Voice              "});
  EXPECT_EQ(Menus().Item(QStringLiteral("Extra_Voice"), 1)->text().toStdString(), " Blank First            ")
      << "a hidden item keeps its caption";
  voices.FillExtraVoiceMenu(17);
  EXPECT_EQ(ShownVoices(), Strings{}) << "the user banks have no extra voices";
  // The items run from 0, the template, to 128.
  ASSERT_EQ(Menus().Item(QStringLiteral("Extra_Voice"), 129), nullptr);
  EXPECT_EQ(Menus().Item(QStringLiteral("Extra_Voice"), 0)->text().toStdString(), "Extra_Voice");
  EXPECT_FALSE(Menus().Item(QStringLiteral("Extra_Voice"), 0)->isVisible()) << "the template stays hidden";
}

// The window's start with the synthesizer off and no voice file: the file is made empty and no
// family shows an extra voice.
TEST_F(InstrumentPicker, AFirstStartShowsNoExtraVoice) {
  const std::string path = app().userSuoni().ExtraSoundsPath();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  for (int family = 0; family <= 16; ++family) {
    app().userSuoni().FillExtraVoiceMenu(uint8_t(family));
    EXPECT_EQ(ShownVoices(), Strings{}) << "family " << family;
  }
}

// Filled again, the tables make the 128 items anew: none is left over or doubled.
TEST_F(InstrumentPicker, RefillingTheTablesMakesTheItemsAnew) {
  // The window's start has already built the items once, so these calls rebuild an existing menu.
  app().userSuoni().InitSoundTables();
  app().userSuoni().InitSoundTables();
  const QMenu* menu = Menus().Menu(QStringLiteral("PopSuoni"));
  int items = 0;
  for (const QAction* item : menu->actions()) items += item->objectName() == QStringLiteral("Extra_Voice");
  // The 128 voice items plus the template, which carries the same object name.
  EXPECT_EQ(items, 129);
  EXPECT_EQ(menu->actions().back(), Menus().Item(QStringLiteral("Extra_Voice"), 128));
}

}  // namespace
