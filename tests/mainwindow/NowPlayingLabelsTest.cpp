// The playing song's tempo and length labels as songs load from the grid, the booked one by
// the Next button included: each song shows its own tempo from its load on (and after the
// display tick), and its own length, on its own row of the bottom bar.
#include <gtest/gtest.h>

#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "support/AudioFiles.h"
#include "support/SmfBuilder.h"

namespace {

std::string Text(const QLabel* label) { return label->text().toStdString(); }

class NowPlayingLabels : public WindowSong {
 protected:
  NowPlayingLabels() {
    S().AutoNext = true;
    app().playlist().SongListNumber = 1;
    app().playlist().SongListTable[1].stopAtEnd = false;
  }
  // One note held for `seconds` at a tempo of `bpm` set at the start.
  SongCell Midi(const std::string& name, double bpm, int seconds) {
    const auto ticks = static_cast<uint32_t>(seconds * bpm / 60 * 480);
    const std::string bytes = SmfBuilder(0, 480).Bpm(0, bpm).NoteOn(0, 1, 60, 90).NoteOff(ticks, 1, 60).Bytes();
    return SongCell{name, Song(name + ".mid", bytes), "MID", 0, 0, ""};
  }
  SongCell Wav(const std::string& name, int seconds) {
    const std::string path = songs.file(name + ".wav");
    WriteConstantWav(path, int64_t(seconds) * 44100, 0.1f);
    return SongCell{name, path, "WAV", 0, 0, ""};
  }
  SongCell Txt(const std::string& name) { return SongCell{name, Song(name + ".txt", "A text song"), "TXT", 0, 0, ""}; }
  // The songs in one column of the grid.
  void ShowGrid(std::vector<SongCell> cells) {
    const auto rows = int32_t(cells.size()) + 1;
    SongModelOf(app()).Refill(std::move(cells), rows, 1, 0);
  }
  void Select(int row) { W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(row, 0)); }
  // A double-click on the row, as the performer loads a song.
  void LoadRow(int row) {
    Select(row);
    W().MSfilesGrid_DblClick();
  }
  // The space bar on the row: the song is booked by hand.
  void BookRow(int row) {
    Select(row);
    int16_t fromExplorer = 0;
    W().PrenotaSong(fromExplorer);
  }
};

// The labels right after the load and after the first display tick. A song without stored
// settings shows its own tempo as its effective tempo; an audio song has none in BPM.
TEST_F(NowPlayingLabels, TempoLabelsShowEachLoadedSongsOwnTempo) {
  ShowGrid({Midi("Slow", 100, 4), Midi("Fast", 140, 4), Wav("Audio", 2), Midi("Ninety", 90, 4), Midi("Filler", 60, 4),
            Midi("Booked", 125, 4)});
  struct Step {
    const char* name;
    std::function<void()> load;
    const char* tempo;      // LblTempo
    const char* effective;  // LbLtempo2
  };
  const std::vector<Step> steps = {
      {"the first song", [&] { LoadRow(0); }, "100", "100"},
      {"a MIDI song after another", [&] { LoadRow(1); }, "140", "140"},
      {"an audio song after a MIDI song", [&] { LoadRow(2); }, "N/D", "-"},
      {"a MIDI song after an audio song", [&] { LoadRow(3); }, "90", "90"},
      {"the booked song with its tempo raised five steps",
       [&] {
         BookRow(5);
         for (int i = 0; i < 5; ++i) W().TempoUp2_Click();
         W().vbkNext_Click();
       },
       "125", "137"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.load();
    EXPECT_EQ(Text(W().LblTempo), step.tempo) << "right after the load";
    EXPECT_EQ(Text(W().LbLtempo2), step.effective) << "right after the load";
    W().TimerLed_Tick();
    EXPECT_EQ(Text(W().LblTempo), step.tempo) << "after the display tick";
    EXPECT_EQ(Text(W().LbLtempo2), step.effective) << "after the display tick";
  }
}

// The length is the playing song's: bookings leave it, the booked song brings its own when it
// starts, and a document, which has none, shows none. It stands on the playing title's row.
TEST_F(NowPlayingLabels, LengthLabelIsThePlayingSongsOwnOnItsRow) {
  ShowGrid({Midi("Playing", 125, 10), Midi("Booked first", 125, 20), Wav("Booked then", 3), Txt("Words")});
  const QRect length = W().TotMillsc->geometry();
  ASSERT_EQ(W().TotMillsc->parentWidget(), W().LabelTitle->parentWidget());
  ASSERT_EQ(W().TotMillsc->parentWidget(), W().labelTitleNext->parentWidget());
  EXPECT_TRUE(W().LabelTitle->geometry().contains(W().LabelTitle->x(), length.center().y()))
      << "beside the playing title";
  EXPECT_FALSE(W().labelTitleNext->geometry().contains(W().labelTitleNext->x(), length.center().y()))
      << "not beside the booked title";

  struct Step {
    const char* name;
    std::function<void()> act;
    const char* booked;
    const char* length;
  };
  const std::vector<Step> steps = {
      {"a song loads and the next is booked", [&] { LoadRow(0); }, "Booked first", "0:10"},
      {"another song booked by hand", [&] { BookRow(2); }, "Booked then", "0:10"},
      {"the booked song starts", [&] { W().vbkNext_Click(); }, "Words", "0:03"},
      {"a document starts", [&] { W().vbkNext_Click(); }, "STOP", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(Text(W().labelTitleNext), step.booked);
    EXPECT_EQ(Text(W().TotMillsc), step.length);
  }
}

}  // namespace
