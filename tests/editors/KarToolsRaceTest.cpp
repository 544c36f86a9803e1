// The karaoke page's test play, shift and stretch while a MIDI song plays on a timer thread of
// its own (timer mode 1): the song's events are replaced and re-sorted with the tick held off,
// so the ThreadSanitizer pass of `make test` finds no race between them. No window is made.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TimerThreadSong.h"
#include "app/App.h"
#include "app/Settings.h"
#include "editors/songeditor/KarTools.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/SmfBuilder.h"

namespace {

using KarToolsRace = TimerThreadSong;

// A busy karaoke song: a note every 20 ms for 20 s and a syllable every 100 ms.
std::string BusyKaraokeSong() {
  SmfBuilder smf(0, 500);  // a tick a millisecond
  for (int n = 0; n < 1000; ++n) {
    smf.NoteOn(n == 0 ? 3 : 5, 1, 40 + (n * 7) % 50, 100);
    if (n % 5 == 0) smf.Lyric(0, "la");
    smf.NoteOff(15, 1, 40 + (n * 7) % 50);
  }
  return smf.Bytes();
}

TEST_F(KarToolsRace, TestPlayShiftAndStretchWhileTheSongPlays) {
  S().MTTaskMidiEngine = 1;
  S().RisTimer = 1;
  S().Autostart = 0;
  const std::string path = Song("busy.kar", BusyKaraokeSong());
  app().playlist().CurrentSong.cell = SongCell{"Busy", path, "KAR", 0, 0, ""};
  app().playlist().CurrentSong.kind = 1;
  ASSERT_TRUE(M().OpenSong(path, false, false));
  app().timer().StartSequencerTimer();
  ASSERT_TRUE(app().timer().state().Running);
  ASSERT_TRUE(AwaitClock([](double clock) { return clock >= 150; }));

  std::vector<std::string> captions;
  std::vector<int32_t> times;
  for (int i = 0; i < 200; ++i) {
    captions.push_back(i % 8 == 7 ? "$" : "do");
    times.push_back(100 + i * 97);
  }
  const kartools::KarPage page{captions, times, int32_t(captions.size()), 0};
  const std::function<void()> changes[] = {
      [&] { kartools::PlayIntoMidiSong(app(), page, false); },
      [&] {
        kartools::ShiftTimes(times, page.count, 7);
        kartools::PlayIntoMidiSong(app(), page, false);
      },
      [&] {
        kartools::StretchTimes(times, page.count, -3);
        kartools::PlayIntoMidiSong(app(), page, false);
      },
  };
  for (int round = 0; round < 150; ++round) {
    const double before = M().songClock().Clock;
    ASSERT_TRUE(AwaitClock([before](double clock) { return clock != before; })) << "round " << round;
    changes[round % std::size(changes)]();
  }
  app().timer().StopSequencerTimer();
  const MidiEventList& l = M().eventList();
  int32_t lyrics = 0;
  for (int32_t i = 1; i <= l.Count; ++i)
    if (l.Status[size_t(i)] == 0xFF && l.Data1[size_t(i)] == 5 && !l.Text[size_t(i)].empty()) ++lyrics;
  EXPECT_EQ(lyrics, page.count) << "the song's own syllables all replaced by the labels";
}

}  // namespace
