// The tick on a real timer thread while the user-interface side seeks, transposes, stops and
// starts again a thousand times: nothing the tick sends may outlive a stop, and after the last
// stop no note is marked and nothing sounds. Each operation waits for the timer's next tick, so
// that ticks and operations interleave; no time is slept.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "ThreadedTicks.h"
#include "app/Settings.h"
#include "platform/PeriodicTimer.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "support/SmfBuilder.h"

namespace {

// Four channels of short notes, each 15 ms long, one every 20 ms for 20 seconds.
std::string DenseSong() {
  SmfBuilder smf(1, 500);
  smf.Tempo(0, 500000);
  for (int ch = 1; ch <= 4; ++ch) {
    smf.Track();
    for (int n = 0; n < 1000; ++n) smf.NoteOn(n == 0 ? 3 * ch : 5, ch, 40 + (n * 7 + ch) % 50, 100).NoteOff(15, ch, 40 + (n * 7 + ch) % 50);
  }
  return smf.Bytes();
}

// What sounds on the ports, replayed from the messages sent: note-ons and note-offs by
// channel and note, all-sound-off by channel.
class Sounding {
 public:
  void Replay(const std::vector<platform::RecordedMessage>& sent) {
    for (; next_ < sent.size(); ++next_) {
      const std::vector<uint8_t>& m = sent[next_].bytes;
      if (m.size() != 3) continue;
      const int kind = m[0] & 0xF0, ch = m[0] & 0x0F;
      if (kind == 0x90) on_[ch][m[1]] = m[2] > 0;
      else if (kind == 0x80) on_[ch][m[1]] = false;
      else if (kind == 0xB0 && m[1] == 120) on_[ch].fill(false);
    }
  }
  int Count() const {
    int n = 0;
    for (const auto& ch : on_)
      for (bool b : ch) n += b;
    return n;
  }

 private:
  size_t next_ = 0;
  std::array<std::array<bool, 128>, 16> on_{};
};

using TickStress = ThreadedTicks;

TEST_F(TickStress, NothingOutlivesAStopWhileSeeksTranspositionsAndStopsRace) {
  S().MTTaskMidiEngine = 1;
  S().RisTimer = 1;
  S().ModalitaNoteOff = 0;  // only note-offs: what a stop releases must be exactly what sounds
  LoadAtStart(DenseSong());
  app().timer().StartSequencerTimer();
  ASSERT_TRUE(app().timer().state().Running);
  Sounding sounding;
  uint32_t random = 12345;
  auto position = [&] {
    random = random * 1103515245u + 12345u;
    return static_cast<int32_t>((random >> 8) % 15000);
  };
  int stops = 0;
  for (int i = 0; i < 1000; ++i) {
    switch (i % 3) {
      case 0: {
        int32_t to = position();
        engine().SeekTo(to, false);
        break;
      }
      case 1:
        if (i % 2) engine().TransposeUp();
        else engine().TransposeDown();
        break;
      case 2: {
        engine().StopSequencer();
        ++stops;
        const auto sent = midiPorts().Sent();
        sounding.Replay(sent);
        ASSERT_EQ(sounding.Count(), 0) << "after stop " << stops;
        ASSERT_TRUE(Marked().empty()) << "after stop " << stops;
        // Nothing arrives once the stop has returned.
        std::this_thread::yield();
        ASSERT_EQ(midiPorts().Sent().size(), sent.size()) << "after stop " << stops;
        int32_t to = position();
        engine().SeekTo(to, false);
        app().timer().StartSequencerTimer();
        break;
      }
    }
    const double before = app().songClock().Clock;
    ASSERT_TRUE(AwaitSongClock([&](double clock) { return clock != before; }, std::chrono::seconds(5)))
        << "no tick after operation " << i;
  }
  engine().StopSequencer();
  EXPECT_FALSE(app().timer().state().Running);
  const auto sent = midiPorts().Sent();
  sounding.Replay(sent);
  EXPECT_EQ(sounding.Count(), 0);
  EXPECT_TRUE(Marked().empty());
  EXPECT_FALSE(app().playState().SongEnded);
}

}  // namespace
