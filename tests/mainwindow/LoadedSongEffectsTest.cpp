// The echo and reverb a song brings onto the players: a song whose row stores all four slots
// puts them on its deck and on the second track's player, and a song with no effect of its own
// (a file outside the database, however it comes, or a row whose presets no list holds) plays
// with none, though it lands on the deck the effects were put on two loads before.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "WindowSong.h"
#include "app/ReceiveMessage.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "support/AudioFiles.h"
#include "support/SongRows.h"

namespace {

using audio::EffectType;

constexpr int16_t kSecondTrack = 17;

class SongEffectsOnLoad : public WindowSong {
 protected:
  SongEffectsOnLoad() {
    S().DelayMS = 0;
    S().Autostart = 1;
  }
  std::string Wav(const std::string& name) {
    const std::string path = songs.file(name);
    WriteConstantWav(path, 44100 * 2, 0.2f);
    return path;
  }
  int16_t Active() { return int16_t(app().audioState().ActiveDeck); }
  // Echo and reverb of the active deck, then of the second track's player.
  std::array<bool, 4> Effects() {
    const audio::AudioComponent& ac = app().audioComponent();
    return {ac.EffectOn(Active(), EffectType::Echo), ac.EffectOn(Active(), EffectType::Reverb),
            ac.EffectOn(kSecondTrack, EffectType::Echo), ac.EffectOn(kSecondTrack, EffectType::Reverb)};
  }
  std::array<int, 4> EffectLevels() {
    return {W().SliderEFXMaster[0]->value(), W().SliderEFXMaster[1]->value(), W().SliderEFXSecond[0]->value(),
            W().SliderEFXSecond[1]->value()};
  }
  void OpenFromDialog(const std::string& path) {
    dialogs().AnswerOpenFile(path);
    W().CmdLOADFILE_Click();
  }

  SongRows rows{app()};
};

TEST_F(SongEffectsOnLoad, ASongWithNoEffectOfItsOwnPlaysWithNone) {
  // Header positions 5 to 12: level and preset of the deck's echo and reverb, then of the
  // second track's.
  const int32_t echoed = rows.Add({{"Type", std::string("WAV")},
                                   {"DrumEx1", SongRows::Coded(32, 0, {0xFF, 0xFF, 100, 100, 80, 1, 80, 3, 80, 2, 80, 4})}});
  const int32_t unlisted = rows.Add({{"Type", std::string("WAV")},
                                     {"DrumEx1", SongRows::Coded(32, 0, {0xFF, 0xFF, 100, 100, 80, 13, 80, 9, 80, 13, 80, 9})}});
  const std::string echoedPath = Wav("echoed.wav"), between = Wav("between.wav"), click = Wav("click.wav");
  struct Case {
    const char* name;
    std::function<void()> load;
    bool outsideTheDatabase = true;
  };
  const Case cases[] = {
      {"a file from the open dialog", [&] { OpenFromDialog(click); }},
      {"a file handed over by a second start", [&] { app().receiveMessage().ReadHandOff(click); }},
      {"a folder list's song, without an ID",
       [&] {
         SongModelOf(app()).Refill({SongCell{"Click", click, "WAV", 0, 0, ""}}, 5, 1, 0);
         W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
         W().MSfilesGrid_DblClick();
       }},
      {"a row whose presets no list holds",
       [&] { app().songLoaders().LoadListSong(SongCell{"Unlisted", click, "WAV", unlisted, 0, ""}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(app().songLoaders().LoadListSong(SongCell{"Echoed", echoedPath, "WAV", echoed, 0, ""}));
    const int16_t deck = Active();
    ASSERT_EQ(Effects(), (std::array<bool, 4>{true, true, true, true})) << "the stored slots are on";
    OpenFromDialog(between);
    c.load();
    ASSERT_EQ(Active(), deck) << "the song lands on the deck the effects were put on";
    ASSERT_EQ(app().audioState().Path, click);
    EXPECT_EQ(Effects(), (std::array<bool, 4>{false, false, false, false}));
    // The effect faders say what plays: a song outside the database has none.
    if (c.outsideTheDatabase)
      EXPECT_EQ(EffectLevels(), (std::array<int, 4>{0, 0, 0, 0}));
  }
}

}  // namespace
