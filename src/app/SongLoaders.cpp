// Loading a song by its type. User-interface thread.
#include "app/SongLoaders.h"

#include "playlist/SongCell.h"

#include <cctype>

SongLoaders::Kind SongLoaders::KindOf(std::string_view path) {
  std::string tail(path.substr(path.size() > 3 ? path.size() - 3 : 0));
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (tail == "MID" || tail == "KAR") return Kind::Midi;
  if (tail == "MP3" || tail == "WAV" || tail == "OGG" || tail == "LAC") return Kind::Audio;
  if (tail == "MP4" || tail == "AVI" || tail == "MPG" || tail == "PEG" || tail == "FLV" || tail == "WMV" ||
      tail == "MKV" || tail == "EBM")
    return Kind::Video;
  return Kind::None;
}

std::string SongLoaders::WithoutQuotes(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

void SongLoaders::MakeCurrent(KindedSong& current, Kind kind, const std::string& path) {
  if (kind == Kind::None) return;
  current.cell.id = 0;
  current.cell.path = path;
  current.kind = static_cast<uint8_t>(kind);
}

void SongLoaders::Load(Kind kind, const std::string& path) const {
  if (kind == Kind::Midi && midi_) midi_(path);
  if (kind == Kind::Audio && audio_) audio_(path);
  if (kind == Kind::Video && video_) video_(path);
}
