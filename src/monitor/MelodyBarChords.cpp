// The chord index as the song plays, and the chord-bar cells that the main window's and the
// monitor's chord grids show: a MIDI song steps at the events the display tick hands the lyric
// timing, an audio song at the position the display tick stored. User-interface thread.
#include <QTableWidget>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "monitor/MelodyBar.h"
#include "karaoke/MelodyBarState.h"
#include "playlist/SongCell.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr int32_t kChordIndexLimit = 4000;

int32_t CharCount(const std::string& text) {
  int32_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

bool MelodyBarE_accordi::ChordStepBlocked() const {
  return static_cast<bool>(app_.playState().Busy) || app_.lyricModel().ChordPosition >= kChordIndexLimit;
}

// A chord on another lyric line than the last starts its row text again.
void MelodyBarE_accordi::FollowChordLine(int32_t line) {
  const LyricModel& lyrics = app_.lyricModel();
  const ChordTable& chords = app_.chordTable();
  const int32_t k = lyrics.ChordPosition;
  const int32_t chordLine = k >= 0 && size_t(k) < chords.Lines.size() ? chords.Lines[size_t(k)] : 0;
  if (line > 0 && chordLine != LastChordLine) {
    app_.melodyBar().ChordCharPos = 0;
    const int32_t rows = lyrics.RowsPerPage > 0 ? lyrics.RowsPerPage : 1;
    ChordRowText[size_t(((line - 1) % rows) % int32_t(ChordRowText.size()))].clear();
  }
  LastChordLine = line;
}

void MelodyBarE_accordi::StepChord() {
  LyricModel& lyrics = app_.lyricModel();
  ChordTable& chords = app_.chordTable();
  ++lyrics.ChordPosition;
  chords.CurrentIndex = lyrics.ChordPosition;
  app_.melodyBar().ChordCharPos += CharCount(chords.Name(lyrics.ChordPosition));
}

void MelodyBarE_accordi::AdvanceChord(int32_t position) {
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  if (kind == kAudioSong) return AdvanceChordTo(app_.audioState().AudioPosition);
  if (kind != kMidiSong || ChordStepBlocked()) return;
  FollowChordLine(app_.lyricModel().CurrentLine);
  const MidiEventList& list = app_.midi().eventList();
  const int32_t k = app_.lyricModel().ChordPosition;
  if (position >= 0 && size_t(position) < list.Time.size() && list.Time[size_t(position)] > app_.chordTable().Time(k + 1)) {
    StepChord();
    return;
  }
  RefreshCells();
}

// The table of an audio song may lack the end mark: the count bounds the index. Only the
// audio paths call it (the display tick's audio step and the timed lyrics of audio songs).
void MelodyBarE_accordi::AdvanceChordTo(double positionMs) {
  if (ChordStepBlocked()) return;
  FollowChordLine(app_.lyricModel().AudioLyricPosition);
  const ChordTable& chords = app_.chordTable();
  bool stepped = false;
  while (app_.lyricModel().ChordPosition < std::min(chords.Count, kChordIndexLimit) &&
         positionMs > chords.Time(app_.lyricModel().ChordPosition + 1)) {
    StepChord();
    stepped = true;
  }
  if (!stepped) RefreshCells();
}

// Scrolling cells: the chord before the current one, then the current one and those after it.
// Paged cells: the page of the current chord; on its last chord the first cell shows the
// next page's first chord.
void MelodyBarE_accordi::RefreshCells() {
  ChordTable& chords = app_.chordTable();
  const int32_t n = std::clamp<int32_t>(app_.settings().Chordbarcells, 1, int32_t(chords.BarCells.size()) - 1);
  const int32_t k = app_.lyricModel().ChordPosition;
  chords.CurrentIndex = k;
  auto& cells = chords.BarCells;
  if (app_.settings().ChbScrll) {
    if (k > 0) cells[0] = chords.Names[size_t(k)];
    for (int32_t i = 1; i <= n; ++i) cells[size_t(i)] = chords.Name(k + i - 1);
    return;
  }
  const int32_t page = n * (k / n);
  for (int32_t i = 0; i < n; ++i) cells[size_t(i)] = chords.Name(page + i);
  if (k % n == n - 1) cells[0] = chords.Name(page + n);
}

void MelodyBarE_accordi::ClearChordGrid() {
  if (!app_.MainwLoaded()) return;
  QTableWidget& grid = *app_.mainw().ChordFlex;
  const int n = std::min<int>(app_.settings().Chordbarcells, grid.columnCount());
  for (int c = 0; c < n; ++c)
    if (QTableWidgetItem* item = grid.item(0, c)) item->setText(QString());
}
