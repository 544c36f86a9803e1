// The song editor's locator changes while a MIDI song plays on a timer thread of its own
// (timer mode 1), whose tick follows the locators, jumps by their marks and ends at the end
// locator: each change holds the tick off, so the ThreadSanitizer pass of `make test` finds no
// race between them. No window is made.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "TimerThreadSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "editors/songeditor/LocatorEdits.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"

namespace {

using LocatorEditsRace = TimerThreadSong;

// A busy song: a note every 20 ms for 20 s, and markers that become its locators.
std::string BusySong() {
  SmfBuilder smf(1, 500);
  smf.Tempo(0, 500000).Marker(100, "Intro").Marker(400, "Verse").Marker(4500, "Chorus");
  smf.Track();
  for (int n = 0; n < 1000; ++n) smf.NoteOn(n == 0 ? 3 : 5, 1, 40 + (n * 7) % 50, 100).NoteOff(15, 1, 40 + (n * 7) % 50);
  return smf.Bytes();
}

TEST_F(LocatorEditsRace, RecordDragDeleteAndMarksWhileTheTickFollowsTheLocators) {
  S().MTTaskMidiEngine = 1;
  S().RisTimer = 1;
  S().Autostart = 0;
  const std::string path = Song("busy.mid", BusySong());
  app().playlist().CurrentSong.cell = SongCell{"Busy", path, "MID", 0, 0, ""};
  ASSERT_TRUE(M().OpenSong(path, false, false));
  ASSERT_TRUE(M().playState().HasLocators);
  LocatorEdits edits(app());
  app().timer().StartSequencerTimer();
  ASSERT_TRUE(app().timer().state().Running);
  ASSERT_TRUE(AwaitClock([](double clock) { return clock >= 150; }));

  // One change a round, so that nothing else of the round orders it against the tick.
  int added = 4;
  const std::function<void()> changes[] = {
      [&] { added = edits.AddAt(edits.PlayingPosition().value_or(0) + 50); },
      [&] { edits.Place(added, edits.PlayingPosition().value_or(0) + 80); },
      [&] { edits.Move(added, 30, 20000); },
      [&] { edits.RecordAt(9, edits.PlayingPosition().value_or(0) + 500); },
      // Locator 9 jumps back to 2 once; locator 4 loops to 1 until its mark goes.
      [&] { edits.SetMarks(9, '2', 'x'); },
      [&] { edits.SetMarks(4, 'x', '1'); },
      [&] { edits.SetEnd(3); },
      [&] { edits.SetEnd(0); },
      [&] { edits.Clear(added); },
      [&] { edits.SetMarks(4, 'x', 'x'); },
      [&] { edits.Clear(9); },
  };
  for (int round = 0; round < 440; ++round) {
    // Between two changes the tick plays on, as between a user's clicks.
    const double before = M().songClock().Clock;
    ASSERT_TRUE(AwaitClock([before](double clock) { return clock != before; })) << "round " << round;
    changes[round % std::size(changes)]();
  }
  app().timer().StopSequencerTimer();
  const SongLocators& loc = app().songLocators();
  EXPECT_EQ(loc.Slots[9].Position, 0);
  EXPECT_EQ(loc.Slots[4].JumpAlways, 'x');
  EXPECT_EQ(loc.Slots[1].Label, "Intro") << "the song's own locators stand";
}

}  // namespace
