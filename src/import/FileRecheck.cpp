// The re-analysis of one song file. Any thread: it only reads the file and its folder.
#include "import/FileRecheck.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "import/ImportAnalysis.h"
#include "karaoke/LyricKind.h"

namespace {

// Takes the last three characters whether or not a dot precedes them, so "a/song.mid" gives "MID"
// and "a.jpeg" gives "PEG"; a shorter path comes back whole, in upper case.
std::string Extension(const std::string& path) {
  std::string ext = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return ext;
}

bool OneOf(const std::string& ext, std::initializer_list<const char*> group) {
  return std::any_of(group.begin(), group.end(), [&](const char* e) { return ext == e; });
}

}  // namespace

RecheckResult RecheckFile(const std::string& path, const std::string& karaoke, const std::string& storeFolder,
                          CdgTwinIndex& twins) {
  const std::string ext = Extension(path);
  if (OneOf(ext, {"MID", "KAR"}))
    return {karaoke.empty() ? (DetectMidiLyricKind(path) != 0 ? "Y" : "N") : karaoke, ext};
  if (OneOf(ext, {"MP3", "WAV"})) {
    // The twin test comes before the caller's flag: "x.mp3" beside "x.cdg" gives "Y" and "CDG"
    // even when `karaoke` is "N". Only without a twin does the flag count, and only without a flag
    // is the lyric kind looked up.
    if (twins.HasTwin(path)) return {"Y", "CDG"};
    if (!karaoke.empty()) return {karaoke, ext};
    return {DetectAudioLyricKind(path, storeFolder) != 0 ? "Y" : "N", ext};
  }
  if (ext == "CDG") return {"N", "CDG"};
  if (OneOf(ext, {"MPG", "AVI", "FLV", "MP4", "WMV"})) return {"N", ext};
  if (OneOf(ext, {"TXT", "RTF"})) return {"Y", ext};
  // Picture files (JPG, BMP, GIF) also end here, with an empty type, though ImportTypeOfPath names
  // them.
  return {"N", ""};
}
