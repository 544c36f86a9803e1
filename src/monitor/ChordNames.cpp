// Chord names: the chord table of a loaded song brought to the chosen notation, bass notes cut
// on request, and the one rule table that names and transposes a single chord or key name.
// User-interface thread; the static name operations run on any thread.
#include <algorithm>
#include <array>
#include <cctype>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/LyricModel.h"
#include "monitor/MelodyBar.h"
#include "karaoke/MelodyBarState.h"
#include "songdb/SongSettings.h"

namespace {

struct Rule {
  std::string_view from;
  std::string_view to;
};

// Checked in this order, each on the text the checks before it left.
constexpr std::array<Rule, 7> kToLatin = {
    {{"E", "MI"}, {"A", "LA"}, {"D", "RE"}, {"G", "SOL"}, {"F", "FA"}, {"B", "SI"}, {"C", "DO"}}};
constexpr std::array<Rule, 7> kToLetters = {
    {{"MI", "E"}, {"LA", "A"}, {"RE", "D"}, {"SOL", "G"}, {"FA", "F"}, {"SI", "B"}, {"DO", "C"}}};

// One semitone; the first rule whose left side begins the name wins. Up writes black keys
// with flats; down writes D and G as C# and F#, E, A and B as Eb, Ab and Bb.
constexpr std::array<Rule, 17> kUp = {{{"Bb", "B"}, {"Eb", "E"}, {"Ab", "A"}, {"Gb", "G"}, {"Db", "D"},
                                       {"A#", "B"}, {"D#", "E"}, {"G#", "A"}, {"F#", "G"}, {"C#", "D"},
                                       {"E", "F"}, {"A", "Bb"}, {"D", "Eb"}, {"G", "Ab"}, {"F", "Gb"},
                                       {"B", "C"}, {"C", "Db"}}};
constexpr std::array<Rule, 17> kDown = {{{"Bb", "A"}, {"Eb", "D"}, {"Ab", "G"}, {"Gb", "F"}, {"Db", "C"},
                                         {"A#", "A"}, {"D#", "D"}, {"G#", "G"}, {"F#", "F"}, {"C#", "C"},
                                         {"E", "Eb"}, {"A", "Ab"}, {"D", "C#"}, {"G", "F#"}, {"F", "E"},
                                         {"B", "Bb"}, {"C", "B"}}};

constexpr std::array<std::string_view, 7> kLatinRoots = {"DO", "RE", "MI", "FA", "SOL", "LA", "SI"};
constexpr std::array<std::string_view, 7> kSuffixWords = {"maj", "min", "dim", "aug", "sus", "add", "alt"};
constexpr std::string_view kSuffixSigns = "#bmM+-(),*";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::string WithoutBlanks(std::string_view name) {
  std::string text(name);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

template <size_t N>
std::string ApplyInOrder(std::string text, const std::array<Rule, N>& rules) {
  for (const Rule& rule : rules)
    if (StartsWithNoCase(text, rule.from)) text = std::string(rule.to) + text.substr(rule.from.size());
  return text;
}

template <size_t N>
void ApplyFirst(std::string& text, const std::array<Rule, N>& rules) {
  for (const Rule& rule : rules) {
    if (!StartsWithNoCase(text, rule.from)) continue;
    text = std::string(rule.to) + text.substr(rule.from.size());
    return;
  }
}

// What may follow a root: qualities, intervals, alterations, brackets, and after "/" a bass
// note of either notation.
bool IsChordSuffix(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '/') return true;
    const auto word = std::find_if(kSuffixWords.begin(), kSuffixWords.end(),
                                   [&](std::string_view w) { return StartsWithNoCase(s.substr(i), w); });
    if (word != kSuffixWords.end()) {
      i += word->size();
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(s[i])) && kSuffixSigns.find(s[i]) == std::string_view::npos)
      return false;
    ++i;
  }
  return true;
}

bool ReadsAsLetterChord(std::string_view text) {
  if (text.empty()) return false;
  const char root = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return root >= 'A' && root <= 'G' && IsChordSuffix(text.substr(1));
}

}  // namespace

bool MelodyBarE_accordi::IsLatinChordName(std::string_view name) {
  const std::string text = WithoutBlanks(name);
  for (std::string_view root : kLatinRoots)
    if (StartsWithNoCase(text, root)) return IsChordSuffix(std::string_view(text).substr(root.size())) && !ReadsAsLetterChord(text);
  return false;
}

std::string MelodyBarE_accordi::ToLatinChordName(std::string_view name) {
  std::string text = WithoutBlanks(name);
  // Run over a Latin name the letter checks would read DO as D + O.
  if (IsLatinChordName(text)) return text;
  return ApplyInOrder(std::move(text), kToLatin);
}

std::string MelodyBarE_accordi::ToLetterChordName(std::string_view name) {
  std::string text = WithoutBlanks(name);
  if (!IsLatinChordName(text)) return text;
  return ApplyInOrder(std::move(text), kToLetters);
}

std::string MelodyBarE_accordi::TransposeChordName(std::string_view name, int32_t steps) {
  std::string text = WithoutBlanks(name);
  for (int32_t i = 0; i < steps; ++i) ApplyFirst(text, kUp);
  for (int32_t i = 0; i > steps; --i) ApplyFirst(text, kDown);
  return text;
}

// The rules read letter names only, so a Latin label goes through its letter form.
std::string MelodyBarE_accordi::TransposeKeyLabel(std::string_view label, int32_t steps, int32_t notation) {
  const bool latin = IsLatinChordName(label);
  const std::string moved = TransposeChordName(latin ? ToLetterChordName(label) : WithoutBlanks(label), steps);
  return latin || notation == 1 ? ToLatinChordName(moved) : moved;
}

void MelodyBarE_accordi::ConvertChordNotation() {
  ChordTable& chords = app_.chordTable();
  const Settings& s = app_.settings();
  bool latin = false;
  for (size_t i = 1; i <= 11; ++i) {
    chords.Names[i] = WithoutBlanks(chords.Names[i]);
    if (IsLatinChordName(chords.Names[i])) latin = true;
  }
  if (!latin && s.ChrdNotate == 1) ConvertChordsToLatin();
  if (latin && s.ChrdNotate == -1) ConvertChordsToLetters();
  if (s.ChrdNoBss) StripBassNotes();
  app_.melodyBar().ChordCharPos = 0;
}

// Slot 0 carries the key name through the conversion.
void MelodyBarE_accordi::ConvertChords(std::string (*convert)(std::string_view)) {
  ChordTable& chords = app_.chordTable();
  std::string& key = app_.songSettings().KeyName;
  chords.Names[0] = key;
  const int32_t last = std::min(chords.Count + 1, kChordSlots - 1);
  for (int32_t i = 0; i <= last; ++i) chords.Names[size_t(i)] = convert(chords.Names[size_t(i)]);
  key = chords.Names[0];
}

void MelodyBarE_accordi::ConvertChordsToLatin() { ConvertChords(ToLatinChordName); }

void MelodyBarE_accordi::ConvertChordsToLetters() { ConvertChords(ToLetterChordName); }

void MelodyBarE_accordi::StripBassNotes() {
  ChordTable& chords = app_.chordTable();
  const int32_t last = std::min(chords.Count + 1, kChordSlots - 1);
  for (int32_t i = 1; i <= last; ++i) {
    std::string& name = chords.Names[size_t(i)];
    if (const size_t slash = name.find('/'); slash != std::string::npos) name.resize(slash);
  }
}
