// The song record of the grid, the play queue and the current and booked song.
// User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SongCell {
  std::string title;
  std::string path;
  std::string type;   // the file's upper-cased three-letter extension
  int32_t id = 0;     // database ID, 0 = none
  int16_t karaoke = 0;
  std::string line2;  // interpreter, author or type, by setting
};

// Song kind: 0 none, 1 MIDI song, 2 audio song, 3 video, 4 text or picture.
struct KindedSong {
  SongCell cell;
  uint8_t kind = 0;
};

// The main grid's songs: rows 0..RowBound by columns 0..ColumnBound.
struct SongGridArray {
  int32_t RowBound = -1;
  int32_t ColumnBound = -1;
  std::vector<SongCell> Cells;  // row by row

  // Rows 0..rows and columns 0..columns, every cell empty; negative bounds leave none.
  void Redim(int32_t rows, int32_t columns) {
    RowBound = rows < 0 ? -1 : rows;
    ColumnBound = columns < 0 ? -1 : columns;
    Cells.assign(size_t(RowBound + 1) * size_t(ColumnBound + 1), SongCell{});
  }
  SongCell& At(int32_t row, int32_t column) { return Cells[size_t(row) * size_t(ColumnBound + 1) + size_t(column)]; }
};

// A song list's name, its two flags and its order code (0 to 12; 0 and 12 the options' order).
struct SongListEntry {
  std::string name;
  bool stopAtEnd = false;
  bool melody = false;
  uint8_t order = 0;
};

// The songs started since the program started, by database ID (0 to 1,999,999).
class PlayedSongMarks {
 public:
  static constexpr int32_t kIds = 2000000;
  void Mark(int32_t id) {
    if (id < 0 || id >= kIds) return;
    if (marks_.empty()) marks_.resize(kIds);
    marks_[static_cast<size_t>(id)] = true;
  }
  bool IsMarked(int32_t id) const { return id >= 0 && id < static_cast<int32_t>(marks_.size()) && marks_[static_cast<size_t>(id)]; }
  void Clear() { marks_.clear(); }

 private:
  std::vector<bool> marks_;
};

// The playing song, the booked one and the booking's follow-on flag (-1 set).
struct PlaylistState {
  KindedSong CurrentSong;
  KindedSong NextSong;
  int16_t FollowOnFlag = 0;
  SongGridArray SongGrid;
  // The shown song list and the 45 lists' flags; the current song keeps copies of its list's.
  uint8_t SongListNumber = 0;
  std::array<SongListEntry, 45> SongListTable{};
  bool CurrentListStopAtEnd = false;
  bool CurrentListMelody = false;
  bool OpenedFromFile = false;  // the song was opened straight from a file
  bool KeepLogoFlag = false;    // the next song's start leaves the logos alone
  int16_t OptionsDialogOpen = 0;  // -1 while a dialog that the key poll must leave alone is open
  PlayedSongMarks PlayedSongs;
};
