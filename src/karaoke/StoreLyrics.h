// The stored syllable (.ltl) and chord (.lcl) files of an audio song in the STORE folder:
// records of fixed length, no header, little-endian, text in Windows-1252. Read only.
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AudioSyllableTable;
struct ChordTable;
struct LyricModel;

inline constexpr size_t kStoreSyllableRecord = 36;  // time (4), syllable (32)
inline constexpr size_t kStoreChordRecord = 20;     // time (4), chord name (16)

// "<store>/<song file name with extension>.ltl" (or `.lcl` with `extension` "lcl").
std::string StoredLyricPath(const std::string& storeFolder, const std::string& songPath, const char* extension);

// Fills the syllables and the lyric lines (emptied by the song load before) from the `.ltl`
// file at `path`: a syllable holding a carriage return starts the next line and is not shown
// on any. `melodyBarMarks` (at least kMelodyBarMarks long) gets each syllable's time minus
// `offsetKar`. A partial last record is not read. Returns false when the file cannot be read
// (nothing is changed then).
bool LoadStoreLyrics(const std::string& path, int16_t offsetKar, AudioSyllableTable& syllables, LyricModel& lyrics,
                     std::vector<int32_t>& melodyBarMarks);

// Fills the chord table from the `.lcl` file at `path`: chord 1 is an empty chord at time 0,
// the k-th record becomes chord k + 1. A partial last record is not read. Returns false when
// the file cannot be read (nothing is changed then).
bool LoadStoreChords(const std::string& path, ChordTable& chords, LyricModel& lyrics);
