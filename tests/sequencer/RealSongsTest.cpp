/*
 * Loads song files from the shared test data and compares the event list and tempo map with known
 * values. Both tests skip when the folder is absent. The list is read from slot 1 to slot Count,
 * so the time in the last slot is the length of the song.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LoadedSong.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

using RealSongs = LoadedSong;

// Real songs this project did not write (see the MANIFEST.md beside them): lengths measured
// by another reader, to 0.1 s.
TEST_F(RealSongs, LengthsAndTempoMapsMatch) {
  const std::filesystem::path dir = std::filesystem::path(SharedTestDataDir()) / "midi";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no test data at " << dir;
  struct Case {
    const char* file;
    double seconds;
    int tempoChanges;
  };
  const Case cases[] = {
      {"dmidiplayer-examples/Negra_Sombra.kar", 267.9, 6},
      {"dmidiplayer-examples/Schubert_Standchen.mid", 217.7, 72},
      {"dmidiplayer-examples/haendel_hallelujah.mid", 225.5, 3},
      {"dmidiplayer-examples/lindaamiga.mid", 110.1, 42},
      {"dmidiplayer-examples/schubert_avemaria.mid", 368.6, 1},
      {"dmidiplayer-examples/test.mid", 2.4, 1},
      {"dmidiplayer-examples/twinkle.kar", 49.9, 1},
      {"jazz-soft-test-midi-files/test-karaoke-kar.mid", 10.6, 1},
      {"jazz-soft-test-midi-files/test-2-tracks-type-1.mid", 4.5, 0},
  };
  for (const Case& c : cases) {
    const std::string bytes = ReadFileBytes((dir / c.file).string());
    Load(bytes);
    const MidiEventList& l = list();
    ASSERT_GT(l.Count, 0) << c.file;
    // The times must never go back from slot to slot, or the last slot would not hold the song's
    // end.
    for (int32_t s = 2; s <= l.Count; ++s) ASSERT_LE(l.Time[s - 1], l.Time[s]) << c.file << " slot " << s;
    // The reference is rounded to 0.1 s and can be off by 0.05; the extra 0.001 allows for the
    // millisecond.
    EXPECT_NEAR(l.Time[l.Count] / 1000.0, c.seconds, 0.051) << c.file;
    // Counts the tempo events in the list (meta type 0x51); a file may have none and still play.
    EXPECT_EQ(TimesOf(0xFF, 0x51).size(), static_cast<size_t>(c.tempoChanges)) << c.file;
  }
}

// Files without a tempo event play at 500,000 us per quarter: their last events where another
// reader puts them at that tempo, to the millisecond, and 120 BPM shown.
TEST_F(RealSongs, FilesWithoutATempoPlayAt120BeatsPerMinute) {
  const std::filesystem::path dir = std::filesystem::path(SharedTestDataDir()) / "midi" / "jazz-soft-test-midi-files";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no test data at " << dir;
  struct Case {
    const char* file;
    int32_t lastMs;
  };
  const Case cases[] = {
      {"test-2-tracks-type-0.mid", 4500},         {"test-2-tracks-type-1.mid", 4500},
      {"test-multichannel-chords-3.mid", 4000},   {"test-c-major-scale.mid", 4000},
      {"test-rpn-00-00-pitch-bend-range.mid", 29500}, {"test-all-gm-sounds.mid", 352000},
  };
  for (const Case& c : cases) {
    Load(ReadFileBytes((dir / c.file).string()));
    const MidiEventList& l = list();
    ASSERT_GT(l.Count, 0) << c.file;
    // One millisecond of tolerance, as these reference times are whole milliseconds.
    EXPECT_NEAR(l.Time[l.Count], c.lastMs, 1) << c.file;
    EXPECT_EQ(app().songClock().SongBpm.load(), 120) << c.file;
    // The map has an entry at index 0 even though the file sets no tempo.
    EXPECT_EQ(app().midi().tempoMap().Bpm[0], 120) << c.file;
  }
}
