// The song record of the grid, the play queue and the current and booked song.
// User-interface thread.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct SongCell {
  std::string title;
  std::string path;
  std::string type;   // three-letter type code, in the case it has: readers compare it in upper case
  int32_t id = 0;     // database ID, 0 = none
  int16_t karaoke = 0;
  std::string line2;  // interpreter, author or type, by setting
};

// Song kind: 0 none, 1 MIDI song, 2 audio song, 3 video, 4 text or picture.
struct KindedSong {
  SongCell cell;
  uint8_t kind = 0;
};

// The main grid's songs. The capacities are rows 0..RowBound by columns 0..ColumnBound; the
// songs placed sit in one compact vector, column by column, GridRows to a column, so a grid of
// 120,000 cells costs only what its songs cost. Cells past the last song are empty.
struct SongGridArray {
  int32_t RowBound = -1;
  int32_t ColumnBound = -1;
  int32_t GridRows = 0;          // rows of a column as placed: "RowsSlist", or songs + 1
  std::vector<SongCell> Songs;   // column by column

  // Capacities rows 0..rows and columns 0..columns, every cell empty; negative bounds leave none.
  void Redim(int32_t rows, int32_t columns) {
    RowBound = rows < 0 ? -1 : rows;
    ColumnBound = columns < 0 ? -1 : columns;
    GridRows = 0;
    Songs.clear();
  }
  // The most songs the capacities hold when placed GridRows to a column.
  size_t Capacity(int32_t gridRows) const {
    if (gridRows <= 0 || RowBound < 0 || ColumnBound < 0) return 0;
    return size_t(std::min(gridRows, RowBound + 1)) * size_t(ColumnBound + 1);
  }
  // Swaps in a whole fill: `songs` placed `gridRows` to a column, cut at the capacity.
  void Place(std::vector<SongCell>&& songs, int32_t gridRows) {
    GridRows = gridRows;
    Songs = std::move(songs);
    if (Songs.size() > Capacity(gridRows)) Songs.resize(Capacity(gridRows));
  }
  // The cell at that row and column; an empty cell where no song is placed.
  const SongCell& At(int32_t row, int32_t column) const {
    static const SongCell kEmpty;
    if (row < 0 || column < 0 || row >= GridRows) return kEmpty;
    const size_t index = size_t(column) * size_t(GridRows) + size_t(row);
    return index < Songs.size() ? Songs[index] : kEmpty;
  }
};

// A song list's name, its two flags and its order code (0 to 12; 0 and 12 the options' order).
struct SongListEntry {
  std::string name;
  bool stopAtEnd = false;
  bool melody = false;
  uint8_t order = 0;
};

// The songs started since the program started: a database song by its ID (any ID can be
// marked), a song without one (a folder, demo or opened file, all of ID 0) by its path. The
// sets cost only what was played.
class PlayedSongMarks {
 public:
  void Mark(const SongCell& song) {
    if (song.id != 0) ids_.insert(song.id);
    else if (!song.path.empty()) paths_.insert(song.path);
  }
  bool IsMarked(const SongCell& song) const {
    return song.id != 0 ? IsMarked(song.id) : !song.path.empty() && paths_.count(song.path) != 0;
  }
  bool IsMarked(int32_t id) const { return ids_.count(id) != 0; }
  bool Empty() const { return ids_.empty() && paths_.empty(); }
  void Clear() {
    ids_.clear();
    paths_.clear();
  }

 private:
  std::unordered_set<int32_t> ids_;
  std::unordered_set<std::string> paths_;
};

// The songs of lists 1 to 40 held in memory while "PushSlists" is on: one compact vector per
// list, in the list's order.
struct AllListsCache {
  static constexpr int kLists = 40;
  std::array<std::vector<SongCell>, kLists + 1> Lists{};  // 1..40; element 0 unused
  bool Built = false;
  void Clear() {
    for (auto& list : Lists) list = {};
    Built = false;
  }
};

// The play queue (song list 10): the entries 0..Count-1 in play order. Adding stops at
// kAddLimit; a queue file may fill all kCapacity.
struct F10ListArray {
  static constexpr size_t kCapacity = 2031;
  static constexpr int32_t kAddLimit = 2000;
  std::vector<SongCell> Entries = std::vector<SongCell>(kCapacity);
  int32_t Count = 0;
};

// The playing song, the booked one and the booking's follow-on flag (-1 set).
struct PlaylistState {
  KindedSong CurrentSong;
  // The booked song; its kind 0 means nothing is booked (the next-song label shows "STOP").
  KindedSong NextSong;
  // The file selected in the media explorer, which Space there books.
  SongCell MediaExplorerFile;
  int16_t FollowOnFlag = 0;
  SongGridArray SongGrid;
  F10ListArray F10List;
  // The shown song list and the 45 lists' flags; the current song keeps copies of its list's.
  uint8_t SongListNumber = 0;
  std::array<SongListEntry, 45> SongListTable{};
  // A list's order code; 0 (the options' order) for a number the table does not hold.
  uint8_t OrderCodeOf(uint8_t list) const { return list < SongListTable.size() ? SongListTable[list].order : 0; }
  bool CurrentListStopAtEnd = false;
  bool CurrentListMelody = false;
  bool OpenedFromFile = false;  // the song was opened straight from a file
  bool KeepLogoFlag = false;    // the next song's start leaves the logos alone
  int16_t OptionsDialogOpen = 0;  // -1 while a dialog that the key poll must leave alone is open
  // -1 while a side window is open (the quick edit): what is typed there is no shortcut, so the
  // key poll leaves the keyboard alone.
  int16_t SideWindowOpen = 0;
  // The song the quick edit window shows; its openers set it before it is activated.
  int32_t QuickEditSongID = 0;
  PlayedSongMarks PlayedSongs;
  // -1 when the last grid fill placed no song or failed.
  int16_t SongListEmpty = 0;
  // The grid's column count after the last list change.
  int32_t ShownListColumns = 0;
  AllListsCache ListsCache;
  // True while Mainw.OpenSongList runs: a call that its fill lets through returns at once.
  bool OpenSongListBusy = false;
};
