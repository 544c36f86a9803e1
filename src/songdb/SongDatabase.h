// The song database file: its tables, and the making of a new one with the rows every
// database starts with. User-interface thread.
#pragma once

#include <array>
#include <string>

namespace platform {
class SqlDatabase;
}

namespace SongDatabase {

// The working file's name inside the program folder's Database folder.
inline constexpr char kWorkingFileName[] = "RO6.ro6pro";

// Table Songs, in column order: the order is part of the format (merges copy by position).
inline constexpr std::array<const char*, 40> kSongColumns = {
    "ID",       "Songlist", "Title",    "Interpreter", "Author",   "File",     "Type",     "Karaoke",
    "Tempo",    "ChOff",    "TempoP",   "Transpose",   "Volume",   "Media",    "TextFile", "Ordine",
    "Extra1",   "Extra2",   "Locators", "Extra3",      "VolEx1",   "VolEx2",   "DrumEx1",  "TrackVol",
    "TrackOut", "TrackPan", "TrackRev", "TrackCho",    "TrackKey", "TrackTim", "TrackCut", "TrackAtk",
    "TrackRel", "TrackDec", "TrackMod", "TrackMDL",    "TrackMFQ", "TrackPCG", "TrackBANK", "DrumEdit"};

inline constexpr int kSongLists = 40;
inline constexpr int kSampleBanks = 10;
inline constexpr int kSamplePads = 10;
inline constexpr int kSampleDefaultVolume = 100;

// Writes the 100 default SAMPLES rows (banks and pads 1 to 10, volume 100, no file) into an
// empty table; false on the first failure, whose reason the database keeps.
bool WriteDefaultSamples(platform::SqlDatabase& db);

// Makes a new database at `path` with the four tables, their indexes, the 40 song-list rows
// and the 100 sample rows; the file appears whole or not at all. False with the reason in
// `error`, and nothing at `path`, when it cannot be made or `path` exists already.
bool Create(const std::string& path, std::string* error);

}  // namespace SongDatabase
