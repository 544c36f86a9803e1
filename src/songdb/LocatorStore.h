// A song's locators as the database and the STORE folder keep them: its row of table Locatori
// and its locator-picture file. User-interface thread; each read opens and closes what it
// reads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace LocatorStore {

// Locators 1 to 10 at [1..10]; element 0 unused.
struct LocatorRow {
  std::array<int32_t, 11> position{};
  std::array<std::string, 11> label{};
  uint8_t startSlot = 0;  // 0 = none, else 1..10
  uint8_t endSlot = 0;
  std::string locStruct;  // the jump marks, as stored
};

// The song's first row (in the order the rows were added), from the database at `path`;
// nothing when the file cannot be opened or the song has no row. A value that is null or not
// a number leaves its field empty; a start or end locator outside 1..10 is none. With
// `withLocStruct`, a table made before the jump marks existed gains their column (the song
// then has no jumps).
std::optional<LocatorRow> ReadLocatorRow(const std::string& path, int64_t songId, bool withLocStruct);

// Stores `row` as the song's locators, whole or not at all: the song's first row is changed,
// or a row is added when it has none, its Songs row is marked as having locators, and a
// table made before the jump marks existed gains their column. A start or end locator outside
// 1..10 is stored as none. False, with the reason in `error`, when nothing could be stored.
bool WriteLocatorRow(const std::string& path, int64_t songId, const LocatorRow& row, std::string* error);

// The song's locator-picture file (ten lines: a quoted path, an empty quoted text, the key
// offset and two zeros) into slots 1 to 10 of `media` and `keys`. A line that cannot be read
// leaves its slot as it was. False when the file cannot be opened.
bool ReadLocatorImages(const std::string& path, std::array<std::string, 12>& media, std::array<std::string, 12>& keys);

// A path the locator-picture file can hold: no double quote or line end (its texts are quoted
// on one line) and nothing Windows-1252 has no character for.
bool Storable(const std::string& path);

// Writes the locator-picture file whole in place of the old one (ten CR LF lines, as the
// reader above takes them; Windows-1252 text) from slots 1 to 10 of `media` and `tones`; a
// failed write leaves the old file as it was. False, with the reason in `error`, on failure.
// A path that is not Storable is refused before anything is written.
bool WriteLocatorImages(const std::string& path, const std::array<std::string, 12>& media, const std::array<int, 12>& tones,
                        std::string* error);

}  // namespace LocatorStore
