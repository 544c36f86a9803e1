// Which name a channel label shows for its program and bank. User-interface thread.
#include "mainwindow/ProgramNames.h"

namespace {

// Counted in bytes. FixedName brings the names written by FillGeneralMidiNames to this width.
constexpr size_t kNameWidth = 24;

// Indexed by the zero-based program number, four names to a row, so the order is the data: leaving
// one out would shift the names after it and leave a null pointer at the end, from which FixedName
// could not build a string.
const char* const kGeneralMidi[128] = {
    "GRAND PIANO", "BRIGHT PIANO", "EL. GRAND PIANO", "HONKY TONK",
    "ELECTRIC PIANO 1", "ELECTRIC PIANO 2", "HARPSICHORD", "CLAV",
    "CELESTA", "GLOCKENSPIEL", "MUSIC BOX", "VIBRAPHONE",
    "MARIMBA", "XYLOPHONE", "TUBULAR BELLS", "DULCIMER",
    "DRAWBAR ORGAN", "PERCUSSIVE ORGAN", "ROCK ORGAN", "CHURCH ORGAN",
    "REED ORGAN", "ACCORDIAN", "HARMONICA", "TANGO ACCORDIAN",
    "NYLON GUITAR", "STEEL GUITAR", "JAZZ GUITAR", "ELECTRIC GUITAR",
    "FUNKY GUITAR", "OVERDRIVEN GUITAR", "DISTORTION GUITAR", "HARMONICS GUITAR",
    "ACOUSTIC BASS", "E. BASS FINGER", "E. BASS PICK", "FRETLESS BASS",
    "SLAP BASS 1", "SLAP BASS 2", "SYNTH BASS 1", "SYNTH BASS 2",
    "VIOLIN", "VIOLA", "CELLO", "CONTRABASS",
    "TREMELO STRINGS", "PIZZICATO STRINGS", "ORCHESTRAL STRINGS", "TIMPANI",
    "STRINGS 1", "STRINGS 2", "SYN. STRINGS 1", "SYN. STRINGS 2",
    "CHOIR AAHS", "VOICE OOHS", "SYNTH VOICE", "ORCHESTRA HIT",
    "TRUMPET", "TROMBONE", "TUBA", "MUTED TRUMPET",
    "FRENCH HORN", "BRASS SECTION", "SYNTH BRASS 1", "SYNTH BRASS 2",
    "SOPRANO SAX", "ALTO SAX", "TENOR SAX", "BARITONE SAX",
    "OBOE", "ENGLISH HORN", "BASSOON", "CLARINET",
    "PICCOLO", "FLUTE", "RECORDER", "PAN FLUTE",
    "BLOWN BOTTLE", "SKAKUHACHI", "WHISTLE", "OCARINA",
    "LEAD 1 SQUARE", "LEAD 2 SAWTOOTH", "LEAD 3 CALLIOPE", "LEAD 4 CHIFF",
    "LEAD 5 CHARANG", "LEAD 6 VOICE", "LEAD 7 FIFTHS", "LEAD 8 BASS LEAD",
    "PAD 1 NEW AGE", "PAD 2 WARM", "PAD 3 POLYSYNTH", "PAD 4 CHOIR",
    "PAD 5 BOWED", "PAD 6 METALLIC", "PAD 7 HALO", "PAD 8 SWEEP",
    "FX 1 RAIN", "FX 2 SOUNDTRACK", "FX 3 CRYSTAL", "FX 4 ATMOSPHERE",
    "FX 5 BRIGHTNESS", "FX 6 GOBLINS", "FX 7 ECHOS", "FX 8 SCIFI",
    "SITAR", "BANJO", "SHAMISEN", "KOTO",
    "KALIMBA", "BAGPIPE", "FIDDLE", "SHANAI",
    "TINKLE BELL", "AGOGO", "STEEL DRUMS", "WOODBLOCK",
    "TAIKO DRUM", "MELODIC TOM", "SYNTH DRUM", "REVERSE CYMBAL",
    "GUITAR FRET NOISE", "BREATH NOISE", "SEASHORE", "BIRD TWEET",
    "TELEPHONE RING", "HELICOPTER", "APPLAUSE", "GUN SHOT",
};

// One named place in the sparse kit numbering; slot is the index into kitNames and must stay below
// its size, as the fill does not check it.
struct Kit {
  int slot;
  const char* name;
};

const Kit kGeneralMidiKits[] = {
    {0, "STANDARD KIT 1"}, {1, "STANDARD KIT 2"}, {8, "ROOM KIT"}, {16, "POWER KIT"},
    {24, "ELECTRONIC KIT"}, {25, "TR 808 KIT"}, {32, "JAZZ KIT"}, {40, "BRUSK KIT"},
    {48, "ORCHESTRA KIT"}, {56, "SOUND FX KIT"}, {127, "CM 64/CM 32L"},
};

// The larger kit set; its two ethnic slots carry one name.
const Kit kAlternateKits[] = {
    {0, "STANDARD SET1"}, {1, "STANDARD SET2"}, {2, "R'N B SET"}, {3, "HIP-HOP SET"},
    {4, "OKYDRUM SET"}, {5, "STANDARD SET3"}, {6, "STANDARD SET4"}, {7, "STANDARD SET5"},
    {8, "ROOM SET"}, {16, "POWER SET"}, {24, "ELECTRONIC SET1"}, {25, "TR-808 SET"},
    {26, "DANCE SET1"}, {27, "TECHNO SET"}, {28, "DANCE SET2"}, {29, "ELECTRONIC SET2"},
    {30, "ELECTRONIC SET3"}, {32, "JAZZ SET1"}, {33, "JAZZ SET2"}, {40, "BRUSH SET"},
    {48, "ORCHESTRA SET"}, {49, "ETHNIC SET1"}, {50, "ETHNIC SET1"}, {53, "BD'N SD SET"},
    {56, "EFX SET"}, {127, "CM64/32 SET"},
};

}  // namespace

// Cuts first, then pads, so the result has exactly 24 bytes for any input: "VIOLA" gets 19 blanks
// after it, and an empty name becomes 24 blanks.
std::string FixedName(const std::string& name) {
  std::string fixed = name.substr(0, kNameWidth);
  fixed.resize(kNameWidth, ' ');
  return fixed;
}

// Lays the kit names in layers, each written over the one before: the unknown mark in 0..127, then
// the General MIDI kits, then the larger set if asked for. The order therefore decides which name
// stays.
void FillGeneralMidiNames(ProgramNameTables& names, bool alternateKits) {
  for (size_t p = 0; p < 128; ++p) names.instrumentNames[p] = FixedName(kGeneralMidi[p]);
  names.instrumentNames[256] = FixedName("* UNKNOWN");
  names.instrumentNames[257] = FixedName("");
  for (size_t p = 0; p < 128; ++p) names.kitNames[p] = FixedName("* UNKNOWN KIT");
  for (const Kit& kit : kGeneralMidiKits) names.kitNames[static_cast<size_t>(kit.slot)] = FixedName(kit.name);
  if (!alternateKits) return;
  // This set has a name for each slot of the General MIDI kits too, so none of theirs remains:
  // slot 0 turns from STANDARD KIT 1 into STANDARD SET1.
  for (const Kit& kit : kAlternateKits) names.kitNames[static_cast<size_t>(kit.slot)] = FixedName(kit.name);
}

namespace {

// A program outside the table gives an empty string, not 24 blanks. The sign is tested before the
// cast, which would turn a negative number into a huge index. The static string outlives the call,
// so the returned reference stays valid.
const std::string& Entry(const std::array<std::string, ProgramNameTables::kEntries>& table, int32_t program) {
  static const std::string kNone;
  return program >= 0 && static_cast<size_t>(program) < table.size() ? table[static_cast<size_t>(program)] : kNone;
}

// Calling an unset std::function would throw, so a table without a lookup answers like one that
// found no voice.
std::string ExtraVoice(const ProgramNameTables& names, int32_t program, uint8_t msb, uint8_t lsb) {
  return names.extraVoiceName ? names.extraVoiceName(program, msb, lsb) : std::string("*_empty");
}

}  // namespace

std::string ChannelProgramName(int channel, int32_t program, uint8_t msb, uint8_t lsb, const ProgramNameTables& names) {
  // The bytes are added as int, so the sum cannot wrap to zero: 128 and 128 give 256, which is not
  // bank zero.
  const bool bankZero = msb + lsb == 0;
  // Channels count from 1 here. On channel 10 a bank select leads to the extra voices whatever the
  // program, even above 127.
  if (channel == 10) return bankZero ? Entry(names.kitNames, program) : ExtraVoice(names, program, msb, lsb);
  // A program above 127 ignores the bank: 130 under a bank select still reads
  // instrumentNames[130], the third user sound.
  if (!bankZero && program <= 127) return ExtraVoice(names, program, msb, lsb);
  return Entry(names.instrumentNames, program);
}
