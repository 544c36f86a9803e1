// The lyric display state moved on by each event the sequencer has sent, and the bake that
// turns a controller-31 song's colour marks into lyric events.
#include <algorithm>
#include <string_view>

#include "app/App.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricText.h"
#include "sequencer/EventList.h"
#include "sequencer/MergeSort.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"

namespace {

// Moves the lyric position through the song's events in two ways. During play each event index
// goes to AdvanceLyricEvent, which extends the sung part, refreshes the row texts and steps to the
// next line. The bake runs the event list through the same steps and also appends the newly
// coloured pieces as lyric events behind the song's own. The sung part, current line and coloured
// count carry over between events, so events must come in list order, from the first line.
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kTextEvent = 1;
constexpr uint8_t kLyricEvent = 5;
constexpr uint8_t kColourMarkStatus = 0xB0;  // channel 1 only
constexpr uint8_t kColourMarkController = 31;
constexpr int32_t kWholeLine = 127;
constexpr std::string_view kLineMark("\xF0\x00\x20\x24\x00\x08\xF7", 7);

bool StartsWith(const std::string& s, char c) { return !s.empty() && s.front() == c; }

bool InList(const MidiEventList& l, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < l.Status.size();
}

}  // namespace

// With collect at -1 the marks also emit their text and the chord stays put; with 0 nothing is
// emitted and the chord moves on, even for an index outside the list.
void KarEngine::AdvanceLyricEvent(int32_t eventIndex, int16_t collect) {
  const LyricModel& m = lyrics();
  const bool collecting = collect == -1;
  if (InList(events(), eventIndex)) {
    if (m.Cc31TimingMode)
      Cc31Event(eventIndex, collecting);
    else
      SyllableEvent(eventIndex, m.LyricsFromTextEvents);
  }
  if (collect == 0 && m.HasChords) AdvanceChord(eventIndex);
}

void KarEngine::Cc31Event(int32_t eventIndex, bool collect) {
  LyricModel& m = lyrics();
  const MidiEventList& l = events();
  const auto i = static_cast<size_t>(eventIndex);
  const std::string& line = m.Line(m.CurrentLine);
  if (l.Status[i] == kColourMarkStatus && l.Data1[i] == kColourMarkController) {
    const int32_t v = l.Data2[i];
    if (v == kWholeLine) {
      const std::string collected = lyrictext::Mid(line, m.ColouredCount, kWholeLine - m.ColouredCount);
      m.SungPart = lyrictext::Left(line, kWholeLine + lyrictext::SpaceCount(m.SungPart));
      m.ColouredCount = kWholeLine;
      RefreshCurrentRow();
      Emit(collected, eventIndex, collect);
    } else if (v > 0) {
      // v counts letters only: the spaces already coloured move the end on.
      const int32_t s = lyrictext::SpaceCount(lyrictext::Left(line, m.ColouredCount + 1));
      // With the line "la la la", a mark of 2 colours "la" and leaves the count at 2. A following
      // 4 finds one space in the first three characters, so s is 1: " la" is collected and the
      // count becomes 5.
      const std::string collected = lyrictext::Mid(line, m.ColouredCount, v + s - m.ColouredCount);
      m.SungPart = lyrictext::Left(line, v + s);
      m.ColouredCount = v + s;
      RefreshCurrentRow();
      Emit(collected, eventIndex, collect);
    } else {
      RefreshCurrentRow();
    }
    return;
  }
  if (l.Status[i] != 0xF0 || l.Text[i] != kLineMark) return;
  // A song with whole-line marks ends the sung line here; one without moves on first and
  // shows the new line whole.
  if (!m.Cc31Seen127) NextLyricLine();
  m.SungPart = m.Line(m.CurrentLine);
  RefreshCurrentRow();
  PreviewNextRow();
  if (m.Cc31Seen127) {
    // Read before the move, while the line is still the current one. After a 127 mark, a line of
    // at most 127 characters has only the carriage return left to emit.
    const std::string collected = lyrictext::Mid(m.Line(m.CurrentLine), m.ColouredCount, kWholeLine) + "\r";
    NextLyricLine();
    Emit(collected, eventIndex, collect);
  } else {
    Emit("\r" + m.SungPart, eventIndex, collect);
  }
  m.ColouredCount = 0;
}

// The CR rules are those by which the build split the lines, on the same event texts.
void KarEngine::SyllableEvent(int32_t eventIndex, bool textEvents) {
  LyricModel& m = lyrics();
  const MidiEventList& l = events();
  const auto i = static_cast<size_t>(eventIndex);
  if (l.Status[i] != kMeta || l.Data1[i] != (textEvents ? kTextEvent : kLyricEvent)) return;
  const std::string& text = l.Text[i];
  const bool skipped = StartsWith(text, '%') || (textEvents && StartsWith(text, '@'));
  // Only the first carriage return counts: "\rHel" opens a new line and then adds its text, while
  // "lo\r" first completes and shows the old line, then moves on.
  const size_t cr = text.find('\r');
  if (!skipped) {
    if (cr == 0) DirectNewLine();
    m.SungPart += text;
  }
  RefreshCurrentRow();
  PreviewNextRow();
  if (!skipped && cr != std::string::npos && cr > 0) DirectNewLine();
}

void KarEngine::RefreshCurrentRow() {
  LyricModel& m = lyrics();
  // The renderers colour as many characters of the line as the sung part has, so a carriage return
  // left in it would count as one.
  m.SungPart = lyrictext::WithoutLineBreaks(m.SungPart);
  const int32_t row = m.RowOf(m.CurrentLine);
  if (row < kLyricRows) m.RowText[static_cast<size_t>(row)][kRowSung] = m.SungPart;
}

void KarEngine::PreviewNextRow() {
  LyricModel& m = lyrics();
  const int32_t row = m.RowOf(m.CurrentLine);
  // The row after the page's last is row 0: with two rows per page, row 1 previews into row 0. Its
  // sung text is cleared so that the coming line starts uncoloured.
  const int32_t next = row >= m.RowsPerPage - 1 ? 0 : row + 1;
  if (next >= kLyricRows) return;
  m.RowText[static_cast<size_t>(next)][kRowWhole] = m.Line(m.CurrentLine + 1);
  m.RowText[static_cast<size_t>(next)][kRowSung].clear();
}

void KarEngine::DirectNewLine() {
  LyricModel& m = lyrics();
  m.SungPart.clear();
  ++m.CurrentLine;
  FlagRedraw(m.RowOf(m.CurrentLine));
}

void KarEngine::Emit(const std::string& text, int32_t eventIndex, bool collect) {
  if (!collect || text.empty()) return;
  AppendLyricEvent(text, events().Time[static_cast<size_t>(eventIndex)]);
}

// The chord bar keeps the index with its cells, row texts and character position.
void KarEngine::AdvanceChord(int32_t eventIndex) { CallHook(app_.midi().hooks().AdvanceChord, eventIndex); }

void KarEngine::AppendLyricEvent(const std::string& text, int32_t time) {
  LyricModel& m = lyrics();
  MidiEventList& l = events();
  // Count is the index of the last event and is not raised here: with Count at 100 the first baked
  // event goes to 101, the next to 102.
  const int64_t slot = int64_t{l.Count} + m.BakedEventCount + 1;
  if (slot > kMaxEvents || slot >= static_cast<int64_t>(l.Status.size())) {
    ++m.BakeDroppedCount;
    return;
  }
  ++m.BakedEventCount;
  const auto i = static_cast<size_t>(slot);
  l.Status[i] = kMeta;
  l.Data1[i] = kLyricEvent;
  l.Data2[i] = 0;
  l.Time[i] = time;
  l.Text[i] = text;
}

// SyllableEvent skips texts that start with %, so a chord name does not enter the sung line.
void KarEngine::AppendChordEvent(const std::string& name, int32_t time) { AppendLyricEvent("%" + name + " ", time); }

bool KarEngine::BakeLyricsIntoEvents() {
  LyricModel& m = lyrics();
  MidiEventList& l = events();
  const ChordTable& table = chords();
  m.BakedEventCount = 0;
  m.BakeDroppedCount = 0;
  const int32_t count = std::clamp<int32_t>(l.Count, 0, kMaxEvents);
  const int32_t lastChord = std::min(table.Count, kMaxMidiChords);
  int32_t c = 0;
  // The limit is fixed beforehand, so the appended events, which are lyric events too, are not
  // walked and blanked in turn.
  for (int32_t p = 0; p <= count; ++p) {
    AdvanceLyricEvent(p, -1);
    const auto i = static_cast<size_t>(p);
    // The loader's line texts give way to the baked syllables.
    if (l.Status[i] == kMeta && l.Data1[i] == kLyricEvent) l.Text[i].clear();
    // The table counts from 1, and c is the number of chords already passed. A chord takes the
    // time of the event that reaches it: one due at 480, between events at 470 and 500, is stamped
    // 500.
    if (c < lastChord && l.Time[i] >= table.Time(c + 1)) {
      ++c;
      AppendChordEvent(table.Name(c), l.Time[i]);
    }
  }
  app_.mergeSort().MergeSortEvents(l, 0, count);
  return m.BakeDroppedCount == 0;
}
