// Lines and chords of a loaded MIDI song from its lyric events, else from its text events. The
// line breaks are written into the event texts themselves, so that the timing walks the same
// lines while the song plays.
#include <algorithm>

#include "app/App.h"
#include "app/Settings.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "platform/Cp1252.h"
#include "sequencer/EventList.h"

namespace {

constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kTextEvent = 1;
constexpr uint8_t kLyricEvent = 5;
// A line longer than this breaks at the next syllable with a space at one of its ends.
constexpr size_t kWrapLength = 35;
// Fewer lines than this from lyric events, and the text events are tried.
constexpr int32_t kEnoughLines = 5;
constexpr int32_t kChordsThatDecide = 5;

bool StartsWith(const std::string& s, char c) { return !s.empty() && s.front() == c; }

void EraseAll(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

// With text events taken as chords a karaoke file's "@" headers come first; they are skipped,
// so that the chords after them decide.
bool AnyDecidingChord(const ChordTable& table) {
  int32_t seen = 0;
  for (int32_t j = 1; j <= table.Count && seen < kChordsThatDecide; ++j) {
    const std::string& name = table.Name(j);
    if (StartsWith(name, '@')) continue;
    if (!name.empty()) return true;
    ++seen;
  }
  return false;
}

}  // namespace

void KarEngine::BuildLyricsFromMidi() {
  LyricModel& m = lyrics();
  if (m.Cc31TimingMode) return;
  ResetLyrics();
  DecodeLyricTexts();
  MidiEventList& l = events();
  ChordTable& table = chords();
  const int32_t count = std::min<int32_t>(l.Count, static_cast<int32_t>(l.Status.size()) - 1);
  const bool textChords = app_.settings().ChrdGemFrmt;

  int32_t line = 0;
  int32_t n = 0;
  bool lyricSyllables = false;
  for (int32_t i = 1; i <= count; ++i) {
    if (l.Status[i] != kMeta) continue;
    const std::string& text = l.Text[i];
    if (l.Data1[i] == kLyricEvent) {
      if (!StartsWith(text, '%')) {
        NormalizeSyllable(i);
        AppendSyllable(i, line, true);
        lyricSyllables = lyricSyllables || !l.Text[i].empty();
      } else {
        AddChord(text.substr(1), l.Time[i], line, n);
        if (n == 1) m.HasChords = true;
      }
    } else if (l.Data1[i] == kTextEvent && textChords) {
      AddChord(text, l.Time[i], line, n);
    }
  }
  CloseChordTable(n);
  if (AnyDecidingChord(table)) m.HasChords = true;
  if (line >= kEnoughLines) {
    m.LyricsFromTextEvents = false;
    return;
  }

  // Too few lines: the text events are appended to them from line 0 on.
  for (auto& name : table.Names) name.clear();
  std::fill(table.Times.begin(), table.Times.end(), 0);
  line = 0;
  n = 0;
  for (int32_t i = 1; i <= count; ++i) {
    if (l.Status[i] != kMeta) continue;
    if (l.Data1[i] == kTextEvent) {
      WrapSyllable(i, line);
      NormalizeSyllable(i);
      const std::string& text = l.Text[i];
      if (!StartsWith(text, '@') && !StartsWith(text, '%')) AppendSyllable(i, line, false);
    } else if (l.Data1[i] == kLyricEvent && StartsWith(l.Text[i], '%')) {
      AddChord(l.Text[i].substr(1), l.Time[i], line, n);
    }
  }
  // Too few lines from the text events as well: the lyric events, when there are any, are
  // the ones sung.
  if (line >= kEnoughLines)
    m.LyricsFromTextEvents = true;
  else if (lyricSyllables)
    m.LyricsFromTextEvents = false;
  CloseChordTable(n);
  if (n > 0) m.HasChords = true;
}

// Lyric and text events come as Windows-1252 or as UTF-8: each is held as UTF-8 from here on.
void KarEngine::DecodeLyricTexts() {
  MidiEventList& l = events();
  const int32_t count = std::min<int32_t>(l.Count, static_cast<int32_t>(l.Status.size()) - 1);
  for (int32_t i = 1; i <= count; ++i)
    if (l.Status[i] == kMeta && (l.Data1[i] == kLyricEvent || l.Data1[i] == kTextEvent) && !l.Text[i].empty())
      l.Text[i] = cp1252::DecodeFileText(l.Text[i]);
}

// A long line breaks before a syllable with a leading space, or after one with a trailing
// space; the break is written into the event.
void KarEngine::WrapSyllable(int32_t eventIndex, int32_t line) {
  if (lyrictext::CharCount(lyrics().Line(line)) <= kWrapLength) return;
  std::string& text = events().Text[static_cast<size_t>(eventIndex)];
  if (StartsWith(text, ' '))
    text = "\r" + text + "\r";
  else if (!text.empty() && text.back() == ' ')
    text += '\r';
}

// Only the syllable's first CR counts: at its start the line breaks before it, later after it.
void KarEngine::AppendSyllable(int32_t eventIndex, int32_t& line, bool wrap) {
  if (wrap) WrapSyllable(eventIndex, line);
  const std::string& text = events().Text[static_cast<size_t>(eventIndex)];
  const size_t cr = text.find('\r');
  if (cr == 0) ++line;
  if (line >= 0 && line < kLyricLineSlots) {
    std::string& target = lyrics().Lines[static_cast<size_t>(line)];
    target += text;
    EraseAll(target, '\r');
    EraseAll(target, '\n');
  }
  if (cr != std::string::npos && cr > 0) ++line;
}

// Chords past the 4,000th all land on the 4,001st, which the closing time then replaces.
void KarEngine::AddChord(const std::string& name, int32_t time, int32_t line, int32_t& n) {
  ChordTable& table = chords();
  const int32_t chord = n + 1;
  std::string clean = name;
  EraseAll(clean, '\n');
  EraseAll(clean, '\r');
  EraseAll(clean, '\0');
  table.Names[static_cast<size_t>(chord + 1)] = std::move(clean);
  table.Times[static_cast<size_t>(chord)] = time;
  table.Lines[static_cast<size_t>(chord)] = line;
  n = std::min(chord, kMaxMidiChords);
}

void KarEngine::CloseChordTable(int32_t n) {
  ChordTable& table = chords();
  table.Count = n;
  table.Times[static_cast<size_t>(n + 1)] = kChordEndSentinel;
}
