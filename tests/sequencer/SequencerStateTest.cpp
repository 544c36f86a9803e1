// The sequencer's shared state: its values at start, its flags, and the published position.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/CrossfadeState.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/AppFixture.h"

namespace {

// Checks the state the sequencer shares between threads. The first tests read a newly built App,
// so they pin the defaults before anything is loaded or played. The flag test works on a bare
// SharedFlag and its raw 16-bit value. The last one runs a writer thread against a reader to show
// that a position is published as a whole.
class SequencerState : public AppFixture {};

TEST_F(SequencerState, EveryFlagIsClearAtStart) {
  const PlayState& p = app().midi().playState();
  const SharedFlag* flags[] = {&p.Busy,       &p.SongEnded,   &p.StopGuard,     &p.Paused,
                               &p.EditorPlay, &p.CompanionMidi, &p.MgvSong,
                               &p.MgvLoop,    &p.MetronomeOn, &p.BeatToggle,    &p.PendingJump,
                               &p.HasLocators, &app().timer().state().Running, &app().crossfade().MixingActive};
  for (const SharedFlag* f : flags) EXPECT_FALSE(*f);
  EXPECT_EQ(p.PendingJumpSlot, 0);
  EXPECT_EQ(p.MetronomeBars, 0);
}

TEST_F(SequencerState, ClockStartsAt120BpmIn4_4) {
  const SongClock& c = app().midi().songClock();
  EXPECT_EQ(c.SongBpm, 120);
  EXPECT_EQ(c.BeatsPerBar, 4);
  EXPECT_EQ(c.MeterDenominatorCode, 4);
  EXPECT_EQ(c.MeterFactor, 1.0);
  EXPECT_EQ(c.Clock, 0.0);
  EXPECT_EQ(c.EventIndex, 0);
}

TEST(SharedFlag, AnyNonzeroValueCountsAsSet) {
  for (int16_t raw : {int16_t{-1}, int16_t{1}, int16_t{7}, int16_t{-32768}, int16_t{0}}) {
    SCOPED_TRACE(raw);
    SharedFlag f;
    f.StoreRaw(raw);
    EXPECT_EQ(static_cast<bool>(f), raw != 0);
    // Toggle must go by truth, not by bits: 7 has to become clear, whereas inverting its bits
    // would give -8, which still counts as set.
    f.Toggle();
    EXPECT_EQ(static_cast<bool>(f), raw == 0);
  }
  SharedFlag f;
  f.Set();
  EXPECT_EQ(f.Raw(), -1);
  f.Set(false);
  EXPECT_EQ(f.Raw(), 0);
}

TEST(SongPosition, ReadersNeverSeeHalfOfOnePublicationAndHalfOfAnother) {
  SongClock clock;
  constexpr int kPublications = 200'000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int k = 1; k <= kPublications; ++k) {
      // Every field is derived from k, so a reader can recompute them all from EventIndex: k = 7
      // gives clock 70, beat 4, bar 1, tempo 7 and time 70.5.
      clock.Clock = k * 10.0;
      clock.EventIndex = k;
      clock.BeatInBar = k % 4 + 1;
      clock.Bar = k / 4;
      clock.SongBpm = k % 200;
      clock.PublishPosition(k * 10.0 + 0.5);
    }
    done = true;
  });
  int torn = 0;
  int32_t last = 0;
  bool wentBack = false;
  while (!done) {
    const SongPosition p = clock.Position();
    const int k = p.EventIndex;
    // The writer counts from 1, so index 0 means nothing has been published yet.
    if (k == 0) continue;
    if (p.Clock != k * 10.0 || p.BeatInBar != k % 4 + 1 || p.Bar != k / 4 || p.SongBpm != k % 200 ||
        p.PublishedAtMs != k * 10.0 + 0.5)
      ++torn;
    // An equal index is fine, since the reader may see one publication several times.
    if (k < last) wentBack = true;
    last = k;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_FALSE(wentBack);
  // After the join no write is under way, so the last publication must be the one read.
  EXPECT_EQ(clock.Position().EventIndex, kPublications);
}

}  // namespace
