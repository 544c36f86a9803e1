// The older versions' rows as rows of ours, and the new database they go into. Any thread.
#include "import/OldImport.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/Utility.h"
#include "import/OldDatabase.h"
#include "platform/Cp1252.h"
#include "songdb/SongDatabase.h"
#include "songdb/SongDatabaseFile.h"

namespace OldImport {

namespace {

using OldDatabase::Table;
using OldDatabase::Value;
using platform::DbBytes;
using platform::DbValue;

// Marks a channel that has no program, bank or volume of its own. In a std::string it is held as
// char(255), so it is cast back to uint8_t before it is compared.
constexpr uint8_t kNotSet = 255;
constexpr int kChannels = 16;
constexpr double kVolumeScale = 0.58;
constexpr int kDefaultMidiTempo = 120;
// ReadV55 takes this many leading columns by position and WriteRows pairs them with the first
// names of kSongColumns, so both orders must agree.
constexpr size_t kV55SongColumns = 36;
constexpr size_t kV55LocatorColumns = 35;
// The first Songs column of byte codes; every later one holds bytes too.
constexpr size_t kFirstByteColumn = 22;

// Rows are counted from 1 in messages, so callers pass their index plus one.
std::string Row(int64_t n, const std::string& why) { return "row " + std::to_string(n) + ": " + why; }

// The whole text must be one finite number, with blanks allowed around it: " 12 " gives 12, while
// "12a", an empty text and "inf" give nothing.
std::optional<double> Number(const std::string& text) {
  const char* start = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*start))) ++start;
  if (*start == '\0') return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The number at the start of the text, 0 when there is none.
double LeadingNumber(const std::string& text) {
  // Unlike Number, this ignores what follows the digits: "120 bpm" gives 120.
  const double value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

// A missing column, a null and an empty text all come out empty here, so a caller that must tell
// them apart checks the pointer and the value first.
std::string Text(const Value* v) { return v && *v ? **v : std::string(); }

// Per-channel texts arrive as UTF-8: their characters go back to the byte codes they were.
std::string Codes(const Value* v) { return cp1252::FromUtf8(Text(v)); }

// Reads the required fields of one row and keeps only the first error. Later reads still run, so
// the caller tests `error` once after the last of them and before it uses a number. The table is
// held by reference and must outlive the reader.
struct V4Reader {
  const Table& table;
  size_t row;
  std::string error;

  // A text that is not a number is reported like a missing one, as "no ..." with the field's name.
  std::optional<double> Need(int position, const char* what) {
    const Value* v = table.At(row, position);
    std::optional<double> n = v && *v ? Number(**v) : std::nullopt;
    if (!n && error.empty()) error = Row(int64_t(row) + 1, std::string("no ") + what);
    return n;
  }
  // An empty text passes; only a null or a missing column is an error.
  std::string NeedText(int position, const char* what) {
    const Value* v = table.At(row, position);
    if ((!v || !*v) && error.empty()) error = Row(int64_t(row) + 1, std::string("no ") + what);
    return Text(v);
  }
};

// Fills the three byte strings: 16 programs, 16 volumes and 32 banks. All start as not set and
// stay so unless skipPCG is kImportChannels; an empty source string leaves its own part not set. A
// volume string that is not empty must hold at least 16 bytes, which ReadV4 checks beforehand.
void ChannelBytes(const std::string& bankProgram, const std::string& volume, int skipPCG, SongRow& song) {
  const std::string unset(kChannels, char(kNotSet));
  song.programs = song.volumes = unset;
  song.banks = unset + unset;
  if (skipPCG != kImportChannels) return;
  if (!bankProgram.empty()) {
    // A string cut short reads blanks in its missing places.
    std::string full = bankProgram;
    // A blank is byte 32, which ProgramCode turns into 33, so a channel cut off here gets 33 and
    // not the not-set byte.
    if (full.size() < 3 * kChannels) full.resize(3 * kChannels, ' ');
    std::string msb, lsb;
    song.programs.clear();
    // Each channel has three bytes in a row: high bank, low bank, program. Channel index 2 is read
    // from bytes 6, 7 and 8.
    for (int i = 0; i < kChannels; ++i) {
      msb += char(ProgramCode(uint8_t(full[size_t(3 * i)])));
      lsb += char(ProgramCode(uint8_t(full[size_t(3 * i + 1)])));
      song.programs += char(ProgramCode(uint8_t(full[size_t(3 * i + 2)])));
    }
    // The stored order differs from the source: all 16 high bytes come first, then the 16 low
    // ones, so channel i has its low byte at 16 + i.
    song.banks = msb + lsb;
  }
  if (!volume.empty()) {
    song.volumes.clear();
    for (int i = 0; i < kChannels; ++i) song.volumes += char(VolumeCode(uint8_t(volume[size_t(i)])));
  }
}

// Nothing comes back both for an unreadable table and for an empty one; `error` holds the source's
// reason or the one set here.
std::optional<Table> NonEmptyTable(OldDatabase::Source& source, const char* name, std::string& error) {
  std::optional<Table> table = source.ReadTable(name, error);
  if (table && table->rows.empty()) {
    error = std::string("the table ") + name + " holds no rows";
    return std::nullopt;
  }
  return table;
}

// A null stays a null in the new row. Byte columns go from UTF-8 back to their single-byte codes
// and are bound as bytes, not as text.
DbValue Copied(const Value& v, bool bytes) {
  if (!v) return std::monostate{};
  if (bytes) return DbBytes{cp1252::FromUtf8(*v)};
  return *v;
}

// Names go into the statement as they are, so they must be fixed names from the code; values are
// bound later, in the same order. Two names a and b give "(a, b) VALUES (?, ?)".
std::string InsertSql(const char* table, const char* const* names, size_t count) {
  std::string columns, places;
  for (size_t i = 0; i < count; ++i) {
    columns += std::string(i ? ", " : "") + names[i];
    places += i ? ", ?" : "?";
  }
  return std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + places + ")";
}

// The order is that of the source table's columns, since ReadV55 copies the values by position and
// never looks at the names.
constexpr const char* kLocatorColumns[kV55LocatorColumns] = {
    "ID_Song", "Loc1",   "Loc2",   "Loc3",   "Loc4",   "Loc5",   "Loc6",   "Loc7",   "Loc8",
    "Loc9",    "Loc10",  "Name1",  "Name2",  "Name3",  "Name4",  "Name5",  "Name6",  "Name7",
    "Name8",   "Name9",  "Name10", "StartLoc", "EndLoc", "LocEx1", "LocEx2", "LocEx3", "LocEx4",
    "LocEx5",  "LocEx6", "LocEx7", "LocEx8", "LocEx9", "LocEx10", "LocEx11", "LocEx12"};

// Replaces all songs and locators. It stops at the first failure with part of the work done, so it
// must run inside a transaction of the caller, as in WriteNewDatabase.
bool WriteRows(platform::SqlDatabase& db, const Rows& rows) {
  // The sequence goes with the rows: the first song added without an ID gets 1.
  if (!db.Execute("DELETE FROM Locatori") || !db.Execute("DELETE FROM Songs") ||
      !db.Execute("DELETE FROM sqlite_sequence WHERE name = 'Songs'"))
    return false;
  for (const SongRow& song : rows.songs)
    if (!AddDataRow(db, song)) return false;
  // The copied rows carry their ID in the first column, whereas AddDataRow leaves the ID to the
  // table.
  const std::string songs = InsertSql("Songs", SongDatabase::kSongColumns.data(), kV55SongColumns);
  for (const auto& values : rows.copiedSongs)
    if (!db.Execute(songs, values)) return false;
  const std::string locators = InsertSql("Locatori", kLocatorColumns, kV55LocatorColumns);
  for (const auto& values : rows.copiedLocators)
    if (!db.Execute(locators, values)) return false;
  return true;
}

}  // namespace

// Goes by the last four characters alone, in either case: "songs.lx45" gives V4. A shorter path
// gives None.
Kind KindOfPath(const std::string& path) {
  std::string tag = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  for (char& c : tag) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (tag == "LX45" || tag == "LX46" || tag == "LX47") return Kind::V4;
  if (tag == "5PDB" || tag == "X5DB") return Kind::V5;
  if (tag == "5PRO") return Kind::V55;
  return Kind::None;
}

// Maps 0 to 39 one to one onto 1 to 40: the remainder by 4 picks a block of ten, the quotient the
// place in it. So 0 gives 1, 1 gives 11, 5 gives 12 and 39 gives 40. The old 40 becomes list 0,
// and -1 tells the caller to refuse the row.
int MapOldList(int64_t value) {
  if (value == 40) return 0;
  if (value < 0 || value > 40) return -1;
  return int((value % 4) * 10 + value / 4 + 1);
}

// Programs and banks move from 0-127 to 1-128; anything higher counts as not set.
uint8_t ProgramCode(uint8_t old) { return old <= 127 ? uint8_t(old + 1) : kNotSet; }

// The not-set byte must be caught before scaling, or it would become 100. Otherwise 100 gives 58,
// 0 is raised to 1 and 200, scaled to 116, is held at 100.
uint8_t VolumeCode(uint8_t old) {
  if (old == kNotSet) return kNotSet;
  return uint8_t(std::clamp<int64_t>(RoundHalfEven(old * kVolumeScale), 1, 100));
}

std::string ChannelListAscending(int32_t mask) {
  // Utility's list is highest first; the column keeps the lowest first.
  std::vector<std::string> channels;
  // The list is only turned round, not sorted, so the result relies on the order Utility gives:
  // "10,2,1" becomes "1,2,10". An empty list gives an empty text.
  std::stringstream list(Utility::MaskToChannelList(mask));
  for (std::string channel; std::getline(list, channel, ',');) channels.push_back(channel);
  std::string out;
  for (auto it = channels.rbegin(); it != channels.rend(); ++it) out += (out.empty() ? "" : ",") + *it;
  return out;
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// std::round would give 3 for the first.
int64_t RoundHalfEven(double value) { return int64_t(std::nearbyint(value)); }

std::string StoredPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Reads tblSongs by column position and asks `analyse` for each file's type and karaoke mark. The
// result is the error text, empty on success. After an error `rows` may already hold the songs
// before the bad one.
std::string ReadV4(OldDatabase::Source& source, int skipPCG, const Analyser& analyse, const Progress& progress,
                   Rows& rows) {
  std::string error;
  const std::optional<Table> table = NonEmptyTable(source, "tblSongs", error);
  if (!table) return error;
  const auto total = int64_t(table->rows.size());
  for (size_t r = 0; r < table->rows.size(); ++r) {
    const int64_t n = int64_t(r) + 1;
    V4Reader in{*table, r, {}};
    const auto list = in.Need(1, "song list");
    const auto order = in.Need(2, "order number");
    const std::string path = StoredPath(in.NeedText(3, "song file"));
    SongRow song;
    song.title = in.NeedText(4, "title");
    song.interpreter = in.NeedText(5, "interpreter");
    song.author = in.NeedText(6, "author");
    const auto flags = in.Need(7, "flags");
    const auto muted = in.Need(8, "muted channels");
    const auto tone = in.Need(9, "transposition");
    const auto change = in.Need(11, "tempo change");
    const auto base = in.Need(12, "tempo");
    // The optionals below are dereferenced unchecked, so this test must stay ahead of them.
    if (!in.error.empty()) return in.error;
    song.songList = MapOldList(RoundHalfEven(*list));
    if (song.songList < 0) return Row(n, "song list " + Text(table->At(r, 1)) + " is not one of 0 to 40");
    const std::string volume = Codes(table->At(r, 16));
    // No volumes at all is allowed and leaves them not set; 1 to 15 bytes are refused because
    // ChannelBytes reads 16.
    if (!volume.empty() && volume.size() < kChannels) return Row(n, "the volumes are fewer than 16");
    if (progress) progress(n, total, path);
    // `progress` may be empty, but `analyse` is called unchecked and must be set. Bit 8 of the
    // flags decides the "Y" or "N" it receives.
    const RecheckResult found = analyse(path, (RoundHalfEven(*flags) & 8) ? "Y" : "N");
    song.fileName = path;
    song.karaoke = found.karaoke;
    song.typeFile = found.type;
    song.tempo = int32_t(RoundHalfEven(*base));
    // The change is relative to the base tempo: 120 with a change of -5 gives 115. The sum is
    // rounded once, so 100.4 and 0.4 give 101, not 100.
    song.tempoP = int32_t(RoundHalfEven(*change + *base));
    song.chOff = ChannelListAscending(int32_t(RoundHalfEven(*muted)));
    song.tone = int32_t(RoundHalfEven(*tone));
    song.order = int32_t(RoundHalfEven(*order));
    ChannelBytes(Codes(table->At(r, 15)), volume, skipPCG, song);
    rows.songs.push_back(std::move(song));
  }
  return {};
}

// Reads columns by name, so their order is free. Type and karaoke come from the table itself, with
// no analysis of the file. As in ReadV4, an error can leave earlier songs in `rows`.
std::string ReadV5(OldDatabase::Source& source, const Progress& progress, Rows& rows) {
  std::string error;
  const std::optional<Table> table = NonEmptyTable(source, "Songs", error);
  if (!table) return error;
  const auto total = int64_t(table->rows.size());
  for (size_t r = 0; r < table->rows.size(); ++r) {
    const int64_t n = int64_t(r) + 1;
    const auto field = [&](const char* name) { return table->At(r, name); };
    for (const char* name : {"Title", "Type", "SongList", "File"})
      if (!field(name) || !*field(name)) return Row(n, std::string("no ") + name);
    const auto list = Number(Text(field("SongList")));
    if (!list) return Row(n, "song list " + Text(field("SongList")) + " is not a number");
    // A null or missing Transpose arrives here as an empty text, which Number refuses, so the
    // column is required too.
    const auto tone = Number(Text(field("Transpose")));
    if (!tone) return Row(n, "transposition \"" + Text(field("Transpose")) + "\" is not a number");
    SongRow song;
    song.fileName = StoredPath(Text(field("File")));
    if (progress) progress(n, total, song.fileName);
    // The list number is taken as it stands, without the mapping ReadV4 applies.
    song.songList = int32_t(RoundHalfEven(*list));
    song.title = Text(field("Title"));
    song.interpreter = Text(field("Interpreter"));
    song.author = Text(field("Author"));
    song.chOff = Text(field("ChOff"));
    song.typeFile = Text(field("Type"));
    const std::string tempo = Text(field("Tempo")), tempoP = Text(field("TempoP"));
    song.tempo = tempo.empty() ? 0 : int32_t(RoundHalfEven(LeadingNumber(tempo)));
    song.tempoP = tempoP.empty() ? song.tempo : int32_t(RoundHalfEven(LeadingNumber(tempoP)));
    song.karaoke = Text(field("Karaoke")) == "Y" ? "Y" : "N";
    // A MIDI song without a tempo gets 120 for both fields, even when TempoP held a number: an
    // empty Tempo with TempoP "90" ends as 120 and 120.
    if (song.tempo == 0 && (song.typeFile == "MID" || song.typeFile == "KAR"))
      song.tempo = song.tempoP = kDefaultMidiTempo;
    song.tone = int32_t(RoundHalfEven(*tone));
    song.programs = song.volumes = std::string(kChannels, char(kNotSet));
    song.banks = std::string(2 * kChannels, char(kNotSet));
    // An ID that is missing or not a number gives order 0 instead of an error.
    song.order = int32_t(RoundHalfEven(Number(Text(field("ID"))).value_or(0)));
    rows.songs.push_back(std::move(song));
  }
  return {};
}

// Copies both tables column by column into bound values instead of building SongRows. `noLocators`
// is set only once Locatori has been read, so it means nothing after an earlier error.
std::string ReadV55(OldDatabase::Source& source, const Progress& progress, Rows& rows, bool& noLocators) {
  std::string error;
  const std::optional<Table> songs = NonEmptyTable(source, "Songs", error);
  if (!songs) return error;
  if (songs->columns.size() < kV55SongColumns) return "the table Songs has fewer than 36 columns";
  constexpr size_t kFileColumn = 5;
  const auto total = int64_t(songs->rows.size());
  for (size_t r = 0; r < songs->rows.size(); ++r) {
    std::vector<DbValue> values;
    for (size_t c = 0; c < kV55SongColumns; ++c) values.push_back(Copied(songs->rows[r][c], c >= kFirstByteColumn));
    if (!songs->rows[r][0]) return Row(int64_t(r) + 1, "no song ID");
    // Only the path is altered; it is stored as text with forward slashes like the paths of the
    // other readers.
    values[kFileColumn] = StoredPath(platform::DbText(values[kFileColumn]));
    if (progress) progress(int64_t(r) + 1, total, platform::DbText(values[kFileColumn]));
    rows.copiedSongs.push_back(std::move(values));
  }
  std::optional<Table> locators = source.ReadTable("Locatori", error);
  if (!locators) return error;
  noLocators = locators->rows.empty();
  // An empty Locatori is accepted whatever its width; the width matters only when there are rows
  // to index.
  if (!noLocators && locators->columns.size() < kV55LocatorColumns) return "the table Locatori has fewer than 35 columns";
  for (const auto& row : locators->rows) {
    std::vector<DbValue> values;
    for (size_t c = 0; c < kV55LocatorColumns; ++c) values.push_back(Copied(row[c], false));
    rows.copiedLocators.push_back(std::move(values));
  }
  return {};
}

// Appends the source's songs to those already in `db`. The first column, the ID, is left out so
// that the table gives new ones and none can clash with an existing song. The commit comes after
// the last row, so a failure adds none of them.
std::string MergeSongs(OldDatabase::Source& source, platform::SqlDatabase& db, const Progress& progress) {
  std::string error;
  const std::optional<Table> songs = source.ReadTable("Songs", error);
  if (!songs) return error;
  if (songs->rows.empty()) return std::to_string(kNoCurrentRecord) + " - the table Songs holds no rows";
  const size_t columns = SongDatabase::kSongColumns.size();
  if (songs->columns.size() < columns) return "the table Songs has fewer than 40 columns";
  constexpr size_t kFileColumn = 5;
  const std::string insert = InsertSql("Songs", SongDatabase::kSongColumns.data() + 1, columns - 1);
  platform::SqlDatabase::Transaction transaction(db);
  if (!transaction.Started()) return db.LastError();
  const auto total = int64_t(songs->rows.size());
  for (size_t r = 0; r < songs->rows.size(); ++r) {
    std::vector<DbValue> values;
    for (size_t c = 1; c < columns; ++c) values.push_back(Copied(songs->rows[r][c], c >= kFirstByteColumn));
    // With the ID left out, each value sits one place lower than its column: column 5 is
    // values[4].
    values[kFileColumn - 1] = StoredPath(platform::DbText(values[kFileColumn - 1]));
    if (progress) progress(int64_t(r) + 1, total, platform::DbText(values[kFileColumn - 1]));
    if (!db.Execute(insert, values)) return db.LastError();
  }
  if (!transaction.Commit()) return db.LastError();
  return {};
}

// Names, places and values must stay in step, since the values are bound by position. The three
// channel strings are bound as bytes because codes such as 255 are not valid UTF-8.
bool AddDataRow(platform::SqlDatabase& db, const SongRow& row) {
  std::string columns =
      "Songlist, Title, Author, Interpreter, File, Karaoke, Type, ChOff, Transpose, TrackPCG, TrackBANK, TrackVol, Ordine";
  std::string places = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
  std::vector<DbValue> values = {int64_t{row.songList}, row.title,   row.author,           row.interpreter,
                                 row.fileName,          row.karaoke, row.typeFile,         row.chOff,
                                 int64_t{row.tone},     DbBytes{row.programs}, DbBytes{row.banks}, DbBytes{row.volumes},
                                 int64_t{row.order}};
  // A tempo of 0 or less means unknown: the column is not named, so the table's own default
  // applies.
  if (row.tempo > 0) {
    columns += ", Tempo";
    places += ", ?";
    values.push_back(int64_t{row.tempo});
  }
  if (row.tempoP > 0) {
    columns += ", TempoP";
    places += ", ?";
    values.push_back(int64_t{row.tempoP});
  }
  return db.Execute("INSERT INTO Songs (" + columns + ") VALUES (" + places + ")", values);
}

// Builds the target as a copy of the working database, then swaps the copied rows for the imported
// ones in one transaction. An existing target is removed first and is not restored on failure.
bool WriteNewDatabase(const std::string& working, const std::string& target, const Rows& rows, std::string& error) {
  QFile::remove(QString::fromStdString(target));
  bool written = SongDatabase::ReplaceWithCopy(working, target, &error);
  if (written) {
    std::unique_ptr<platform::SqlDatabase> db =
        platform::SqlDatabase::Open(target, platform::SqlDatabase::Mode::Existing, &error);
    written = db != nullptr;
    if (db) {
      platform::SqlDatabase::Transaction transaction(*db);
      written = transaction.Started() && WriteRows(*db, rows) && transaction.Commit();
      if (!written) error = db->LastError();
    }
  }
  // The connection has closed with its block by now, so a half-made file is removed only after
  // nothing here holds it open.
  if (!written) QFile::remove(QString::fromStdString(target));
  return written;
}

}  // namespace OldImport
