// The play queue's .f10list files: one line per entry, six comma-separated fields, CR LF;
// Windows-1252 on disk, UTF-8 in memory. Any thread; no state.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/SongCell.h"

namespace f10list {

// The file's bytes for the entries: ID, "second line", #TRUE#/#FALSE#, "title" without its
// double quotes, "path", "type" cut or filled with spaces to three characters.
std::string Encode(std::span<const SongCell> entries);
// The entries of a file's bytes, into `out` only when the whole text reads and holds at most
// `limit` records; false otherwise, `out` untouched.
bool Decode(std::string_view bytes, std::vector<SongCell>& out, size_t limit = F10ListArray::kCapacity);

// Writes the file whole through a temporary file; false with `error` set when it fails.
bool Write(const std::string& path, std::span<const SongCell> entries, std::string* error = nullptr);
// Reads and decodes the file; false for a file that cannot be read or does not decode.
bool Read(const std::string& path, std::vector<SongCell>& out, size_t limit = F10ListArray::kCapacity);

}  // namespace f10list
