#include "karaoke/LyricKind.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "karaoke/StoreLyrics.h"

namespace {

// Files this large are not searched, as the whole-file search refuses them.
constexpr std::uintmax_t kMaxSearchedBytes = 99'999'999;

bool IsFile(const std::string& path) {
  std::error_code ec;
  return path.size() > 2 && std::filesystem::is_regular_file(path, ec);
}

// The file's bytes; empty when it cannot be read or is too large to search.
std::string ReadWhole(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxSearchedBytes) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether `needle` occurs at least `times` times, each search starting one byte after the
// previous hit.
bool OccursAtLeast(std::string_view bytes, std::string_view needle, int times) {
  size_t from = 0;
  for (int found = 0; found < times; ++found) {
    const size_t at = bytes.find(needle, from);
    if (at == std::string_view::npos) return false;
    from = at + 1;
  }
  return true;
}

}  // namespace

uint8_t DetectMidiLyricKind(const std::string& path) {
  using namespace std::string_view_literals;
  if (!IsFile(path)) return 0;
  const std::string bytes = ReadWhole(path);
  // Manufacturer 00 20 24 followed by 00 04 begins each SysEx lyric text of the format.
  if (OccursAtLeast(bytes, "\x20\x24\x00\x04"sv, 2)) return 3;
  if (OccursAtLeast(bytes, "\xFF\x05"sv, 9)) return 1;
  if (OccursAtLeast(bytes, "\xFF\x01"sv, 9)) return 2;
  return 0;
}

uint8_t DetectAudioLyricKind(const std::string& path, const std::string& storeFolder) {
  if (!IsFile(path)) return 0;
  // The same order in which the audio song load takes its lyric sources.
  if (IsFile(StoredLyricPath(storeFolder, path, "ltl"))) return 3;
  const std::string bytes = ReadWhole(path);
  if (bytes.find("<LX5SYNCT>") != std::string::npos) return 4;
  if (bytes.find("SYLT") != std::string::npos) return 1;
  const size_t begin = bytes.find("LYRICSBEGIN");
  if (begin == std::string::npos) return 0;
  const size_t end = bytes.find("LYRICS200");
  // Positions as 1-based, 0 for absent: an end marker missing or before the block gives none.
  const long long b = static_cast<long long>(begin) + 1;
  const long long c = end == std::string::npos ? 0 : static_cast<long long>(end) + 1;
  return c - b > 50 ? 2 : 0;
}
