// The lyric lines and chords of the current song, as the MIDI loader leaves them for the
// karaoke display. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kLyricLineSlots = 4097;  // lines 0 to 4,096
inline constexpr int32_t kLyricRows = 11;         // display rows 0 to 10

struct LyricModel {
  // UTF-8 text of each line.
  std::vector<std::string> Lines = std::vector<std::string>(kLyricLineSlots);
  // Lines come from M-Live SysEx events and are timed by controller 31.
  bool Cc31TimingMode = false;
  // A controller 31 with value 127 was seen.
  bool Cc31Seen127 = false;
  // The first line mark of a song does not advance the line counter.
  bool FirstLineMark = false;
  bool HasChords = false;
  // The loader asks for lines from text events when lyric events give too few.
  bool LyricsFromTextEvents = false;
  // An audio song's timed lyrics are shown.
  bool AudioLyricsPresent = false;

  bool BallSuppressed = false;      // the bouncing ball is not drawn
  // Where the renderers stand: the page marks (main window, then the monitor's two), the
  // chord position, the audio-lyric position and the last event the display tick coloured.
  int32_t PageMark = 0;
  std::array<int32_t, 2> MonitorPageMarks{};
  int16_t AudioLyricSubPosition = 0;

  // What the lyric display shows and where it is; the seeks set it back.
  int32_t CurrentLine = 0;
  int32_t RowsPerPage = 4;
  // Two text buffers per display row.
  std::array<std::array<std::string, 2>, kLyricRows> RowText{};
  // The sung part of the current line.
  std::string SungPart;
  // -1: the row is to be drawn again.
  std::array<int16_t, 4> RowRedraw{};
  int32_t ChordPosition = 0;
  int32_t AudioLyricPosition = 0;
  // The last event whose lyric the display tick has coloured.
  int32_t LastColouredEvent = 0;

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

struct ChordTable {
  std::vector<std::string> Names = std::vector<std::string>(kChordSlots);
  std::vector<int32_t> Times = std::vector<int32_t>(kChordSlots);
  std::vector<int32_t> Lines = std::vector<int32_t>(kChordSlots - 1);
  int32_t Count = 0;
};
