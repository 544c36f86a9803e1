// Tag texts through TagLib. Any thread: each read opens the file on its own, and the one
// shared piece, ID3v1's text decoder, is set once before the first read.
#include "platform/AudioTags.h"

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/Cp1252.h"

namespace platform {
namespace {

std::string Utf8(const TagLib::String& s) { return s.to8Bit(true); }

// ID3v1 and INFO fields are bytes in the Windows code page, not Latin-1 as TagLib reads them.
class AnsiStringHandler final : public TagLib::ID3v1::StringHandler {
 public:
  TagLib::String parse(const TagLib::ByteVector& data) const override {
    std::string bytes(data.data(), data.size());
    bytes.erase(std::find(bytes.begin(), bytes.end(), '\0'), bytes.end());
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    return TagLib::String(cp1252::ToUtf8(bytes), TagLib::String::UTF8);
  }
  TagLib::ByteVector render(const TagLib::String& s) const override {
    const std::string ansi = cp1252::FromUtf8(Utf8(s));
    return TagLib::ByteVector(ansi.data(), static_cast<unsigned int>(ansi.size()));
  }
};

void UseAnsiForId3v1() {
  static std::once_flag once;
  static AnsiStringHandler handler;
  std::call_once(once, [] { TagLib::ID3v1::Tag::setStringHandler(&handler); });
}

// INFO texts are read by us from the field's raw bytes for the same reason.
std::string InfoField(const TagLib::RIFF::Info::Tag* info, const char* id) {
  if (!info) return {};
  const TagLib::RIFF::Info::FieldListMap fields = info->fieldListMap();
  const auto it = fields.find(id);
  if (it == fields.end()) return {};
  const std::string latin1 = it->second.to8Bit(false);
  std::string bytes(latin1);
  bytes.erase(std::find(bytes.begin(), bytes.end(), '\0'), bytes.end());
  return cp1252::ToUtf8(bytes);
}

void FromId3v2(TagLib::ID3v2::Tag* tag, AudioTagText& out) {
  out.title = Utf8(tag->title());
  out.artist = Utf8(tag->artist());
  const TagLib::PropertyMap properties = tag->properties();
  const auto composer = properties.find("COMPOSER");
  if (composer != properties.end() && !composer->second.isEmpty()) out.composer = Utf8(composer->second.front());
}

// The first text that is not empty.
void Fill(std::string& field, const std::string& value) {
  if (field.empty()) field = value;
}

bool IsWav(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".wav";
}

}  // namespace

AudioTagText ReadAudioTagText(const std::string& path) {
  UseAnsiForId3v1();
  AudioTagText out;
  // Properties are not read: only the tags are wanted, and scanning the audio costs time.
  if (IsWav(path)) {
    TagLib::RIFF::WAV::File file(path.c_str(), false);
    if (!file.isValid()) return out;
    if (file.hasID3v2Tag()) FromId3v2(file.ID3v2Tag(), out);
    if (file.hasInfoTag()) {
      const TagLib::RIFF::Info::Tag* info = file.InfoTag();
      Fill(out.title, InfoField(info, "INAM"));
      Fill(out.artist, InfoField(info, "IART"));
      Fill(out.composer, InfoField(info, "IMUS"));
    }
    return out;
  }
  TagLib::MPEG::File file(path.c_str(), false);
  if (!file.isOpen()) return out;
  if (file.hasID3v2Tag()) FromId3v2(file.ID3v2Tag(), out);
  if (file.hasID3v1Tag()) {
    TagLib::ID3v1::Tag* tag = file.ID3v1Tag();
    Fill(out.title, Utf8(tag->title()));
    Fill(out.artist, Utf8(tag->artist()));
  }
  return out;
}

}  // namespace platform
