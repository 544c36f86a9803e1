#include <gtest/gtest.h>

#include "platform/MidiFile.h"
#include "support/MidiFuzzCorpus.h"

// Damaged and random files never crash the reader, never make it read outside the bytes it was
// given (the sanitizers watch), and never give it more events than the bytes can hold.
TEST(MidiFileFuzz, DamagedAndRandomInputs) {
  for (const std::string& seed : MidiSeedFiles()) {
    platform::MidiFile f;
    ASSERT_TRUE(f.Parse(seed)) << f.Error();
  }
  int opened = 0;
  ForEachMutatedMidiFile(20240611, 30000, [&](const std::string& bytes) {
    platform::MidiFile f;
    if (!f.Parse(bytes)) {
      ASSERT_FALSE(f.Error().empty());
      ASSERT_EQ(f.TrackCount(), 0);
      return;
    }
    ++opened;
    ASSERT_GT(f.TrackCount(), 0);
    size_t events = 0;
    uint32_t sum = 0;
    for (int t = 0; t < f.TrackCount(); ++t) {
      events += static_cast<size_t>(f.EventCount(t));
      for (int i = 0; i < f.EventCount(t); ++i) {
        const platform::MidiFileEvent& e = f.Event(t, i);
        ASSERT_GE(e.status, 0x80);
        for (unsigned char c : f.Payload(e)) sum += c;
        if (e.status == 0xFF && e.data1 == 0x51) {
          ASSERT_GT(f.EventTempo(e), 0u);
        }
        const std::string_view sysex = f.SysExData(e);
        if (e.status == 0xF0) {
          ASSERT_TRUE(!sysex.empty() && static_cast<uint8_t>(sysex.back()) == 0xF7) << "a SysEx always ends well formed";
        }
      }
    }
    ASSERT_LE(events, bytes.size() / 2) << "every event takes at least two bytes of the file";
    (void)sum;
  });
  EXPECT_GT(opened, 1000) << "the mutations keep enough files readable to reach the track reader";
}
