#include <gtest/gtest.h>

#include "LoadedSong.h"
#include "platform/MidiFile.h"
#include "sequencer/EventList.h"
#include "support/MidiFuzzCorpus.h"

using BuildFuzz = LoadedSong;

// Whatever a damaged file holds, the build, the sort and the conversion stay inside their
// arrays and their number ranges (the sanitizers watch), and the times come out in order.
TEST_F(BuildFuzz, DamagedFilesBuildSortAndConvert) {
  ForEachMutatedMidiFile(7, 600, [&](const std::string& bytes) {
    if (!platform::MidiFile().Parse(bytes)) return;
    Load(bytes);
    const MidiEventList& l = list();
    ASSERT_GE(l.Count, 0);
    ASSERT_LE(l.Count, kMaxEvents);
    for (int32_t s = 2; s <= l.Count; ++s) ASSERT_LE(l.Time[s - 1], l.Time[s]) << "slot " << s;
  });
}
