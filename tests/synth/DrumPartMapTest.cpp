// The eight drum parts written into the drum-note map and levels: a later part over an earlier
// one, a part moved to another note without a reset, and a cleared part.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Utility.h"
#include "songdb/DrumPartMap.h"
#include "support/AppFixture.h"

namespace {

using DrumPartMapApply = AppFixture;

TEST_F(DrumPartMapApply, PartsWriteTheirNotesAndLeaveTheRest) {
  struct Entry {
    int note, map, level;
  };
  struct Case {
    const char* what;
    std::function<void(DrumPartMap&, Utility&)> parts;
    std::vector<Entry> after;
  };
  const Case cases[] = {
      {"two parts on one note: the higher-numbered one decides",
       [](DrumPartMap& d, Utility&) {
         d.parts[2] = {38, 40, 70};
         d.parts[6] = {38, 41, 30};
       },
       {{38, 41, 30}, {40, 40, 100}}},
      {"a part moved from 36 to 38 without a reset: 36 keeps what it had",
       [](DrumPartMap& d, Utility& u) {
         // This first apply writes note 36 as 44 at 60. The second one, after the case returns,
         // writes note 38 only, and with no table reset between them 36 keeps its values.
         d.parts[1] = {36, 44, 60};
         u.ApplyDrumPartMap();
         d.parts[1] = {38, 45, 90};
       },
       {{36, 44, 60}, {38, 45, 90}}},
      {"a cleared part maps note 0 to itself at 100 %",
       [](DrumPartMap& d, Utility&) {
         // Values that differ from the expected 0 and 100 are planted first, so the check passes
         // only if part 4 itself writes note 0.
         d.map[0] = 5;
         d.level[0] = 20;
         d.parts[4] = {0, 0, 100};
       },
       {{0, 0, 100}, {1, 1, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The app lives through the whole loop, so the table is reset here or one case's notes would
    // carry into the next.
    app().options().InitDrumKitTable();
    DrumPartMap& drums = app().drumParts();
    // Parks the eight parts on notes 101 to 108, each mapped to itself, so parts a case does not
    // set stay off the notes it checks.
    for (size_t k = 1; k <= 8; ++k) drums.parts[k] = {uint8_t(100 + k), uint8_t(100 + k), 100};
    c.parts(drums, app().utility());
    app().utility().ApplyDrumPartMap();
    for (const Entry& e : c.after) {
      EXPECT_EQ(drums.map[size_t(e.note)], e.map) << e.note;
      EXPECT_EQ(drums.level[size_t(e.note)], e.level) << e.note;
    }
  }
}

}  // namespace
