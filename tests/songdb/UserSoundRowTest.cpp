// A song row whose channel 2 plays user sound 1, the user sounds read from UserSounds.lpg as
// the start-up reads them: the channel's label names the sound and its eleven messages go out.
#include <gtest/gtest.h>

#include <QLabel>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "StoredSong.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "platform/AtomicFile.h"
#include "synth/UserSuoni.h"

namespace {

using UserSoundRow = StoredSong;

TEST_F(UserSoundRow, ProgramAbove127OnAChannelPlaysAndNamesTheUserSound) {
  // The MIDI port plays, as lxopt.ini says.
  SaveSettings([](Settings& s) {
    s.SoundFonts = false;
    s.Autostart = 0;
  });
  app().options().LoadOptions();
  ASSERT_FALSE(S().SoundFonts);
  // Sound 1: "My Strings", program 48 on bank 8/1, its eight controllers 71, 74, 73, 72, 75,
  // 77, 78 and 76 at 10 to 17.
  std::string lpg(12288, '\0');
  lpg.replace(0, 43, std::string("My Strings") + std::string(22, ' ') + std::string{48, 8, 1, 10, 11, 12, 13, 14, 15, 16, 17});
  ASSERT_TRUE(platform::WriteFileAtomic(app().utility().UserSoundsPath(), lpg));
  app().userSuoni().InitSoundTables();
  const int32_t id = AddSong({{"Title", std::string("Strings")}, {"TrackPCG", Coded(16, 1, {128 + 1})}});
  LoadSong(id, TwoChannelSong());
  std::vector<std::string> sent;
  for (const Sent& m : SentSince()) sent.push_back(m.hex);
  const auto first = std::find(sent.begin(), sent.end(), "B1 00 08");
  ASSERT_LE(std::distance(first, sent.end()), long(sent.size()));
  ASSERT_GE(std::distance(first, sent.end()), 11);
  EXPECT_EQ(std::vector<std::string>(first, first + 11),
            (std::vector<std::string>{"B1 00 08", "B1 20 01", "C1 30", "B1 47 0A", "B1 4A 0B", "B1 49 0C", "B1 48 0D",
                                      "B1 4B 0E", "B1 4D 0F", "B1 4E 10", "B1 4C 11"}));
  W().DRAW_MIDI_LED_INFO();
  EXPECT_EQ(W().PCNG[1]->text().toStdString(), "My Strings" + std::string(14, ' '));
}

}  // namespace
