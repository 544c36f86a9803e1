/*
 * Edits the captions and times of a karaoke page and writes them into the current song's lyric or
 * chord tables. The times are adjusted on the page first; the apply functions then take off the
 * page's scroll offset and turn the '$' of a line break into the line end each table uses. The two
 * play functions wrap an apply step for a song that may be running: they note the position,
 * replace the tables and seek back to it. MIDI and audio songs lay out their tables differently,
 * so their slot numbers must not be mixed.
 */
#include "editors/songeditor/KarTools.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "karaoke/AudioLyrics.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

namespace kartools {

namespace {

constexpr int32_t kLeastTime = 1;
constexpr int32_t kTidyRunMost = 20;

std::string Replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

std::string Without(std::string text, std::string_view chars) {
  text.erase(std::remove_if(text.begin(), text.end(), [&](char c) { return chars.find(c) != std::string_view::npos; }),
             text.end());
  return text;
}

bool IsLineBreak(const std::string& caption) { return caption.find('$') != std::string::npos; }

int32_t SongTime(const KarPage& page, int32_t i) { return page.times[size_t(i)] - page.scrollOffset; }

}  // namespace

// A time of 300 shifted by -500 becomes 1, not -200. Labels that meet at this floor lose their
// spacing, and shifting back does not restore it.
void ShiftTimes(std::vector<int32_t>& times, int32_t count, int16_t by) {
  for (int32_t i = 0; i < count; ++i) times[size_t(i)] = std::max(kLeastTime, times[size_t(i)] + by);
}

// The value counts ten-thousandths, measured from time 0: 100 gives a factor of 1.01, so 60000
// becomes 60600 while 1000 moves by only 10.
void StretchTimes(std::vector<int32_t>& times, int32_t count, int value) {
  const float factor = 1.0f + float(value) / 10000.0f;
  for (int32_t i = 0; i < count; ++i)
    times[size_t(i)] = std::max(kLeastTime, int32_t(std::nearbyint(double(factor) * times[size_t(i)])));
}

// Goes through QString because the captions are UTF-8: changing single bytes would miss or damage
// letters beyond ASCII.
void ToCapitals(std::vector<std::string>& captions, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    captions[size_t(i)] = QString::fromStdString(captions[size_t(i)]).toUpper().toStdString();
}

void Tidy(KarPage page) {
  std::vector<std::string>& c = page.captions;
  std::vector<int32_t>& t = page.times;
  // Moves each line break to three quarters of the way between its neighbours: between 1000 and
  // 2000 it lands at 1750. The first and last labels lack a neighbour and keep their times.
  for (int32_t i = 1; i <= page.count - 2; ++i)
    if (IsLineBreak(c[size_t(i)]))
      t[size_t(i)] = t[size_t(i - 1)] + int32_t(std::nearbyint(0.75 * std::abs(t[size_t(i - 1)] - t[size_t(i + 1)])));
  for (int32_t i = 0; i <= page.count - 2; ++i) {
    if (!IsLineBreak(c[size_t(i)])) continue;
    // Of breaks in a row the first stays and up to 20 after it are emptied. The labels themselves
    // remain, so indexes and count do not change.
    for (int32_t k = i + 1; k < page.count && k <= i + kTidyRunMost && IsLineBreak(c[size_t(k)]); ++k)
      c[size_t(k)].clear();
  }
  for (int32_t i = 0; i < page.count; ++i) c[size_t(i)] = Without(c[size_t(i)], "\r\n");
}

// Label i goes to sync slot i + 1. An empty page counts as success and leaves the song's lyrics
// alone. If the save fails, the sync table already holds the page but the lyric model is
// untouched.
bool ApplyToMidiLyrics(App& app, const KarPage& page) {
  if (page.count == 0) return true;
  SyncroKaraoke& sync = app.syncro();
  SyncTable& table = sync.Table;
  table.EraseEntries();
  for (int32_t i = 0; i < page.count && i + 1 < kSyncTableSlots; ++i) {
    const auto e = size_t(i + 1);
    table.Texts[e] = Replaced(page.captions[size_t(i)], '$', '\r');
    table.Times[e] = SongTime(page, i);
    // Two events at one time would play in either order: the later label comes 1 ms after
    // (after the one before it, for a run of three or more).
    if (i > 0 && SongTime(page, i) == SongTime(page, i - 1)) table.Times[e] = table.Times[e - 1] + 1;
  }
  if (!sync.SaveSyncToMidi("test", page.count)) return false;
  LyricModel& model = app.lyricModel();
  std::fill(model.Lines.begin(), model.Lines.end(), std::string());
  model.Cc31TimingMode = false;
  model.LyricsFromTextEvents = false;
  app.karEngine().BuildLyricsFromMidi();
  return true;
}

void ApplyToAudioLyrics(App& app, const KarPage& page) {
  if (page.count == 0) return;
  AudioSyllableTable& s = app.karEngine().AudioSyllables;
  std::fill(s.Texts.begin(), s.Texts.end(), std::string());
  std::fill(s.Times.begin(), s.Times.end(), 0);
  // Keeps one slot free for the empty closing entry that the loop below also visits.
  const int32_t count = std::min(page.count, int32_t(s.Texts.size()) - 1);
  for (int32_t i = 0; i < count; ++i) {
    s.Texts[size_t(i)] = Replaced(page.captions[size_t(i)], '$', '\n');
    s.Times[size_t(i)] = SongTime(page, i);
  }
  LyricModel& model = app.lyricModel();
  std::fill(model.Lines.begin(), model.Lines.end(), std::string());
  model.CurrentLine = 0;
  std::vector<int32_t>& marks = app.karEngine().MelodyBarMarks;
  const int32_t offset = app.settings().OFFSETKAR;
  // One entry past the last label, empty: its mark ends the marks.
  for (int32_t i = 0; i <= count; ++i) {
    std::string& text = s.Texts[size_t(i)];
    text = Replaced(text, '\r', '\n');
    // A label with a break goes whole onto the new line: "Hel", "lo", "$wor", "ld" give the lines
    // "Hello" and "world". When the line slots run out, the remaining text collects on the last
    // line.
    if (text.find('\n') != std::string::npos && model.CurrentLine + 1 < kLyricLineSlots) ++model.CurrentLine;
    model.Lines[size_t(model.CurrentLine)] += Without(text, "\n");
    if (i < int32_t(marks.size())) marks[size_t(i)] = s.Times[size_t(i)] - offset;
  }
  s.Count = count;
}

// Labels with an empty caption are skipped, so "C", "", "G" become chords 1 and 2: names at slots
// 2 and 3, times at 1 and 2, the end sentinel at 3. Returns the number written. A page without
// labels leaves the old chords in place, while one with only empty captions clears them.
int32_t ApplyToMidiChords(App& app, const KarPage& page) {
  if (page.count == 0) return 0;
  ChordTable& chords = app.chordTable();
  SyncTable& table = app.syncro().Table;
  std::fill(chords.Names.begin(), chords.Names.end(), std::string());
  std::fill(chords.Times.begin(), chords.Times.end(), 0);
  table.EraseEntries();
  int32_t n = 0;
  for (int32_t j = 0; j < page.count && n + 2 < kChordSlots && n + 1 < kSyncTableSlots; ++j) {
    const std::string& name = page.captions[size_t(j)];
    if (name.empty()) continue;
    ++n;
    // Chord n: its time at slot n, its name at slot n + 1 (as the table is read).
    chords.Names[size_t(n + 1)] = name;
    chords.Times[size_t(n)] = SongTime(page, j);
    table.Texts[size_t(n)] = "%" + name;
    table.Times[size_t(n)] = SongTime(page, j);
  }
  chords.Count = n;
  if (n + 1 < kChordSlots) chords.Times[size_t(n + 1)] = kChordEndSentinel;
  return n;
}

void ApplyToAudioChords(App& app, const KarPage& page) {
  if (page.count == 0) return;
  ChordTable& chords = app.chordTable();
  std::fill(chords.Names.begin(), chords.Names.end(), std::string());
  std::fill(chords.Times.begin(), chords.Times.end(), 0);
  // As an audio song's block is read: chord 1 the empty start, the labels from chord 2 on,
  // so that the page built again shows the same labels.
  const int32_t count = std::min(page.count, kChordSlots - 4);
  // Empty captions are kept here, unlike in the MIDI version. Three labels fill names 3 to 5 and
  // times 2 to 4, with the sentinel at 5 and a count of 4 that includes the empty start.
  for (int32_t i = 0; i < count; ++i) {
    chords.Names[size_t(i + 3)] = page.captions[size_t(i)];
    chords.Times[size_t(i + 2)] = SongTime(page, i);
  }
  chords.Count = count + 1;
  chords.Times[size_t(count + 2)] = kChordEndSentinel;
}

// Label i goes to slot i, not i + 1 as for a MIDI song. Equal times are spread by 1 ms in the same
// way.
void FillSyncTableForAudio(App& app, const KarPage& page) {
  SyncTable& table = app.syncro().Table;
  table.EraseEntries();
  for (int32_t i = 0; i < page.count && i < kSyncTableSlots; ++i) {
    const auto e = size_t(i);
    table.Texts[e] = Replaced(page.captions[e], '$', '\r');
    table.Times[e] = SongTime(page, i);
    if (i > 0 && SongTime(page, i) == SongTime(page, i - 1)) table.Times[e] = table.Times[e - 1] + 1;
  }
}

bool PlayIntoMidiSong(App& app, const KarPage& page, bool chords) {
  MidiEngine& midi = app.midi();
  // The tick reads the event list and its index: neither is seen half rebuilt, and the index
  // is found again by time before the tick reads the re-sorted list.
  BusyScope busy(midi.playState());
  const MidiEventList& events = midi.eventList();
  const int32_t last = std::clamp(events.Count, 0, kMaxEvents);
  // Read before the tables change: the event index means nothing once the list is rebuilt, but the
  // time still does.
  int32_t position = events.Time[size_t(std::clamp<int32_t>(midi.songClock().EventIndex, 0, last))];
  bool done = true;
  if (chords) ApplyToMidiChords(app, page);
  else done = ApplyToMidiLyrics(app, page);
  // Done even when the lyrics could not be saved, and still inside the busy scope, which lasts
  // until the return.
  midi.SeekTo(position, true);
  return done;
}

// The position is taken first, and seeking to it afterwards makes playback go on from the same
// place with the new tables.
void PlayIntoAudioSong(App& app, const KarPage& page, bool chords) {
  const int32_t position = app.audioState().AudioPosition;
  if (chords) ApplyToAudioChords(app, page);
  else ApplyToAudioLyrics(app, page);
  app.audioEngine().SeekAudio(position, false);
}

}  // namespace kartools
