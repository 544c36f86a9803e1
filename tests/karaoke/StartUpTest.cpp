// The program's start-up leaves the lyric display empty on line 0.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SUB_MAIN.h"
#include "karaoke/LyricModel.h"
#include "support/AppFixture.h"

using LyricStartUp = AppFixture;

// Runs the real start-up on a lyric model filled with leftovers and checks that the lyric state is
// reset.
TEST_F(LyricStartUp, TheMainWindowsLoadClearsTheLyricRows) {
  ASSERT_TRUE(ProgramFolders(home()).Prepare());
  LyricModel& m = app().lyricModel();
  // Each value differs from the one expected afterwards, so a start-up that left the model alone
  // could not pass.
  m.RowsPerPage = 2;
  m.CurrentLine = 7;
  for (auto& row : m.RowText) row = {"whole", "sung"};
  m.SungPart = "sung";
  ASSERT_TRUE(SUB_MAIN::StartUp(app()));
  EXPECT_EQ(m.RowsPerPage, 4);
  EXPECT_EQ(m.CurrentLine, 0);
  EXPECT_EQ(m.SungPart, "");
  for (size_t row = 0; row < 4; ++row) EXPECT_EQ(m.RowText[row], (std::array<std::string, 2>{"", ""})) << row;
}
