// What a fill of the song grid reads from table Songs and writes into its cells: the query of
// a song list with its order and search filters, the cell of a row, the cell's text and
// colour, and the grid's shape. Any thread: these touch no window and no shared state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SqlDatabase.h"
#include "playlist/SongCell.h"

struct Settings;

namespace songgrid {

// The most songs one fill places.
inline constexpr size_t kMaxSongs = 120000;
// List 43 shows the whole table.
inline constexpr int kWholeDatabase = 43;
// The folder views: the F11 and F12 folders and the demo songs.
inline constexpr int kFolderList1 = 41;
inline constexpr int kFolderList2 = 42;
inline constexpr int kDemoSongs = 44;
// The song lists of the database: 1 to 40 but the play queue, 10.
constexpr bool IsSongList(int list) { return (list >= 1 && list <= 9) || (list >= 11 && list <= 40); }

// Search filters; an empty text or no ID means no filter. Texts are matched anywhere in the
// value, as typed: their wildcard characters are taken literally.
struct SongListFilters {
  std::string interpreter;
  std::string author;
  std::string title;
  std::optional<int64_t> id;
};

// The rows come in ID order; ReadSongs sorts them by `order`, then by ID. `countSql` counts
// the same rows with the same values where the count costs no pass over the table (no text
// search); empty otherwise.
struct SongListQuery {
  std::string sql;
  std::string countSql;
  std::vector<platform::DbValue> values;
  std::vector<std::string_view> order;
};

// The columns a list is sorted by, from its order code and the "ListOrder" setting; only
// columns of this fixed set ever reach the query.
std::vector<std::string_view> SortColumns(int orderCode, std::string_view listOrder);
// The query of list 1-9, 11-40 or 43; nothing for any other number. `audioOnly` keeps MP3,
// CDG and WAV songs only.
std::optional<SongListQuery> BuildSongListQuery(int list, int orderCode, std::string_view listOrder,
                                                const SongListFilters& filters, bool audioOnly);

// How the cells' texts are made: "SonglistInterpr", "SongListInterprPos", "max cell chars" and
// the list's order code.
struct CellTextOptions {
  bool secondLine = false;
  uint8_t position = 0;
  uint8_t maxChars = 32;
  uint8_t orderCode = 0;
  static CellTextOptions From(const Settings& s, uint8_t orderCode);
};

// One row of the query's columns Title, File, Type, ID, Karaoke, Interpreter, Author.
struct SongRowText {
  std::string title, file, type;
  int64_t id = 0;
  std::string karaoke, interpreter, author;
};
SongCell CellFromRow(const SongRowText& row, const CellTextOptions& options);
// A CD+G cell's path turned to the MP3 of the same name, which the grid plays.
void PointCdgAtMp3(SongCell& cell);
// The text the grid shows for a cell; empty for an empty cell.
std::string CellText(const SongCell& cell, const CellTextOptions& options);
// The text colour (0x00BBGGRR) of a type code, compared in upper case; none for other types.
std::optional<int32_t> TypeColour(std::string_view type, const Settings& s);

// Rows by columns of the grid for a number of songs: "Pos Slist" 1 puts `rowsPerColumn` in a
// column, the other layouts one column of songs + 1 rows.
struct GridShape {
  int32_t rows = 0;
  int32_t columns = 0;
};
GridShape ShapeFor(size_t songs, uint8_t posSlist, int32_t rowsPerColumn);

// The cells of a folder view from the folder's song files, `names` sorted by name without
// regard to case: the title is the name without its extension, the type its last three
// characters as they stand, the path the folder and the name. A CD+G song is the pair
// name.cdg and name.mp3 (any case): its one cell has the type CDG and the path of the MP3
// file; no other entry is folded into it.
std::vector<SongCell> FolderCells(const std::string& folder, const std::vector<std::string>& names);
// A folder view's shape: `entries` counts every listed file, folded CD+G partners included,
// as the one-column layouts size their rows by it; the columns are those the songs fill.
GridShape FolderShapeFor(size_t entries, size_t songs, uint8_t posSlist, int32_t rowsPerColumn);

// A fill's working storage: the rows' texts, their sort keys and their order. A caller that
// fills again and again keeps one, so that a fill no larger than the last one asks for no
// memory and touches no page it has not touched before; it holds nothing of one fill that the
// next one reads. One fill at a time: a fill that starts while another one has it in use (from
// the other's progress) works in storage of its own.
class FillBuffers {
 public:
  FillBuffers();
  ~FillBuffers();
  FillBuffers(const FillBuffers&) = delete;
  FillBuffers& operator=(const FillBuffers&) = delete;

 private:
  friend bool ReadSongs(platform::SqlDatabase&, const SongListQuery&, const CellTextOptions&, size_t,
                        std::vector<SongCell>&, FillBuffers&, const std::function<void()>&);
  struct Storage;
  std::unique_ptr<Storage> storage_;
  bool inUse_ = false;
};

// Steps the query into `out` in the query's order, at most `limit` songs: the first ones in
// that order. `progress` runs every few hundred rows
// so that a caller on the user-interface thread can let its timers run. False when the query
// fails or a row cannot be read, the reason in the database's LastError(); `out` is then left
// as it was.
bool ReadSongs(platform::SqlDatabase& db, const SongListQuery& query, const CellTextOptions& options,
               size_t limit, std::vector<SongCell>& out, FillBuffers& buffers, const std::function<void()>& progress = {});
// The same in storage of its own, for a fill that is not repeated.
bool ReadSongs(platform::SqlDatabase& db, const SongListQuery& query, const CellTextOptions& options,
               size_t limit, std::vector<SongCell>& out, const std::function<void()>& progress = {});

}  // namespace songgrid
