/*
 * Finds the graphics file beside a song by replacing the last three characters of its path with
 * "cdg". The exact lower-case path is tried first, which avoids reading the folder; only if that
 * fails is the folder scanned for the same name with the ending in another case. File system
 * errors are taken through error codes and end in an empty result.
 */
#include "karaoke/CdgCompanion.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool SameLetters(const std::string& tail, const char* lower) {
  for (size_t i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != lower[i]) return false;
  return true;
}

}  // namespace

// Songs copied from other systems come with .CDG as often as with .cdg, and the song's own
// extension may be in either case too.
std::string FindCdgCompanion(const std::string& songPath) {
  namespace fs = std::filesystem;
  if (songPath.size() < 3) return {};
  const std::string exact = songPath.substr(0, songPath.size() - 3) + "cdg";
  if (exact.size() > 2 && IsFile(exact)) return exact;
  const fs::path song(songPath);
  const fs::path folder = song.has_parent_path() ? song.parent_path() : fs::path(".");
  const std::string name = song.filename().string();
  if (name.size() < 3) return {};
  const std::string stem = name.substr(0, name.size() - 3);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    // Equal sizes leave exactly three characters after the stem, which SameLetters reads without
    // checking. For "Song.mp3" the stem is "Song.", so "Song.CDG" passes but "song.CDG" does not.
    if (candidate.size() != name.size() || candidate.compare(0, stem.size(), stem) != 0) continue;
    if (SameLetters(candidate.substr(stem.size()), "cdg") && IsFile(it->path())) return it->path().string();
  }
  return {};
}
