// The lyric lines and chords of the current song, as the MIDI loader leaves them for the
// karaoke display, and how far the display has coloured them. User-interface thread.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kLyricLineSlots = 4097;  // lines 0 to 4,096
inline constexpr int32_t kLyricRows = 11;         // display rows 0 to 10
inline constexpr int32_t kRedrawRows = 4;         // rows 0 to 3 have a redraw flag

// The two text buffers of a display row.
inline constexpr size_t kRowWhole = 0;  // the whole text shown on the row
inline constexpr size_t kRowSung = 1;   // its coloured (already sung) part

struct LyricModel {
  // UTF-8 text of each line; no line holds a CR or LF.
  std::vector<std::string> Lines = std::vector<std::string>(kLyricLineSlots);
  // Lines come from M-Live SysEx events and are timed by controller 31.
  bool Cc31TimingMode = false;
  // A controller 31 with value 127 was seen.
  bool Cc31Seen127 = false;
  // The first line mark of a song does not advance the line counter.
  bool FirstLineMark = false;
  bool HasChords = false;
  // The lines were built from text events instead of lyric events.
  bool LyricsFromTextEvents = false;
  // An audio song's timed lyrics are shown.
  bool AudioLyricsPresent = false;

  bool BallSuppressed = false;      // the bouncing ball is not drawn
  // Where the renderers stand: the page marks (main window, then the monitor's two), the
  // chord position, the audio-lyric position and the last event the display tick coloured.
  int32_t PageMark = 0;
  std::array<int32_t, 2> MonitorPageMarks{};
  // The line at which the lyric strip over a video is laid out next.
  int32_t StripPageMark = 0;
  int16_t AudioLyricSubPosition = 0;

  // What the lyric display shows and where it is; the seeks set it back.
  int32_t CurrentLine = 0;
  int32_t RowsPerPage = 4;
  // Two text buffers per display row: kRowWhole and kRowSung.
  std::array<std::array<std::string, 2>, kLyricRows> RowText{};
  // The sung part of the current line, without CR and LF.
  std::string SungPart;
  // -1: the row is to be drawn again.
  std::array<int16_t, kRedrawRows> RowRedraw{};
  // The chord being played (0 before the first); the chord advance moves it.
  int32_t ChordPosition = 0;
  int32_t AudioLyricPosition = 0;
  // The last event whose lyric the display tick has coloured.
  int32_t LastColouredEvent = 0;

  // Characters of the current line coloured so far by controller-31 marks.
  int32_t ColouredCount = 0;
  // Which of the two colour sets the line being drawn uses (0 or 1).
  uint8_t AltColour = 0;
  // Events the last bake appended after the end of the event list, and those it had no slot
  // for.
  int32_t BakedEventCount = 0;
  int32_t BakeDroppedCount = 0;

  // Line `index`; a line outside the table reads as empty.
  const std::string& Line(int32_t index) const {
    static const std::string kNone;
    return index >= 0 && index < kLyricLineSlots ? Lines[static_cast<size_t>(index)] : kNone;
  }
  // The display row that shows line `index`.
  int32_t RowOf(int32_t index) const {
    const int32_t rows = RowsPerPage > 0 ? RowsPerPage : 1;
    return ((index % rows) + rows) % rows;
  }

  // Erases every line.
  void ClearLines() {
    for (auto& line : Lines) line.clear();
  }
  // Empties both buffers of rows 0 to `rows` - 1 and the sung part.
  void ClearRows(int32_t rows = kLyricRows) {
    for (int32_t r = 0; r < rows && r < kLyricRows; ++r) RowText[static_cast<size_t>(r)] = {};
    SungPart.clear();
  }
};

// Chord n (from 1) has its time at Times[n] and its lyric line at Lines[n], and its name one
// slot above, at Names[n + 1]; the time after the last chord is the sentinel 99999999.
inline constexpr int32_t kChordSlots = 4098;  // names and times 0 to 4,097
inline constexpr int32_t kChordEndSentinel = 99999999;
// A MIDI song keeps its first 4,000 chords.
inline constexpr int32_t kMaxMidiChords = 4000;

struct ChordTable {
  std::vector<std::string> Names = std::vector<std::string>(kChordSlots);
  std::vector<int32_t> Times = std::vector<int32_t>(kChordSlots);
  std::vector<int32_t> Lines = std::vector<int32_t>(kChordSlots - 1);
  int32_t Count = 0;
  // The chord names the chord bar has prepared for the chord grid row, cells 0 to 8.
  std::array<std::string, 9> BarCells{};
  // The chord the song has reached; the paged chord grids select its cell.
  int32_t CurrentIndex = 0;

  // Chord n's name; empty outside the table.
  const std::string& Name(int32_t n) const {
    static const std::string kNone;
    return n >= 0 && n + 1 < kChordSlots ? Names[static_cast<size_t>(n + 1)] : kNone;
  }
  // Chord n's time; the sentinel outside the table, so that no walk goes past it.
  int32_t Time(int32_t n) const {
    return n >= 0 && n < kChordSlots ? Times[static_cast<size_t>(n)] : kChordEndSentinel;
  }
  // Erases every name, time and line.
  void Erase() {
    for (auto& name : Names) name.clear();
    for (auto& cell : BarCells) cell.clear();
    std::fill(Times.begin(), Times.end(), 0);
    std::fill(Lines.begin(), Lines.end(), 0);
  }
};
