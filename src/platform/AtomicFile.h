// Whole-file writes that never leave half a file behind. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to a temporary file in the same folder, syncs it and renames it over
// `path`. On failure the old file is untouched, the temporary file is gone, and
// `error` (when given) says what failed.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
