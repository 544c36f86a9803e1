// A file that cannot be loaded, opened while a song plays: the playing song is left as it was
// and the notice names the file and what is wrong with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/Settings.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/SmfBuilder.h"
#include "support/SongFixture.h"

namespace {

// A note every 250 ms from 1,000 ms, each held 200 ms, on channel 1.
std::string NoteEvery250Ms() {
  SmfBuilder song(0, 480);
  song.NoteOn(1000, 1, 60, 90);
  // Each turn ends the previous note and starts the next one 50 later, so starts lie 200 + 50 =
  // 250 apart. The sixteenth note, 75, is still open after the loop and is ended separately.
  for (int i = 1; i < 16; ++i) song.NoteOff(200, 1, 60 + i - 1).NoteOn(50, 1, 60 + i, 90);
  song.NoteOff(200, 1, 75);
  return song.Bytes();
}

struct BadFile {
  std::string name;
  std::string bytes;
  std::string reason;
};

class UnloadableSong : public SongFixture {
 protected:
  UnloadableSong() { S().Autostart = 0; }
  bool Running() { return bool(app().timer().state().Running); }
};

TEST_F(UnloadableSong, PlayingSongPlaysOnAndTheNoticeSaysWhy) {
  M().OpenSong(Song("song.mid", NoteEvery250Ms()), false, false);
  ASSERT_TRUE(shown.nowPlaying.has_value());
  // A copy, so that the later comparison holds even if a failed open overwrites what the display
  // recorded.
  const NowPlaying playing = *shown.nowPlaying;
  const auto events = M().eventList().Count;
  M().PlaySong();
  ASSERT_TRUE(Running());
  Ticks().Tick(120);
  ASSERT_FALSE(SentSince(0x90, 0x9F).empty());

  // The header has zero bytes inside, so its length of 14 is passed explicitly; without it the
  // string would end at the first of them.
  const std::vector<BadFile> cases = {
      {"words.mid", "These are not the bytes of a song at all.", "The file is not a MIDI file."},
      {"empty.kar", "", "The file is not a MIDI file."},
      {"header only.mid", std::string("MThd\0\0\0\6\0\1\0\0\1\xE0", 14), "The file holds no MIDI track."},
  };
  // The cases share one playing song, and each uses up 30 more ticks of it. A longer list must
  // still leave notes to come.
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Song(c.name, c.bytes);
    // Read before the open, so a rewind or restart by the failed load would fail the clock check
    // below.
    const double clockBefore = app().songClock().Clock.load();
    // No tick is driven between here and the checks after the open, so any message found then came
    // from OpenSong itself.
    ClearSent();
    shown.status.clear();

    M().OpenSong(path, false, false);

    EXPECT_EQ(shown.status, path + " - " + c.reason);
    EXPECT_TRUE(Running());
    EXPECT_EQ(M().eventList().Count, events);
    ASSERT_TRUE(shown.nowPlaying.has_value());
    EXPECT_EQ(shown.nowPlaying->title, playing.title);
    EXPECT_EQ(shown.nowPlaying->seconds, playing.seconds);
    EXPECT_TRUE(SentSince().empty()) << "nothing was stopped or reset";

    // 30 ticks cover 300 ms, more than the spacing of the notes, so at least one new note-on falls
    // within them.
    Ticks().Tick(30);
    EXPECT_GE(app().songClock().Clock.load(), clockBefore + 300);
    EXPECT_FALSE(SentSince(0x90, 0x9F).empty()) << "the song's notes keep coming";
  }
}

}  // namespace
