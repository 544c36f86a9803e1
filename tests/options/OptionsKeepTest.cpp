// What the options window does to the settings the user changed in this run and has not saved
// yet: however the window is closed, they stay in memory and the exit stores them.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <functional>
#include <string>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/SUB_MAIN.h"
#include "mainwindow/Mainw.h"
#include "options/OpzioniW.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "support/RealMouse.h"

namespace {

using platform::MsgAnswer;

constexpr int kStoredVolume = 47;
constexpr int kMovedVolume = 32;

class OptionsKeep : public OptionsWindow {
 protected:
  // "AudioVol" as lxopt.ini holds it.
  int StoredVolume() {
    std::string bytes;
    Settings stored;
    EXPECT_TRUE(platform::ReadWholeFile(app().options().FilePath(), bytes));
    EXPECT_TRUE(ParametriOpzioni::ParseFile(bytes, stored));
    return stored.AudioVol;
  }
  // The mixer's audio fader moved down by the user's keys, which changes the setting in memory only.
  void MoveAudioFaderTo(int value) {
    QSlider* fader = W().SliderAudioVol;
    for (int presses = 0; fader->value() > value && presses < 200; ++presses) QTest::keyClick(fader, Qt::Key_Down);
    ASSERT_EQ(fader->value(), value);
  }
};

TEST_F(OptionsKeep, UnsavedMixerVolumeSurvivesTheOptionsWindowAndTheExitStoresIt) {
  struct Case {
    const char* name;
    std::function<void(OpzioniW&)> close;
  };
  const Case cases[] = {
      {"Cancel", [](OpzioniW& w) { QTest::mouseClick(w.Command1, Qt::LeftButton); }},
      {"Esc", [](OpzioniW& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"Apply",
       [this](OpzioniW& w) {
         dialogs().AnswerMessage(MsgAnswer::Yes);
         QTest::mouseClick(w.CmdAPPLY, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartInLanguage("EN");
    S().AudioVol = kStoredVolume;
    app().options().SaveOptions();
    MoveAudioFaderTo(kMovedVolume);
    ASSERT_EQ(S().AudioVol, kMovedVolume);
    ASSERT_EQ(StoredVolume(), kStoredVolume) << "the fader saves nothing by itself";

    c.close(Open());
    ASSERT_FALSE(app().OpzioniWLoaded());
    EXPECT_EQ(S().AudioVol, kMovedVolume) << "in memory after the window";

    dialogs().AnswerMessage(MsgAnswer::Yes);
    W().ExitPrg_Click();
    EXPECT_EQ(StoredVolume(), kMovedVolume) << "stored by the exit";
  }
}

// The next start shows the volume the exit stored on the fader it was moved on, and plays at it.
TEST_F(OptionsKeep, TheNextStartShowsTheStoredVolumeOnTheFader) {
  StartInLanguage("EN");
  MoveAudioFaderTo(kMovedVolume);
  dialogs().AnswerMessage(MsgAnswer::Yes);
  W().ExitPrg_Click();
  ASSERT_EQ(StoredVolume(), kMovedVolume);

  Restart();
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  EXPECT_EQ(W().SliderAudioVol->value(), kMovedVolume);
  EXPECT_EQ(S().AudioVol, kMovedVolume);
}

}  // namespace
