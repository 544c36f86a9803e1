// The songs of a database of an older version, read into rows of the current format and
// written into a new database file beside the working one. Any thread: nothing here touches a
// window or the working file's views.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/FileRecheck.h"
#include "platform/SqlDatabase.h"

namespace OldDatabase {
class Source;
}

namespace OldImport {

// Told by the last four characters of the chosen file's name.
enum class Kind { None, V4, V5, V55 };
Kind KindOfPath(const std::string& path);

// What the skip question answered: the per-channel programs, banks and volumes are left unset.
inline constexpr int kSkipChannels = 6;
inline constexpr int kImportChannels = 7;

// An old list value 0 to 40 as a list of ours (0 no list); -1 for any other value.
int MapOldList(int64_t value);
// Per-channel byte codes as the BLOB columns hold them; 255 is "not set".
uint8_t ProgramCode(uint8_t old);
uint8_t VolumeCode(uint8_t old);
// The muted channels of a bit mask, lowest first ("1,3").
std::string ChannelListAscending(int32_t mask);
// To the nearest whole number, halves to the even one.
int64_t RoundHalfEven(double value);

// The values of one song as the row writer takes them.
struct SongRow {
  int32_t songList = 0;
  std::string title, author, interpreter, fileName, karaoke, typeFile;
  int32_t tempo = 0, tempoP = 0;
  std::string chOff;
  int32_t tone = 0;
  std::string programs, banks, volumes;  // byte codes: 16, 32 and 16
  int32_t order = 0;
};

struct Rows {
  std::vector<SongRow> songs;
  // Rows copied by position (a 5.5 file), song IDs included.
  std::vector<std::vector<platform::DbValue>> copiedSongs;
  std::vector<std::vector<platform::DbValue>> copiedLocators;
};

// Called per row read: its number from 1, the total and the song's path.
using Progress = std::function<void(int64_t n, int64_t total, const std::string& path)>;
using Analyser = std::function<RecheckResult(const std::string& path, const std::string& karaoke)>;

// Each reads every row or none: empty when done, else the reason (a bad row by its number).
std::string ReadV4(OldDatabase::Source& source, int skipPCG, const Analyser& analyse, const Progress& progress,
                   Rows& rows);
std::string ReadV5(OldDatabase::Source& source, const Progress& progress, Rows& rows);
// A file without locator rows gives its songs and sets `noLocators`.
std::string ReadV55(OldDatabase::Source& source, const Progress& progress, Rows& rows, bool& noLocators);

// Adds one song to Songs: Tempo and TempoP only when above 0.
bool AddDataRow(platform::SqlDatabase& db, const SongRow& row);

// Makes `target` a copy of the song database at `working` whose Songs and Locatori hold only
// `rows` (song IDs from 1 where the rows bring none). False with the reason; `target` is then
// removed.
bool WriteNewDatabase(const std::string& working, const std::string& target, const Rows& rows, std::string& error);

// Appends every song of an older-format song database's Songs table to `db`'s, columns 1 to
// 39 by position (the ID is given anew), in one transaction: all of them or none. Empty when
// done, else the reason; an empty table starts its reason with kNoCurrentRecord.
std::string MergeSongs(OldDatabase::Source& source, platform::SqlDatabase& db, const Progress& progress);
// The error number the older versions gave a read past the last row.
inline constexpr int kNoCurrentRecord = 3021;

// The path as stored: the old files wrote it with backslashes.
std::string StoredPath(std::string path);

}  // namespace OldImport
