// Loading a song by its type and the way it arrives. User-interface thread.
#include "app/SongLoaders.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "audio/AudioEngine.h"
#include "playlist/SongCell.h"
#include "songdb/SongSettings.h"

namespace {

using Kind = SongLoaders::Kind;
using Way = SongLoaders::Way;

// Which ways take a type. The command line and the hand-off also open the audio and video
// files the audio and video layers play beyond the list types (OGG, FLAC, MPEG, MKV, WEBM).
struct TypeEntry {
  // The code as Upper() gives it, three capitals; lookups compare it whole, so a longer code never
  // matches.
  const char* type;
  Kind kind;
  bool list, dialog, drop, handOff;
};

// Keys are the last three characters of a file name, so "a.flac" is looked up as LAC and "a.webm"
// as EBM. A code stands in one row only; a second row for it would count just where the first
// lacks the flag.
constexpr TypeEntry kTypes[] = {
    {"MID", Kind::Midi, true, true, true, true},
    {"KAR", Kind::Midi, true, true, true, true},
    {"MGV", Kind::Midi, true, false, false, false},
    {"MP3", Kind::Audio, true, true, true, true},
    {"WAV", Kind::Audio, true, true, true, true},
    {"CDG", Kind::Audio, true, true, false, false},
    {"AGV", Kind::Audio, true, false, false, false},
    {"OGG", Kind::Audio, false, false, false, true},
    {"LAC", Kind::Audio, false, false, false, true},
    {"MPG", Kind::Video, true, true, true, true},
    {"AVI", Kind::Video, true, true, true, true},
    {"FLV", Kind::Video, true, true, true, true},
    {"MP4", Kind::Video, true, true, true, true},
    {"WMV", Kind::Video, true, true, false, true},
    {"PEG", Kind::Video, false, false, false, true},
    {"MKV", Kind::Video, false, false, false, true},
    {"EBM", Kind::Video, false, false, false, true},
    {"TXT", Kind::Text, true, true, true, false},
    {"RTF", Kind::Text, true, true, true, false},
    {"BMP", Kind::Picture, true, true, true, false},
    {"JPG", Kind::Picture, true, true, true, false},
    {"GIF", Kind::Picture, true, true, true, false},
};

// Works byte by byte. The cast matters: std::toupper is undefined for negative values, which the
// bytes of accented letters are where char is signed.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool Takes(const TypeEntry& entry, Way way) {
  switch (way) {
    case Way::List: return entry.list;
    case Way::Dialog: return entry.dialog;
    case Way::Drop: return entry.drop;
    case Way::HandOff: return entry.handOff;
  }
  return false;
}

}  // namespace

std::string SongLoaders::TypeOfPath(std::string_view path) {
  // Without the size test the unsigned subtraction would wrap for a path under three characters.
  // The dot plays no part: "song.flac" is cut at 6 and gives "LAC".
  return Upper(path.substr(path.size() > 3 ? path.size() - 3 : 0));
}

uint8_t SongLoaders::SongKindOf(std::string_view type) {
  const std::string code = Upper(type);
  for (const TypeEntry& entry : kTypes) {
    // Types outside the lists are passed over, so "ogg" gives 0 although a hand-off plays it.
    if (!entry.list || code != entry.type) continue;
    switch (entry.kind) {
      case Kind::Midi: return 1;
      case Kind::Audio: return 2;
      case Kind::Video: return 3;
      case Kind::Text:
      case Kind::Picture: return 4;
      case Kind::None: return 0;
    }
  }
  return 0;
}

SongLoaders::Route SongLoaders::RouteOf(Way way, std::string_view type, const std::string& path) {
  const std::string code = Upper(type);
  for (const TypeEntry& entry : kTypes) {
    // Type and way must both fit: WMV dropped on the window matches its row but not the way, and
    // ends as Kind None.
    if (code != entry.type || !Takes(entry, way)) continue;
    // A CD+G file plays with the MP3 of the same name; a list entry already names the MP3.
    if (code == "CDG" && way != Way::List) return {entry.kind, path.substr(0, path.size() - 3) + "mp3"};
    return {entry.kind, path};
  }
  return {};
}

SongLoaders::Kind SongLoaders::KindOf(std::string_view path) {
  return RouteOf(Way::HandOff, TypeOfPath(path), std::string(path)).kind;
}

std::string SongLoaders::BesideAnyCase(const std::string& path, std::string_view lastThree) {
  namespace fs = std::filesystem;
  // A shorter path has no three characters to replace, and the subtraction below would wrap.
  if (path.size() < 3) return {};
  const std::string wanted = path.substr(0, path.size() - 3) + std::string(lastThree);
  std::error_code ec;
  if (fs::is_regular_file(wanted, ec)) return wanted;
  const fs::path twin(wanted);
  // The whole name is compared in capitals, so the part before the extension may differ in case
  // too.
  const std::string name = Upper(twin.filename().native());
  // A bare file name has no parent path; its folder is the current one.
  const fs::path folder = twin.has_parent_path() ? twin.parent_path() : fs::path(".");
  // The error-code forms keep an unreadable folder from throwing; the search then ends with "".
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec so that one entry whose type cannot be read does not end the search.
    std::error_code typeError;
    if (Upper(it->path().filename().native()) == name && it->is_regular_file(typeError)) return it->path().native();
  }
  return {};
}

std::string SongLoaders::WithoutQuotes(std::string_view text) {
  // The length test keeps a lone quote, which is both first and last character, from being cut.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

SongLoaders::Loader* SongLoaders::Slot(Kind kind) {
  switch (kind) {
    case Kind::Midi: return &midi_;
    case Kind::Audio: return &audio_;
    case Kind::Video: return &video_;
    case Kind::Text: return &text_;
    case Kind::Picture: return &picture_;
    case Kind::None: break;
  }
  return nullptr;
}

const SongLoaders::Loader* SongLoaders::Find(Kind kind) const {
  // The cast lets one switch serve both uses; Slot changes nothing itself, and the result is const
  // again.
  const Loader* loader = const_cast<SongLoaders*>(this)->Slot(kind);
  // An empty std::function counts as no loader, since calling it would throw.
  return loader && *loader ? loader : nullptr;
}

bool SongLoaders::HasLoader(Kind kind) const {
  const Loader* loader = Find(kind);
  return loader && *loader;
}

bool SongLoaders::Load(Kind kind, const std::string& path) const {
  const Loader* loader = Find(kind);
  return loader && (*loader)(path);
}

bool SongLoaders::LoadAsCurrent(KindedSong& current, const SongCell& song, const Route& route) const {
  if (!Find(route.kind)) return false;
  // The whole record is copied, so whatever a refusing loader changed in it is undone as well.
  const KindedSong before = current;
  current.cell = song;
  if (Load(route)) return true;
  current = before;
  return false;
}

bool SongLoaders::LoadListSong(const SongCell& song) {
  return LoadAsCurrent(app_.playlist().CurrentSong, song, RouteOf(Way::List, song.type, song.path));
}

bool SongLoaders::LoadFile(Way way, const std::string& path) {
  Route route = RouteOf(way, TypeOfPath(path), path);
  // A type this way does not take ends here, before the take-over, follow-on flag and preload are
  // touched.
  if (route.kind == Kind::None) return false;
  // Beside a CD+G file its MP3 is often named in capitals; none there: the loader says so.
  if (TypeOfPath(path) == "CDG")
    if (std::string twin = BesideAnyCase(path, "mp3"); !twin.empty()) route.path = std::move(twin);
  app_.songSettings().TakeOver = 0;
  app_.playlist().FollowOnFlag = 0;
  // So that the audio loader really opens the file instead of the booked song preloaded.
  app_.audioEngine().ForgetPreload();
  KindedSong& current = app_.playlist().CurrentSong;
  // Starts from the current cell, so fields not set below carry over from it.
  SongCell song = current.cell;
  song.id = 0;
  // Three blanks match no row of the table, so SongKindOf gives 0 for this song.
  song.type = "   ";
  // The route's path, not the caller's: for a CD+G file it names the MP3.
  song.path = route.path;
  return LoadAsCurrent(current, song, route);
}
