/*
 * Turns a fixed list of comma-separated text rows into a table of drum-style presets addressed by
 * group and entry. Parsing first copies the built-in rows into the row slots, then clears the
 * preset table, and then splits each filled slot and stores its fields in the cell that the row
 * itself names. Malformed or out-of-range rows are skipped without a message. Until a parse has
 * run, the preset table holds only default values, so it must come before presets are looked up.
 */
#include "instruments/StyleDef.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace {

// The fields are name, file, meter, group, entry, tempo, resolution, metronome flag, group-head
// flag and extra value, in that order, which is not the order of the struct's members. Group and
// entry decide where a preset lands, not the row's place in this list. The first entry of each
// group carries the group-head flag. Names must not contain a comma, since there is no quoting and
// the later fields would shift. The list may not grow beyond kRowSlots rows, because the copy does
// not check the slot.
constexpr std::string_view kBuiltInRows[] = {
    "Metronome 4/4,metro_std.lsty,4/4,0,0,120,192,1,1,0",
    "Metronome 3/4,metro_3_4.lsty,3/4,0,1,120,192,1,0,3",
    "Metronome 2/4,metro_2_4.lsty,2/4,0,2,120,192,1,0,3",
    "Metronome 5/4,metro_5_4.lsty,5/4,0,3,120,192,1,0,3",
    "Metronome 6/4,metro_6_4.lsty,6/4,0,4,120,192,1,0,3",
    "Metronome 7/4,metro_7_4.lsty,7/4,0,5,120,192,1,0,3",
    "Metronome 9/4,metro_9_4.lsty,9/4,0,6,120,192,1,0,3",
    "Metr. Merengue,metro_merengue.lsty,4/4,0,7,120,192,1,0,3",
    "Metr. 4/4 Cym,metro_cym_4_4.lsty,4/4,0,8,120,192,1,0,3",
    "Metr. 3/4 Cym,metro_cym_3_4.lsty,3/4,0,9,120,192,1,0,3",
    "Metr. 5/4 Cym,metro_cym_5_4.lsty,5/4,0,10,120,192,1,0,3",
    "Metronome 3/8,metro_3_8.lsty,3/8,0,11,120,96,1,0,3",
    "Metr. Comp 12/8,metro_12_8.lsty,12/8,0,12,120,96,1,0,3",
    "16 Beat 1,16beat1.lsty,4/4,1,0,100,480,0,1,0",
    "16 Beat 2,16beat2.lsty,4/4,1,1,96,480,0,0,5",
    "Pop English,pop_eng.lsty,4/4,1,2,110,480,0,0,5",
    "Manchester Pop,pop_eng2.lsty,4/4,1,3,110,480,0,0,5",
    "All Beat style,all_beat1.lsty,4/4,1,4,80,480,0,0,5",
    "All Pop style,all_pop.lsty,4/4,1,5,80,480,0,0,5",
    "Easy 8 Beat,easy_8beat.lsty,4/4,1,6,80,480,0,0,5",
    "Care Beat,carebeat.lsty,4/4,1,7,76,480,0,0,5",
    "Pop Rock Medium,beatrock1.lsty,4/4,2,0,134,480,0,1,0",
    "Power Beat rock,power_rock.lsty,4/4,2,1,98,480,0,0,5",
    "Rock Shuffle ,rock_shuffle.lsty,4/4,2,2,100,480,0,0,5",
    "Rock and Roll ,rockroll.lsty,4/4,2,3,154,480,0,0,5",
    "Hard Rock ,hardrock.lsty,4/4,2,4,112,480,0,0,5",
    "Latin Rock Mix ,mixlatrock.lsty,4/4,2,5,138,480,0,0,5",
    "Pop Rock 80s,pop_rock80.lsty,4/4,2,6,104,480,0,0,5",
    "Fast Roll 70s,fastrock70.lsty,4/4,2,7,158,480,0,0,5",
    "Swing Fast,fast_swing.lsty,8/4,3,0,240,480,0,1,0",
    "Jazz 5/4,5_4.lsty,5/4,3,1,168,480,0,0,5",
    "Acoustic Jazz,acou_jazz.lsty,4/4,3,2,160,480,0,0,5",
    "Dixieland,dixie.lsty,4/4,3,3,220,480,0,0,5",
    "Lounge Bossa,bossanova3.lsty,4/4,3,4,104,480,0,0,5",
    "Big Band Medium,bigband_med.lsty,4/4,3,5,130,480,0,0,5",
    "Moon Ballad,moon_ballad.lsty,4/4,3,6,82,480,0,0,5",
    "Jazz Waltz,jazz_waltz.lsty,3/4,3,7,165,480,0,0,5",
    "Mambo Standard,mambo_std.lsty,4/4,4,0,104,480,0,1,0",
    "Bossanova 1,bossanova1.lsty,4/4,4,1,128,480,0,0,5",
    "Bossanova 2,bossanova2.lsty,4/4,4,2,140,480,0,0,5",
    "Merengue,merengue.lsty,4/4,4,3,130,480,0,0,5",
    "Beguine,beguine1.lsty,4/4,4,4,110,480,0,0,5",
    "Samba,latin_samba.lsty,4/4,4,5,116,480,0,0,5",
    "Bolero,bolero.lsty,4/4,4,6,80,480,0,0,5",
    "Salsa,salsa.lsty,4/4,4,7,106,1920,0,0,5",
    "Beat Midnight,beat_midnight.lsty,4/4,5,0,96,480,0,1,0",
    "Ballad slow,slow_ballad.lsty,4/4,5,1,60,480,0,0,5",
    "Ballad 80s,80s_ballad.lsty,4/4,5,2,76,480,0,0,5",
    "60s Medium,60s_ballad.lsty,4/4,5,3,110,480,0,0,5",
    "Slow Rock,slowrock1.lsty,4/4,5,4,72,480,0,0,5",
    "Analog Ballad,analogballad.lsty,4/4,5,5,76,480,0,0,5",
    "12/8 Slow,12_8ballad.lsty,4/4,5,6,72,480,0,0,5",
    "Lento Ballad,amazingballad.lsty,4/4,5,7,50,480,0,0,5",
    "Soul Power,power_soul.lsty,4/4,6,0,100,480,0,1,0",
    "Moon Reggae,moon_reggae.lsty,4/4,6,1,78,480,0,0,5",
    "Funky Groove,all_funky.lsty,4/4,6,2,80,480,0,0,5",
    "Electro Beat,electro_beat.lsty,4/4,6,3,80,480,0,0,5",
    "Standard Blues,blues.lsty,4/4,6,4,116,480,0,0,5",
    "Rock and Blues,blues_rock.lsty,4/4,6,5,104,480,0,0,5",
    "Gospel Swing,gospel_swing.lsty,4/4,6,6,110,480,0,0,5",
    "Cool Funk,cool_funk.lsty,4/4,6,7,110,480,0,0,5",
    "Fox Trot 1,foxtrot1.lsty,4/4,7,0,168,480,0,1,0",
    "Fox Trot 2,foxtrot2.lsty,4/4,7,1,175,480,0,0,5",
    "Tango Standard ,tango_std.lsty,4/4,7,2,118,480,0,0,5",
    "Waltz 6/4 ,6_4waltz.lsty,6/4,7,3,100,480,0,0,5",
    "Waltz Standard,waltzer_std.lsty,3/4,7,4,178,480,0,0,5",
    "Rhumba,trad_rumba.lsty,4/4,7,5,112,480,0,0,5",
    "Foxy Band,foxtrot3.lsty,4/4,7,6,140,480,0,0,5",
    "Cha Cha,chacha.lsty,4/4,7,7,118,480,0,0,5",
    "Country Pop,country_pop.lsty,4/4,8,0,140,480,0,1,0",
    "Country Rock,country_rock.lsty,4/4,8,1,130,480,0,0,5",
    "Country Shuffle 1 ,country_shuffle1.lsty,4/4,8,2,118,480,0,0,5",
    "Country Shuffle 2 ,country_shuffle2.lsty,4/4,8,3,114,480,0,0,5",
    "Slow Riding ,slow_ride.lsty,4/4,8,4,107,480,0,0,5",
    "All Country style ,all_country.lsty,4/4,8,5,80,480,0,0,5",
    "Folk Pop ,folkpop.lsty,4/4,8,6,90,480,0,0,5",
    "Country Swing ,countryswing.lsty,4/4,8,7,150,480,0,0,5",
    "Waltzer Italian,waltzer_ita.lsty,3/4,9,0,160,480,0,1,0",
    "Flamenco,flamenco.lsty,4/4,9,1,104,480,0,0,5",
    "Tango Argentina,argentina_tango.lsty,4/4,9,2,110,480,0,0,5",
    "Polka,polka.lsty,4/4,9,3,116,480,0,0,5",
    "Charleston,charleston.lsty,4/4,9,4,120,480,0,0,5",
    "Jive,jive.lsty,4/4,9,5,200,480,0,0,5",
    "German March,german_march.lsty,4/4,9,6,112,480,0,0,5",
    "Boogie,boogie.lsty,4/4,9,7,150,480,0,0,5",
    "House Groove,deep_dance.lsty,4/4,10,0,120,480,0,1,0",
    "Dance 70,dance_70.lsty,4/4,10,1,112,480,0,0,5",
    "Disco Samba,discosamba.lsty,4/4,10,2,120,480,0,0,5",
    "Disco 80s,dance80.lsty,4/4,10,3,120,480,0,0,5",
    "Hop Hop,hip_hop.lsty,4/4,10,4,90,480,0,0,5",
    "Soft Dance,soft_dance.lsty,4/4,10,5,118,480,0,0,5",
    "Dance 90,dance_90.lsty,4/4,10,6,134,480,0,0,5",
    "Reggaeton,reggaeton.lsty,4/4,10,7,90,480,0,0,5",
    "Limbo Beat,limbo_rock.lsty,4/4,11,0,92,480,0,1,0",
    "Hully Gully,hully.lsty,4/4,11,1,126,480,0,0,5",
    "Cajun,cajun.lsty,4/4,11,2,120,480,0,0,5",
    "Soukous,soukous.lsty,4/4,11,3,118,480,0,0,5",
    "Modern Enka,modern_enka.lsty,4/4,11,4,72,480,0,0,5",
    "Keroncn,keroncn.lsty,4/4,11,5,110,480,0,0,5",
    "Turkish,turkish.lsty,4/4,11,6,87,480,0,0,5",
    "Tarantella,tarantella.lsty,4/4,11,7,120,480,0,0,5",
};

// Returns one field more than there are commas, so "a,,b" gives three fields, the middle one
// empty, and an empty text gives a single empty field. Blanks are kept, which preserves the names
// that end in one. The fields are views into the caller's text, which must outlive them unchanged.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> fields;
  for (size_t from = 0;;) {
    const size_t at = text.find(',', from);
    fields.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return fields;
    // After a trailing comma this equals the text's length; the next search then finds nothing and
    // the last field comes out empty.
    from = at + 1;
  }
}

// A field that is no number counts as 0, as a text read as a number does.
long ToNumber(std::string_view field) {
  // from_chars leaves the value untouched when it finds no digits or the number overflows, so this
  // 0 is the fallback result. It skips no leading blank and takes no plus sign: " 5" gives 0,
  // while "5x" gives 5.
  long value = 0;
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

}  // namespace

void StyleDef::FillStylePresets() {
  // Every slot is emptied first, because the parse takes an empty slot to mean that there is no
  // row.
  rows_.fill(std::string());
  size_t slot = 0;
  for (std::string_view row : kBuiltInRows) rows_[slot++] = std::string(row);
}

// Can be called again at any time with the same result, since both tables are rebuilt from
// scratch. References to presets stay valid but their contents are rewritten.
void StyleDef::ParseStylePresets() {
  FillStylePresets();
  // Cells that no row names keep this default, recognisable by an empty name and file.
  for (auto& group : presets_) group.fill(StylePreset());
  for (int slot = 0; slot < kRowSlots; ++slot) {
    if (rows_[slot].empty()) continue;
    // The views point into this slot's string, which stays unchanged while the row is read.
    const std::vector<std::string_view> fields = SplitAtCommas(rows_[slot]);
    // Guards the fixed indexes up to fields[9] below; fields after the tenth are ignored.
    if (fields.size() < 10) continue;
    const long group = ToNumber(fields[3]);
    const long entry = ToNumber(fields[4]);
    // The range is checked on the long values, before any narrowing or indexing. A group or entry
    // that is not a number has become 0 by now and passes.
    if (group < 0 || group >= kGroups || entry < 0 || entry >= kEntries) continue;
    // If two rows name the same cell, the later one wins. The "Swing Fast" row, for example, lands
    // in presets_[3][0] with meter 8/4, tempo 240, resolution 480, no metronome flag and the
    // group-head flag set.
    StylePreset& preset = presets_[group][entry];
    preset.name = std::string(fields[0]);
    preset.file = std::string(fields[1]);
    preset.meter = std::string(fields[2]);
    preset.entry = static_cast<uint8_t>(entry);
    preset.tempo = static_cast<int32_t>(ToNumber(fields[5]));
    preset.resolution = static_cast<int32_t>(ToNumber(fields[6]));
    // The flags compare the text itself, so only a bare "1" counts as true; "01" or "1 " would be
    // false.
    preset.metronome = fields[7] == "1";
    preset.groupHead = fields[8] == "1";
    preset.extra = static_cast<int16_t>(ToNumber(fields[9]));
  }
}
