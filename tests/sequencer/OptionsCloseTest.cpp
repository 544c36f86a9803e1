// A song started while the options window is open (handed over by a later start of the
// program), ticking on its own timer thread: applying the options holds its tick off only while
// what the tick reads is replaced, and closing the window stops it before it empties the event
// list that the tick reads. The ThreadSanitizer pass of `make test` runs these too.
#include <gtest/gtest.h>

#include <QComboBox>
#include <chrono>
#include <string>

#include "ThreadedTicks.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "options/OpzioniW.h"
#include "platform/RecordingMidiOut.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/TempFolder.h"

namespace {

class OptionsClose : public ThreadedTicks {
 protected:
  // The options window open, then a song started on the timer thread and played a little.
  void PlaySongUnderTheWindow() {
    S().MTTaskMidiEngine = 1;
    S().RisTimer = 1;
    S().Autostart = 0;
    // The window shows what is stored.
    app().options().SaveOptions();
    const std::string path = songs.file("long.mid");
    WriteFileBytes(path, SongWithMarkers({}, 1));

    app().opzioniW();
    engine().OpenSong(path, false, false);
    app().timer().StartSequencerTimer();
    ASSERT_TRUE(app().timer().state().Running);
    ASSERT_TRUE(AwaitSongClock([](double clock) { return clock > 200; }, std::chrono::seconds(20)));
  }

  TempFolder songs;
};

TEST_F(OptionsClose, CancelStopsASongHandedOverWhileTheWindowWasOpen) {
  ASSERT_NO_FATAL_FAILURE(PlaySongUnderTheWindow());
  OpzioniW& window = app().opzioniW();

  window.Command1_Click();
  EXPECT_FALSE(app().OpzioniWLoaded());
  EXPECT_FALSE(app().timer().state().Running);
  EXPECT_EQ(engine().eventList().Count, 0);
  for (int channel = 1; channel <= 16; ++channel)
    for (int note = 0; note < 128; ++note)
      EXPECT_FALSE(engine().noteOnTable().IsOn(channel, note)) << channel << " " << note;
  EXPECT_EQ(app().songClock().Clock, 0);
  EXPECT_TRUE(midiPorts().IsOpen(0)) << "the close opens the outputs again";
  const size_t sent = midiPorts().Sent().size();
  std::this_thread::yield();
  EXPECT_EQ(midiPorts().Sent().size(), sent) << "nothing plays once the window is closed";
}

TEST_F(OptionsClose, ASongHandedOverPlaysOnThroughApplyAndStopsAtTheClose) {
  ASSERT_NO_FATAL_FAILURE(PlaySongUnderTheWindow());
  OpzioniW& window = app().opzioniW();

  window.ComboRowList->setCurrentIndex(4);
  window.DialogToOptions();
  window.ApplyOptions();
  EXPECT_EQ(S().RowsSlist, 6);
  EXPECT_TRUE(app().timer().state().Running) << "Apply stops nothing";
  const double applied = app().songClock().Clock;
  EXPECT_TRUE(AwaitSongClock([&](double clock) { return clock > applied + 100; }, std::chrono::seconds(20)))
      << "the song plays on";

  window.Command1_Click();
  EXPECT_FALSE(app().timer().state().Running);
  EXPECT_EQ(engine().eventList().Count, 0);
}

}  // namespace
