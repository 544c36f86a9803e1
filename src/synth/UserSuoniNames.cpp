// The sound name tables: the General MIDI and kit names, the synthesizer's names and its
// variations as extra voices, and the name a channel shows. User-interface thread.
#include <algorithm>
#include <cstdio>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/Synthesizer.h"
#include "platform/Cp1252.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

// Fills the shared name tables in layers and looks names up in them. At start-up the built-in
// names go in first, the synthesizer's presets replace them while SoundFonts are on, then the user
// files are loaded and last the extra voices, so the order of the steps decides which name wins. A
// channel's label is later picked from the instrument names, the kit names or the extra voices by
// channel, bank and program. The tables belong to the App, and names are kept in them as
// fixed-width Windows-1252 fields.
constexpr int kGeneralMidiPrograms = 128;
// This entry and the blank one lie above every byte-sized program number, so the loops over the
// 128 programs leave them alone.
constexpr int kUnknownName = 256;
constexpr int kBlankName = 257;
constexpr int kDrumChannel = 10;
constexpr int kDrumBank = 128;
// Eight programs of 16 banks give a family at most 128 variations, which just fills slots 1 to
// 128; a higher count here would run past the last slot.
constexpr int kVariationBanks = 16;
constexpr char kNoExtraVoice[] = "*_empty";

// The position is the program number counted from 0: "VIOLIN" is 40, and so in family 40 / 8 + 1 =
// 6. A list cut short would still compile, but leave null pointers that FixedSoundName cannot
// take.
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

// A kit name with the drum program it stands for; the lists are sparse, so the slot has to be
// given.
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


// The synthesizer's name, or the stand-in of a preset it does not have: "NO NAME 005".
SoundName PresetOrStandIn(const std::string& name, const char* standIn, int program) {
  // An empty name is taken to mean that the SoundFont has no such preset.
  if (!name.empty()) return FixedSoundName(name);
  char text[32];
  std::snprintf(text, sizeof text, "%s %03d", standIn, program);
  return FixedSoundName(text);
}

}  // namespace

// Every name enters the tables through this conversion, so that it has the fixed width that the
// extra-voice file copies byte for byte.
SoundName FixedSoundName(std::string_view utf8) {
  SoundName name;
  cp1252::FillFixedField(utf8, name.data(), name.size());
  return name;
}

// Converts the full width, NULs included; callers that want text for display must cut it
// themselves or use ShownName.
std::string StoredName(const SoundName& name) { return cp1252::ToUtf8(std::string_view(name.data(), name.size())); }

std::string ShownName(const SoundName& name) {
  // A name that fills the whole field has no NUL; the search then stops at the field's end.
  const auto end = std::find(name.begin(), name.end(), '\0');
  return cp1252::ToUtf8(std::string_view(name.data(), size_t(end - name.begin())));
}

UserSuoni::UserSuoni(App& app) : app_(app) {}

SoundNameTables& UserSuoni::tables() { return app_.soundNames(); }
const SoundNameTables& UserSuoni::tables() const { return app_.soundNames(); }

void UserSuoni::InitSoundTables() {
  FillGeneralMidiNames();
  // With a SoundFont other than the built-in one these variations do not last: LoadExtraSounds
  // then reads the file, which rewrites slots 1 and up of every family.
  if (app_.settings().SoundFonts) {
    ReadSynthesizerNames();
    ReadSoundFontVariations();
  }
  Utility& utility = app_.utility();
  // When the sounds fail to load, the kits are not tried; after either failure the menu items are
  // not remade and the extra voices stay as they are.
  if (!utility.LoadUserSounds() || !utility.LoadUserKits()) return;
  LoadExtraSounds();
}

void UserSuoni::FillGeneralMidiNames() {
  SoundNameTables& t = tables();
  for (int p = 0; p < kGeneralMidiPrograms; ++p) t.instrumentNames[size_t(p)] = FixedSoundName(kGeneralMidi[p]);
  t.instrumentNames[kUnknownName] = FixedSoundName("* UNKNOWN");
  t.instrumentNames[kBlankName] = FixedSoundName("");
  for (int p = 0; p < kGeneralMidiPrograms; ++p) t.kitNames[size_t(p)] = FixedSoundName("* UNKNOWN KIT");
  for (const Kit& kit : kGeneralMidiKits) t.kitNames[size_t(kit.slot)] = FixedSoundName(kit.name);
  // The alternate list covers every slot of the General MIDI one, so no name of that set remains:
  // slot 40 goes from "BRUSK KIT" to "BRUSH SET".
  if (!app_.settings().DedavuDrm) return;
  for (const Kit& kit : kAlternateKits) t.kitNames[size_t(kit.slot)] = FixedSoundName(kit.name);
}

// The kits come from the drum bank when the last start bound one; a single SoundFont (the
// user's, or the system's General MIDI one) holds its kits in its own bank 128.
void UserSuoni::ReadSynthesizerNames() {
  SoundNameTables& t = tables();
  audio::Synthesizer& synth = app_.synthesizer();
  const SoundFontseVSTi& engine = app_.synthEngine();
  const int32_t instruments = engine.state().instrumentFont;
  const int32_t kits = engine.KitFont();
  for (int p = 0; p < kGeneralMidiPrograms; ++p)
    t.instrumentNames[size_t(p)] = PresetOrStandIn(synth.PresetName(instruments, p, 0), "NO NAME", p);
  for (int p = 0; p < kGeneralMidiPrograms; ++p)
    t.kitNames[size_t(p)] = PresetOrStandIn(synth.PresetName(kits, p, kDrumBank), "UNKNOWN KIT", p);
}

// Only the slots filled change: family 0, bank 0 and the slots after a family's last
// variation keep what they held.
void UserSuoni::ReadSoundFontVariations() {
  SoundNameTables& t = tables();
  audio::Synthesizer& synth = app_.synthesizer();
  const int32_t font = app_.synthEngine().state().instrumentFont;
  // Kept outside the program loop because the eight programs of a family share one run of slots.
  size_t slot = 0;
  for (int p = 0; p < kGeneralMidiPrograms; ++p) {
    const size_t family = size_t(p / 8 + 1);
    if (p % 8 == 0) slot = 0;
    for (int bank = 1; bank <= kVariationBanks; ++bank) {
      const std::string name = synth.PresetName(font, p, bank);
      // A missing preset uses up no slot. If program 1 has only bank 8 and program 3 only banks 1
      // and 8, they take slots 1, 2 and 3 of family 1.
      if (name.empty()) continue;
      ExtraVoiceRecord& voice = t.extraVoices[family][++slot];
      voice.Name = FixedSoundName(name);
      voice.Program = uint8_t(p);
      voice.MSB = uint8_t(bank);
      voice.LSB = 0;
    }
  }
}

// A program above 255 matches no voice: it is compared whole, not as the byte it is stored in.
std::string UserSuoni::ExtraVoiceName(int32_t program, uint8_t msb, uint8_t lsb) const {
  // The drum family is searched first, and the first match wins when several voices share a
  // program and bank.
  for (const auto& family : tables().extraVoices)
    for (size_t slot = 1; slot < family.size(); ++slot) {
      const ExtraVoiceRecord& voice = family[slot];
      if (voice.Program == program && voice.MSB == msb && voice.LSB == lsb) return StoredName(voice.Name);
    }
  return kNoExtraVoice;
}

std::string UserSuoni::ChannelProgramName(int channel, int32_t program, uint8_t msb, uint8_t lsb) const {
  const auto entry = [&](const std::array<SoundName, SoundNameTables::kNames>& table) {
    // The table's own size is the limit, not 128, so user sounds and the two special entries can
    // be looked up; a program outside it gives an empty text.
    return program >= 0 && program < SoundNameTables::kNames ? ShownName(table[size_t(program)]) : std::string();
  };
  const auto extraVoice = [&] {
    const std::string name = ExtraVoiceName(program, msb, lsb);
    // Cuts the padding that StoredName keeps; without a NUL, as in "*_empty", the whole text is
    // returned.
    return name.substr(0, name.find('\0'));
  };
  // The sum is an int, so 255 + 1 does not wrap round to zero. As extra voices are looked up only
  // for a nonzero bank, a zeroed slot never matches here.
  const bool bankZero = msb + lsb == 0;
  if (channel == kDrumChannel) return bankZero ? entry(tables().kitNames) : extraVoice();
  // Program 40 with MSB 8 shows its extra voice, or "*_empty" if there is none; program 130 with
  // the same bank shows its instrument name.
  if (!bankZero && program < kGeneralMidiPrograms) return extraVoice();
  return entry(tables().instrumentNames);
}
