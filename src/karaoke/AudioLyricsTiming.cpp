// The timed lyrics of an audio song: loading them from the song file, building the lyric lines
// from the syllables, and colouring them as the audio position moves on or jumps.
// User-interface thread (song loading, the display tick, the transport commands).
#include <cmath>
#include <limits>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "karaoke/LyricText.h"
#include "platform/Id3Tags.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"

namespace {

// The audio display always pages by four rows.
constexpr int32_t kAudioRows = 4;
int32_t AudioRow(int32_t line) { return ((line % kAudioRows) + kAudioRows) % kAudioRows; }

// The line rule: a text with a line feed moves the line on by the 1-based place of its first
// line feed; 0 when it has none.
int32_t LineStep(const std::string& text) {
  const size_t lf = text.find('\n');
  return lf == std::string::npos ? 0 : int32_t(lf + 1);
}

// The karaoke offset moves a time unless it would take it below zero.
int64_t WithOffset(int64_t time, int16_t offset) { return time > -int64_t{offset} ? time + offset : time; }

}  // namespace

void KarEngine::LoadAudioLyrics(const std::string& path) {
  LyricModel& m = lyrics();
  if (app_.syncro().ReadSyncTag(path)) {
    m.CurrentLine = 0;
    BuildAudioLines(false);
    return;
  }
  m.AudioLyricsPresent = false;
  const int32_t count = ReadSyncedLyrics(path);
  m.ChordPosition = 0;
  AudioSyllables.Count = count;
  m.CurrentLine = 0;
  BuildAudioLines(true);
}

// The first synchronised lyrics frame of the ID3v2 tag, entry by entry, into slots 0 on; the
// number of syllables kept. The reading stops at a time past the song's length (that entry
// stays in its slot uncounted), at a time beyond 32 bits and when the table is full.
int32_t KarEngine::ReadSyncedLyrics(const std::string& path) {
  AudioSyllableTable& t = AudioSyllables;
  t.Erase();
  const platform::Id3TagData tag = platform::TagLibId3Tags().Read(path);
  if (tag.syncedLyrics.empty()) return 0;
  lyrics().AudioLyricsPresent = true;
  const int16_t offset = app_.settings().OFFSETKAR;
  // A length the component could not tell limits nothing.
  const int32_t length = app_.audioState().PlayLengthMs;
  int32_t k = 0;
  for (const platform::SyncedText& entry : tag.syncedLyrics.front().entries) {
    if (k >= kMaxAudioSyllables) break;
    if (entry.time > uint32_t(std::numeric_limits<int32_t>::max())) break;
    const int64_t time = WithOffset(int64_t(entry.time), offset);
    if (time > std::numeric_limits<int32_t>::max()) break;
    t.Texts[size_t(k)] = entry.text;
    t.Times[size_t(k)] = int32_t(time);
    if (length > 0 && time > length) break;
    ++k;
  }
  return k;
}

// fromSyncedLyrics: a line feed after the second character of a text moves to its front, as
// such tags put the line break at the end of a line's last syllable.
void KarEngine::BuildAudioLines(bool fromSyncedLyrics) {
  LyricModel& m = lyrics();
  AudioSyllableTable& t = AudioSyllables;
  const int16_t offset = app_.settings().OFFSETKAR;
  for (int32_t i = 0; i <= t.Count && i < kAudioSyllableSlots; ++i) {
    std::string& text = t.Texts[size_t(i)];
    std::replace(text.begin(), text.end(), '\r', '\n');
    if (fromSyncedLyrics && LineStep(text) > 2) text = std::string("\n").append(lyrictext::WithoutLineBreaks(text));
    m.CurrentLine += LineStep(text);
    if (m.CurrentLine >= 0 && m.CurrentLine < kLyricLineSlots)
      m.Lines[size_t(m.CurrentLine)] += lyrictext::WithoutLineBreaks(text);
    if (i < kMelodyBarMarks) MelodyBarMarks[size_t(i)] = t.Times[size_t(i)] - offset;
  }
}

void KarEngine::RefreshAudioRows(int32_t line) {
  LyricModel& m = lyrics();
  m.RowText[size_t(AudioRow(line))][kRowWhole] = m.Line(line);
  m.RowText[size_t(AudioRow(line + 1))][kRowWhole] = m.Line(line + 1);
  m.RowText[size_t(AudioRow(line + 3))][kRowSung].clear();
}

// The next chord becomes current once the position is past its start; the chord bar keeps
// the index with its cells.
void KarEngine::AdvanceAudioChord(double position) { CallHook(app_.midi().hooks().AdvanceChordTo, position); }

void KarEngine::AdvanceAudioLyrics(double position) {
  LyricModel& m = lyrics();
  AudioSyllableTable& t = AudioSyllables;
  // A song without timed lyrics or chords keeps its rows for the now-playing title.
  if (!m.AudioLyricsPresent) return;
  if (chords().Count > 0) AdvanceAudioChord(position);
  RefreshAudioRows(m.AudioLyricPosition);
  // Strictly before: a syllable is sung once the position has passed its start.
  while (t.CurrentSyllable <= t.Count && t.CurrentSyllable < kAudioSyllableSlots &&
         t.Times[size_t(t.CurrentSyllable)] < position) {
    const std::string& text = t.Texts[size_t(t.CurrentSyllable)];
    if (const int32_t step = LineStep(text); step > 0) {
      m.AudioLyricPosition += step;
      const size_t row = size_t(AudioRow(m.AudioLyricPosition));
      if (row < m.RowRedraw.size()) m.RowRedraw[row] = -1;
      m.RowText[row][kRowSung].clear();
      t.SungPart.clear();
    }
    t.SungPart += lyrictext::WithoutLineBreaks(text);
    const std::string& line = m.Line(m.AudioLyricPosition);
    auto& row = m.RowText[size_t(AudioRow(m.AudioLyricPosition))];
    row[kRowWhole] = line;
    row[kRowSung] = lyrictext::Left(line, int64_t(lyrictext::CharCount(t.SungPart)));
    ++t.CurrentSyllable;
  }
}

void KarEngine::RewindAudioLyrics(double position) {
  LyricModel& m = lyrics();
  AudioSyllableTable& t = AudioSyllables;
  m.AudioLyricPosition = 0;
  t.CurrentSyllable = 0;
  m.CurrentLine = 0;
  m.ChordPosition = 0;
  t.SungPart.clear();
  // The rows are emptied before the advance, so the line at the new position shows its sung
  // part at once instead of waiting for its next syllable.
  for (int32_t r = 0; r < kAudioRows; ++r) {
    m.RowText[size_t(r)] = {};
    m.RowRedraw[size_t(r)] = -1;
  }
  if (m.AudioLyricsPresent) AdvanceAudioLyrics(position);
}
