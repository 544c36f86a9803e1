// Where a song loaded by the program's own loader ends: at the last event of the list (with
// "LastNote" at its last note), whichever track holds it, even when the track with the tempo
// and the words ends seconds earlier. Every tick is driven by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/SongFixture.h"
#include "support/TestPaths.h"
#include "support/WordsFirstSong.h"

namespace {

constexpr double kPeriodMs = 10;

class SongEnd : public SongFixture {
 protected:
  SongEnd() { S().Autostart = 0; }
  // Loads and starts the song, plays it until the song clock reaches `fromMs`, forgets what
  // was sent so far, and plays on to the end: the song clock at the end.
  double PlayToEnd(const std::string& path, double fromMs) {
    M().OpenSong(path, false, false);
    M().PlaySong();
    EXPECT_TRUE(app().timer().state().Running) << path;
    TickUntil([&] { return app().songClock().Clock.load() >= fromMs || app().playState().SongEnded; });
    ClearSent();
    TickUntil([&] { return bool(app().playState().SongEnded); });
    return app().songClock().Clock.load();
  }
  int32_t LastEventTime() {
    const MidiEventList& l = M().eventList();
    return l.Time[static_cast<size_t>(l.Count)];
  }
  bool Sent(const std::string& hex) {
    const std::vector<::Sent> sent = SentSince();
    return std::any_of(sent.begin(), sent.end(), [&](const ::Sent& s) { return s.hex == hex; });
  }
};

TEST_F(SongEnd, ASongWhoseFirstTrackEndsFirstPlaysToItsLastEventOrLastNote) {
  struct Case {
    bool lastNote;
    int32_t lastEventMs;
  };
  const Case cases[] = {{false, 3500}, {true, 3000}};
  const std::string path = Song("words-first.kar", WordsEndFirstKar());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastNote ? "LastNote on" : "LastNote off");
    S().LastNote = c.lastNote;
    const double end = PlayToEnd(path, 900);
    EXPECT_EQ(LastEventTime(), c.lastEventMs);
    // The first tick past the last event less one period ends the song.
    EXPECT_EQ(end, c.lastEventMs);
    EXPECT_TRUE(Sent("90 3E 5A")) << "the note after the words' track ended";
    app().playState().SongEnded.Clear();
    M().StopAll();
  }
}

// twinkle.kar: its first track (tempo and words) ends at tick 37,632 of 192 a quarter at
// 250 BPM, 47,040 ms; its instrument tracks run to tick 39,948, 49,935 ms.
TEST_F(SongEnd, TwinklePlaysToItsLastNote) {
  const std::filesystem::path file =
      std::filesystem::path(SharedTestDataDir()) / "midi" / "dmidiplayer-examples" / "twinkle.kar";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no test data at " << file;
  for (bool lastNote : {false, true}) {
    SCOPED_TRACE(lastNote ? "LastNote on" : "LastNote off");
    S().LastNote = lastNote;
    const double end = PlayToEnd(file.string(), 47040);
    EXPECT_EQ(LastEventTime(), 49935);
    EXPECT_GT(end, LastEventTime() - kPeriodMs);
    EXPECT_LE(end, LastEventTime());
    // The song's last note-on, channel 13 at 48,985 ms, goes out after the words have ended.
    EXPECT_TRUE(Sent("9C 3B 51"));
    app().playState().SongEnded.Clear();
    M().StopAll();
  }
}

}  // namespace
