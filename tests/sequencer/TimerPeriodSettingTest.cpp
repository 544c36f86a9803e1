// A timer period that lxopt.ini holds below 1 ms plays the song at the default period: the
// settings are read through the program's own reader, the song plays through PlaySong, and the
// tick is driven by hand as its timer drives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayingSong.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/TempFolder.h"

namespace {

class TimerPeriodSetting : public PlayingSong, public testing::WithParamInterface<const char*> {
 protected:
  // Saves the settings as they stand, with "RisTimer" stored as `period` and the timer on the
  // event loop, and loads them back as the program's start does.
  void LoadSettingsWithPeriod(const std::string& period) {
    S().MTTaskMidiEngine = 0;
    std::string text = ParametriOpzioni::FormatFile(S());
    const size_t line2 = text.find("\r\n") + 2;
    text.replace(line2, text.find("\r\n", line2) - line2, period + ",\"RisTimer\"");
    WriteFileBytes(app().options().FilePath(), text);
    app().options().LoadOptions();
  }
};

TEST_P(TimerPeriodSetting, PlaysTheSongAtTheDefaultPeriod) {
  LoadSettingsWithPeriod(GetParam());
  Load(TwoNotesAt120Bpm());
  clock().set(0);
  ClearSent();
  app().midi().PlaySong();
  ASSERT_TRUE(app().timer().state().Running);
  EXPECT_EQ(app().timer().state().Period.load(), 10);
  EXPECT_DOUBLE_EQ(app().songClock().ClockStep.load(), 10);
  Ticks().TickUntil([&] { return bool(app().playState().SongEnded); }, 1000);
  // Each event goes out on the first 10 ms tick past its time; the song ends one period
  // before its last event, and the end releases the last note.
  EXPECT_EQ(NotesOf(SentTimed(0)), (std::vector<Sent>{{510, 0, "90 3C 64"},
                                                      {760, 0, "90 3C 00"},
                                                      {1010, 0, "90 3E 64"},
                                                      {1250, 0, "90 3E 00"}}));
}

INSTANTIATE_TEST_SUITE_P(BelowOneMillisecond, TimerPeriodSetting, testing::Values("0", "-10"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "0" ? "Zero" : "MinusTen";
                         });

}  // namespace
