// A song opened while another plays on a real timer thread: the load stops the playing song
// before it rewrites what that song's tick reads (the locator record, the event list), so
// the old song's notes end with its stop and the new song's locators stand whole. The
// ThreadSanitizer pass of `make test` runs it too, and reports any such rewrite as a race.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "audio/CrossfadeState.h"
#include "ThreadedTicks.h"
#include "app/App.h"
#include "app/Settings.h"
#include "platform/PeriodicTimer.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songdb/SongSettings.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace {

class LoadWhilePlaying : public ThreadedTicks {
 protected:
  TempFolder songs;
};

TEST_F(LoadWhilePlaying, TheLoadStopsTheOldSongBeforeItsLocatorsAreRewritten) {
  S().MTTaskMidiEngine = 1;
  S().RisTimer = 1;
  S().Autostart = 0;
  struct SongCase {
    std::string path;
    std::vector<Marker> markers;
  };
  const std::vector<SongCase> songList = {
      {songs.file("first.mid"), {{100, "Intro"}, {300, "Verse"}, {5000, "Chorus"}, {9000, "End"}}},
      {songs.file("second.mid"), {{200, "A"}, {7000, "B"}}},
  };
  for (size_t i = 0; i < songList.size(); ++i)
    WriteFileBytes(songList[i].path, SongWithMarkers(songList[i].markers, static_cast<int>(i) + 1));

  // A cross-fade leaves the old song to play out, but not over the load: its tick reads the
  // event list that the load rebuilds.
  for (const bool crossfade : {false, true}) {
    SCOPED_TRACE(crossfade ? "during a cross-fade" : "alone");
    app().crossfade().MixingActive.Set(crossfade);
    engine().OpenSong(songList[0].path, false, false);
    for (size_t load = 1; load <= 4; ++load) {
      SCOPED_TRACE("load " + std::to_string(load));
      ASSERT_TRUE(app().playState().HasLocators);
      app().timer().StartSequencerTimer();
      ASSERT_TRUE(app().timer().state().Running);
      // Past the first locators, so that the tick follows them while the next song loads.
      ASSERT_TRUE(AwaitSongClock([](double clock) { return clock > 350; }, std::chrono::seconds(20)));
      const size_t before = midiPorts().Sent().size();

      const SongCase& next = songList[load % songList.size()];
      engine().OpenSong(next.path, false, false);

      EXPECT_FALSE(app().timer().state().Running);
      EXPECT_TRUE(Marked().empty());
      const auto sent = midiPorts().Sent();
      // The stop ends with all-sound-off on channel 16; no note starts after it.
      size_t stop = sent.size();
      for (size_t k = before; k < sent.size() && stop == sent.size(); ++k)
        if (sent[k].bytes == std::vector<uint8_t>{0xBF, 120, 0}) stop = k;
      ASSERT_LT(stop, sent.size()) << "the old song was not silenced";
      for (size_t k = stop; k < sent.size(); ++k) {
        const std::vector<uint8_t>& m = sent[k].bytes;
        EXPECT_FALSE(m.size() == 3 && (m[0] & 0xF0) == 0x90 && m[2] > 0) << "a note after the stop, message " << k;
      }
      std::this_thread::yield();
      EXPECT_EQ(midiPorts().Sent().size(), sent.size()) << "something sent once the load returned";

      const SongLocators& loc = app().songLocators();
      for (size_t slot = 1; slot <= 10; ++slot) {
        const bool used = slot <= next.markers.size();
        EXPECT_EQ(loc.Slots[slot].Position, used ? next.markers[slot - 1].ms : 0) << "slot " << slot;
        EXPECT_EQ(loc.Slots[slot].Label, used ? next.markers[slot - 1].label : "") << "slot " << slot;
        EXPECT_EQ(loc.Key[slot], "0") << "slot " << slot;
      }
      EXPECT_EQ(loc.EndSlot, 0);
      EXPECT_EQ(app().songClock().Clock, 0);
    }
  }
}

}  // namespace
