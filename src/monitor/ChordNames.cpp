// Chord and key names transposed and in Latin note names. Any thread.
#include "monitor/ChordNames.h"

#include <array>

namespace MelodyBarE_accordi {

namespace {
constexpr std::array<const char*, 12> kSharpNames = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr std::array<const char*, 12> kFlatNames = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

int PitchOfLetter(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
  }
}
}  // namespace

std::string TransposeChordName(std::string_view name, int steps) {
  const size_t start = name.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string(name);
  int pitch = PitchOfLetter(name[start]);
  if (pitch < 0) return std::string(name);
  size_t end = start + 1;
  bool flat = false;
  if (end < name.size() && (name[end] == '#' || name[end] == 'b')) {
    flat = name[end] == 'b';
    pitch += flat ? -1 : 1;
    ++end;
  }
  const int moved = ((pitch + steps) % 12 + 12) % 12;
  const char* root = flat ? kFlatNames[size_t(moved)] : kSharpNames[size_t(moved)];
  return std::string(name.substr(0, start)) + root + std::string(name.substr(end));
}

std::string ToLatinChordName(std::string_view name) {
  std::string text;
  for (char c : name)
    if (c != ' ') text += c;
  if (text.empty()) return text;
  static constexpr std::array<std::pair<char, const char*>, 7> kLatin = {
      {{'E', "MI"}, {'A', "LA"}, {'D', "RE"}, {'G', "SOL"}, {'F', "FA"}, {'B', "SI"}, {'C', "DO"}}};
  for (const auto& [letter, latin] : kLatin)
    if (text[0] == letter) return latin + text.substr(1);
  return text;
}

}  // namespace MelodyBarE_accordi
