// The channel strip's key and lock changes while the song's tick runs on its own timer thread:
// each ends the channel's sounding notes and moves the offset with the tick held off, so that
// no note starts at one offset and ends at the other. The ThreadSanitizer pass runs these too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "ThreadedTicks.h"
#include "app/App.h"
#include "app/Settings.h"
#include "songdb/SongSettings.h"
#include "instruments/ChannelStrip.h"
#include "sequencer/ChannelRuntimeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/NoteOnTable.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/TempFolder.h"

namespace {

class ChannelKeyChange : public ThreadedTicks {
 protected:
  void Play() {
    S().MTTaskMidiEngine = 1;
    S().RisTimer = 1;
    S().Autostart = 0;
    const std::string path = songs.file("notes.mid");
    WriteFileBytes(path, SongWithMarkers({}, 1));
    engine().OpenSong(path, false, false);
    // The lock then moves the channel's notes by the song's transposition.
    app().songSettings().MidiTransposition = 3;
    app().timer().StartSequencerTimer();
    ASSERT_TRUE(app().timer().state().Running);
  }
  // Waits until the song has moved on by `ms`.
  void PlayOn(double ms) {
    const double from = app().songClock().Clock;
    ASSERT_TRUE(AwaitSongClock([&](double clock) { return clock > from + ms; }, std::chrono::seconds(20)));
  }
  // Notes of channel 1 that a note-on started and no note-off or all-sound-off ended.
  std::set<int> Hanging() {
    std::set<int> sounding;
    for (const std::string& m : Messages()) {
      std::istringstream in(m);
      int status = 0, d1 = 0, d2 = 0;
      in >> std::hex >> status >> d1 >> d2;
      if (status == 0x90 && d2 > 0) sounding.insert(d1);
      else if (status == 0x80 || status == 0x90) sounding.erase(d1);
      else if (status == 0xB0 && d1 == 120) sounding.clear();
    }
    return sounding;
  }

  TempFolder songs;
};

TEST_F(ChannelKeyChange, NotesHeldAtAChangeEndBeforeAnyAtTheNewOffset) {
  struct Case {
    const char* name;
    int noteOffMode;  // 0 note-offs one by one, 1 all-sound-off
    bool lock;        // the lock box instead of the key slider
  };
  for (const Case c : {Case{"key, note-offs", 0, false}, Case{"key, all-sound-off", 1, false},
                       Case{"lock, note-offs", 0, true}}) {
    SCOPED_TRACE(c.name);
    S().ModalitaNoteOff = c.noteOffMode;
    ASSERT_NO_FATAL_FAILURE(Play());
    ClearSent();
    for (int change = 0; change < 40; ++change) {
      if (c.lock) ChannelStrip::ToggleNoTranspose(engine(), 1);
      else ChannelStrip::ChangeKey(engine(), 1, (change % 25) - 12);
      ASSERT_NO_FATAL_FAILURE(PlayOn(7));
    }
    app().timer().StopSequencerTimer();
    const std::set<int> hanging = Hanging();
    // The song's notes do not overlap: at most the one of the moment still sounds, and the
    // sequencer knows it.
    EXPECT_LE(hanging.size(), 1u);
    for (int note : hanging) EXPECT_TRUE(engine().noteOnTable().IsOn(1, note)) << note;
    engine().StopSequencer();
  }
}

// A tick that is inside when the key or the lock changes: the change waits until it has left,
// so the tick never sees the new offset beside the notes it started at the old one.
TEST_F(ChannelKeyChange, AChangeWaitsForTheTickInsideToLeave) {
  PlayState& play = engine().playState();
  ChannelRuntime& runtime = engine().channelRuntime().Channel(1);
  for (const bool lock : {false, true}) {
    SCOPED_TRACE(lock ? "lock" : "key");
    const int keyBefore = runtime.KeyOffset;
    const int lockBefore = runtime.NoTranspose;
    std::atomic<bool> inside{false};
    bool changedWhileInside = false;
    std::thread tick([&] {
      ASSERT_TRUE(play.Gate.Enter(play.Busy));
      inside = true;
      // Long enough for a change that does not wait to land many times over.
      for (int i = 0; i < 100000 && !changedWhileInside; ++i) {
        changedWhileInside = runtime.KeyOffset != keyBefore || runtime.NoTranspose != lockBefore;
        std::this_thread::yield();
      }
      play.Gate.Leave();
    });
    while (!inside) std::this_thread::yield();
    if (lock) ChannelStrip::ToggleNoTranspose(engine(), 1);
    else ChannelStrip::ChangeKey(engine(), 1, keyBefore + 5);
    tick.join();
    EXPECT_FALSE(changedWhileInside);
    EXPECT_TRUE(runtime.KeyOffset != keyBefore || runtime.NoTranspose != lockBefore) << "the change landed after";
  }
}

}  // namespace
