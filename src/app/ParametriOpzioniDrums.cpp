// The default drum-note table: every note plays itself at full level, under its name.
// User-interface thread.
#include <string_view>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "songdb/DrumPartMap.h"

namespace {

// Pairs a note with the words that complete its display name, so the table can list just the notes
// that have a drum sound. Notes it leaves out, such as 0 to 11, 23 and 88 to 95, keep the bare
// prefix.
struct DrumSound {
  // Indexes the name table unchecked, so it must stay within 0 to 127.
  int note;
  // Brings its own separator, a space or "* ", because the text is appended as it stands.
  std::string_view sound;  // what follows the note's "(letter octave)" prefix
};

// clang-format off
constexpr DrumSound kDrumSounds[] = {
  {12, "* KickOpen"}, {13, "* KickPop 1"}, {14, "* KickGate"}, {15, "* KickSynth 1"},
  {16, "* KickSynth 2"}, {17, "* KickElect 1"}, {18, "* KickPop 2"}, {19, "* KickElect 2"},
  {20, "* KickDance 1"}, {21, "* KickDance 2"}, {22, "* KickDance 3"}, {24, "* HHEnh.Close "},
  {25, "* HHEnh.Pedal"}, {26, "* HHEnh.Open"}, {27, " High Q"}, {28, " Slap"},
  {29, " Scratch Push"}, {30, " Scratch Pull"}, {31, " Sticks"}, {32, " Square Click"},
  {33, " Metronome Click"}, {34, " Metronome Bell"}, {35, " Kick Drum 2"}, {36, " Kick Drum 1"},
  {37, " Side Stick"}, {38, " Snare Drum 1"}, {39, " Hand Clap H"}, {40, " Snare Drum 2"},
  {41, " Low Tom 2"}, {42, " Closed Hi-Hat"}, {43, " Low Tom 1"}, {44, " Pedal Hi-Hat"},
  {45, " Mid Tom 2"}, {46, " Open Hi-Hat"}, {47, " Mid Tom 1 R"}, {48, " High Tom 2"},
  {49, " Crash Cymbal"}, {50, " High Tom 1"}, {51, " Ride Cymbal"}, {52, " Chinese Cymbal"},
  {53, " Ride Bell"}, {54, " Tambourine"}, {55, " Splash Cymbal"}, {56, " Cowbell"},
  {57, " Crash Cymbal 2"}, {58, " Vibra-Slap"}, {59, " Ride Cymbal 2"}, {60, " High Bongo"},
  {61, " Low Bongo"}, {62, " Mute Hi Conga"}, {63, " Open Hi Conga"}, {64, " Low Conga"},
  {65, " High Timbale"}, {66, " Low Timbale"}, {67, " High Agogo"}, {68, " Low Agogo"},
  {69, " Cabasa"}, {70, " Maracas"}, {71, " Short Hi Whistle"}, {72, " Long Lo Whistle"},
  {73, " Short Guiro"}, {74, " Long Guiro"}, {75, " Claves"}, {76, " High Woodblock"},
  {77, " Low Woodblock"}, {78, " Mute Cuica"}, {79, " Open Cuica"}, {80, " Mute Triangle"},
  {81, " Open Triangle"}, {82, " Shaker"}, {83, " Jingle Bell"}, {84, " Belltree"},
  {85, " Castanets"}, {86, " Mute Surdo"}, {87, " Open Surdo"}, {96, "* SnarePop 1"},
  {97, "* SnareFusion"}, {98, "* SnarePop 2"}, {99, "* SnareRock"}, {100, "* SnarePop 3"},
  {101, "* SnareJazz 1"}, {102, "* SnareJazz 2"}, {103, "* SnareJazz 3"}, {104, "* SnareBrush 1"},
  {105, "* SnareBrush 2"}, {106, "* Snare808"}, {107, "* SnareElect"}, {108, "* SnareHipHop"},
  {109, "* El.Rimshot"}, {110, "* SnareStd"}, {111, "* SnareHouse"}, {112, "* SnareRim"},
  {113, "* SnareBrush St."}, {114, "* SnareBrushRim St."}, {115, "* SnareBrushLong St."},
};
// clang-format on

std::string NotePrefix(int note) {
  // Indexed by the remainder of note / 12, so the order must start at C and a negative note is not
  // allowed.
  static constexpr const char* kLetters[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Octaves count from -1: note 35 gives remainder 11 and 35 / 12 - 1 = 1, so "(B 1)"; note 60
  // gives "(C 4)".
  return std::string("(") + kLetters[note % 12] + " " + std::to_string(note / 12 - 1) + ")";
}

}  // namespace

// ResetChannelState runs this on every reset, which overwrites any earlier remapping, level or
// name in all 128 entries.
void ParametriOpzioni::InitDrumKitTable() {
  DrumPartMap& drums = app_.drumParts();
  for (int n = 0; n < 128; ++n) {
    drums.map[n] = static_cast<uint8_t>(n);
    drums.level[n] = 100;
    // Assigned, not appended, so a repeated reset starts from a fresh prefix and the sound names
    // do not pile up.
    drums.name[n] = NotePrefix(n);
  }
  // Must follow the loop above, whose assignment would wipe the suffix. Note 35 ends as "(B 1)
  // Kick Drum 2".
  for (const DrumSound& d : kDrumSounds) drums.name[d.note] += d.sound;
  // Cut last, once prefix and sound are joined. The size test matters: resize alone would pad
  // shorter names with null characters.
  for (std::string& name : drums.name)
    if (name.size() > DrumPartMap::kNameChars) name.resize(DrumPartMap::kNameChars);
}
