// ID3v2 tags through TagLib. Any thread; each read opens the file on its own.
#include "platform/Id3Tags.h"

#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {

namespace {

std::string Utf8(const TagLib::String& s) { return s.to8Bit(true); }

bool IsWav(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".wav";
}

Id3TagData FromTag(TagLib::ID3v2::Tag* tag) {
  Id3TagData data;
  if (!tag || !tag->header() || tag->header()->tagSize() == 0) return data;
  // A version after 2.4 may lay its frames out otherwise: such a tag is passed over whole,
  // as the format asks, rather than read as if it were 2.4.
  const unsigned version = tag->header()->majorVersion();
  if (version < 2 || version > 4) return data;
  data.hasTag = true;
  data.majorVersion = int(tag->header()->majorVersion());
  data.title = Utf8(tag->title());
  data.artist = Utf8(tag->artist());
  for (TagLib::ID3v2::Frame* frame : tag->frameList("SYLT")) {
    auto* sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame*>(frame);
    if (!sylt) continue;
    SyncedLyricsFrame out;
    out.timestampFormat = int(sylt->timestampFormat());
    out.contentType = int(sylt->type());
    out.language = std::string(sylt->language().data(), sylt->language().size());
    out.description = Utf8(sylt->description());
    for (const auto& entry : sylt->synchedText()) out.entries.push_back({uint32_t(entry.time), Utf8(entry.text)});
    data.syncedLyrics.push_back(std::move(out));
  }
  return data;
}

}  // namespace

Id3TagData TagLibId3Tags::Read(const std::string& path) const {
  // Properties are not read: only the tag is wanted, and scanning the audio costs time.
  if (IsWav(path)) {
    TagLib::RIFF::WAV::File file(path.c_str(), false);
    if (!file.isValid()) return {};
    return FromTag(file.ID3v2Tag());
  }
  TagLib::MPEG::File file(path.c_str(), false);
  if (!file.isOpen()) return {};
  return FromTag(file.ID3v2Tag());
}

}  // namespace platform
