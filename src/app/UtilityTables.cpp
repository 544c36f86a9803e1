// The key-name table and the effect-preset lists of the main window. User-interface thread.
#include <QComboBox>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/VocalEffectPresets.h"
#include "mainwindow/Mainw.h"

namespace {

// "ChrdNotate" holding this keeps the key names as they are.
constexpr int32_t kKeepKeyNames = 100;

// A major key and the minor key with the same signature.
struct KeyNames {
  uint8_t sharpsFlats;
  const char* major;
  const char* minor;
};

// Flats are negative counts held in an unsigned byte: one flat is 256 - 1 = 255, seven are 256 - 7
// = 249.
constexpr KeyNames kKeys[] = {
    {0, "C", "A m"},    {1, "G", "E m"},    {2, "D", "B m"},    {3, "A", "F# m"},   {4, "E", "C# m"},
    {5, "B", "G# m"},   {6, "F#", "D# m"},  {7, "C#", "A# m"},  {255, "F", "D m"},  {254, "Bb", "G m"},
    {253, "Eb", "C m"}, {252, "Ab", "F m"}, {251, "Db", "Bb m"}, {250, "Gb", "Eb m"}, {249, "Cb", "Ab m"},
};

// Pads with blanks to four characters, so "C" and "F# m" take the same length.
std::string FourCharacters(const char* name) {
  std::string text(name);
  text.resize(4, ' ');
  return text;
}

template <size_t N, typename Preset>
void FillPresetList(QComboBox& combo, const std::array<Preset, N>& presets) {
  Utility::ComboClear(combo);
  // Each item carries the data 0, so a preset is told by its position, which is its index in the
  // array.
  for (const Preset& preset : presets) Utility::ComboAddItemWithData(combo, std::string(preset.name), 0);
  combo.setCurrentIndex(0);
}

}  // namespace

void Utility::FillKeyNameTable() {
  if (app_.settings().ChrdNotate == kKeepKeyNames) return;
  for (const KeyNames& key : kKeys) {
    // The signature byte is itself the row index, so the table must reach row 255. Rows for other
    // bytes are left as they are.
    keyNames_.entry[key.sharpsFlats][0] = FourCharacters(key.major);
    keyNames_.entry[key.sharpsFlats][1] = FourCharacters(key.minor);
  }
}

void Utility::FillVocalEffectCombos() {
  Mainw& main = app_.mainw();
  for (QComboBox* combo : {main.Comboefxa, main.ComboefxB, main.Comboefxc, main.Comboefxd}) ComboClear(*combo);
  // B and d share the reverb presets, a and c the echo presets; each list starts on its first
  // preset.
  FillPresetList(*main.ComboefxB, kReverbPresets);
  FillPresetList(*main.Comboefxd, kReverbPresets);
  FillPresetList(*main.Comboefxa, kEchoPresets);
  FillPresetList(*main.Comboefxc, kEchoPresets);
}
