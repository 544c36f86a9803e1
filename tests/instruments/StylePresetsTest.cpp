/*
 * Checks the preset table that ParseStylePresets builds inside a StyleDef. Each test makes its own
 * StyleDef and parses before it reads slots through Preset(group, entry), so no state passes
 * between tests. Sampled rows are compared column by column, then the full grid is walked for its
 * count and ranges, and last a table parsed twice is compared with one parsed once.
 */
#include <gtest/gtest.h>

#include "instruments/StyleDef.h"

namespace {

struct PresetCase {
  int group, entry;
  // Compared exactly, trailing space included: "Rock Shuffle " would not match "Rock Shuffle".
  const char* name;
  const char* file;
  const char* meter;
  int tempo, resolution;
  bool metronome, groupHead;
  int extra;
};

// The rows the panel and the player read, one of each kind of column value.
const PresetCase kPresets[] = {
    {0, 0, "Metronome 4/4", "metro_std.lsty", "4/4", 120, 192, true, true, 0},
    {0, 11, "Metronome 3/8", "metro_3_8.lsty", "3/8", 120, 96, true, false, 3},
    {0, 12, "Metr. Comp 12/8", "metro_12_8.lsty", "12/8", 120, 96, true, false, 3},
    {2, 2, "Rock Shuffle ", "rock_shuffle.lsty", "4/4", 100, 480, false, false, 5},
    {3, 0, "Swing Fast", "fast_swing.lsty", "8/4", 240, 480, false, true, 0},
    {4, 7, "Salsa", "salsa.lsty", "4/4", 106, 1920, false, false, 5},
    {5, 7, "Lento Ballad", "amazingballad.lsty", "4/4", 50, 480, false, false, 5},
    {6, 2, "Funky Groove", "all_funky.lsty", "4/4", 80, 480, false, false, 5},
    {7, 3, "Waltz 6/4 ", "6_4waltz.lsty", "6/4", 100, 480, false, false, 5},
    {7, 6, "Foxy Band", "foxtrot3.lsty", "4/4", 140, 480, false, false, 5},
    {11, 0, "Limbo Beat", "limbo_rock.lsty", "4/4", 92, 480, false, true, 0},
    {11, 7, "Tarantella", "tarantella.lsty", "4/4", 120, 480, false, false, 5},
};

TEST(StylePresets, RowsLandWhereTheirGroupAndEntryPlaceThem) {
  StyleDef def;
  def.ParseStylePresets();
  for (const PresetCase& c : kPresets) {
    // The checks below do not stop the loop, so the trace tells which preset a failure belongs to.
    SCOPED_TRACE(std::string(c.name));
    const StylePreset& p = def.Preset(c.group, c.entry);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.file, c.file);
    EXPECT_EQ(p.meter, c.meter);
    EXPECT_EQ(p.entry, c.entry);
    EXPECT_EQ(p.tempo, c.tempo);
    EXPECT_EQ(p.resolution, c.resolution);
    EXPECT_EQ(p.metronome, c.metronome);
    EXPECT_EQ(p.groupHead, c.groupHead);
    EXPECT_EQ(p.extra, c.extra);
  }
}

TEST(StylePresets, EveryBuiltInRowNamesOnePresetAndTheRestStayEmpty) {
  StyleDef def;
  def.ParseStylePresets();
  int named = 0;
  for (int group = 0; group < StyleDef::kGroups; ++group)
    for (int entry = 0; entry < StyleDef::kEntries; ++entry) {
      const StylePreset& p = def.Preset(group, entry);
      // An empty name marks an unused slot, which the range checks must pass over.
      if (p.name.empty()) continue;
      ++named;
      EXPECT_LE(group, 11);
      EXPECT_LE(entry, 12);
      EXPECT_TRUE(p.file.ends_with(".lsty")) << p.file;
      // Both bounds are inclusive and reached: Lento Ballad has 50, Swing Fast 240.
      EXPECT_GE(p.tempo, 50);
      EXPECT_LE(p.tempo, 240);
    }
  EXPECT_EQ(named, 101);
  // A gap inside a used group; a row misplaced here from another slot would leave the total at
  // 101.
  EXPECT_TRUE(def.Preset(1, 8).name.empty());
  for (int group = 12; group < StyleDef::kGroups; ++group)
    for (int entry = 0; entry < StyleDef::kEntries; ++entry) EXPECT_TRUE(def.Preset(group, entry).name.empty());
  // Source rows are counted apart from slots: two rows landing on one slot would lower the named
  // count but not this one.
  int rows = 0;
  for (const std::string& row : def.Rows()) rows += row.empty() ? 0 : 1;
  EXPECT_EQ(rows, 101);
}

TEST(StylePresets, ParsingAgainGivesTheSameTable) {
  StyleDef once, twice;
  once.ParseStylePresets();
  twice.ParseStylePresets();
  // The second parse runs over a filled table, so anything it appended or shifted would show as a
  // difference.
  twice.ParseStylePresets();
  for (int group = 0; group < StyleDef::kGroups; ++group)
    for (int entry = 0; entry < StyleDef::kEntries; ++entry) {
      const StylePreset& a = once.Preset(group, entry);
      const StylePreset& b = twice.Preset(group, entry);
      EXPECT_EQ(a.name, b.name);
      EXPECT_EQ(a.file, b.file);
      EXPECT_EQ(a.meter, b.meter);
      EXPECT_EQ(a.tempo, b.tempo);
      EXPECT_EQ(a.resolution, b.resolution);
    }
}

}  // namespace
