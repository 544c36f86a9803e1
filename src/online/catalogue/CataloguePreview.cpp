// Choosing and checking a catalogue preview. Any thread.
#include "online/catalogue/CataloguePreview.h"

#include <QString>

namespace {

bool Same(std::string_view a, const char* b) {
  return QString::fromUtf8(a.data(), qsizetype(a.size())).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Empty parts are kept, so positions hold: "a,,b" gives three parts, and empty text gives one. The
// separator must not be empty, or `from` would never move on.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t at = text.find(separator, from);
    parts.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + separator.size();
  }
}

bool Usable(const CatalogueFormatItem& item) { return !item.code.empty() && item.code != "." && item.code != ".."; }

}  // namespace

std::vector<CatalogueFormatItem> ParseCatalogueFormats(std::string_view format) {
  std::vector<CatalogueFormatItem> items;
  if (format.empty()) return items;
  // The separator is the two UTF-8 bytes of "§", so `format` must be UTF-8.
  for (const std::string& text : Split(format, "\xC2\xA7")) {
    std::vector<std::string> parts = Split(text, ",");
    if (parts.size() < 3) continue;
    // Absent fourth and fifth parts become empty and further ones are dropped: "12,MP3,KAR" gives
    // code "12", format "MP3", kind "KAR" and two empty extras.
    parts.resize(5);
    items.push_back({parts[0], parts[1], parts[2], parts[3], parts[4]});
  }
  return items;
}

// The chosen item is a pointer into `items`, so the list must outlive the choice and stay
// unchanged while it is used.
PreviewChoice ChoosePreview(const std::vector<CatalogueFormatItem>& items, bool video) {
  const auto find = [&](const char* kind, std::initializer_list<const char*> formats) -> const CatalogueFormatItem* {
    // Items are the outer loop, so the order of `formats` gives no preference: a WMV listed before
    // an AVI is taken.
    for (const CatalogueFormatItem& item : items) {
      if (!Usable(item) || !Same(item.kind, kind)) continue;
      for (const char* f : formats)
        if (Same(item.format, f)) return &item;
    }
    return nullptr;
  };
  PreviewChoice choice;
  if (video) {
    if ((choice.item = find("KAR", {"AVI", "WMV"}))) {
      choice.video = true;
      return choice;
    }
    // Set before the MP3 search, so the caller learns of the missing video even when an MP3 is
    // found.
    choice.videoMissing = true;
  }
  // Each kind searches the whole list, so a KAR MP3 at the end still comes before an INS one at
  // the start.
  for (const char* kind : {"KAR", "INS", "COV"})
    if ((choice.item = find(kind, {"MP3"}))) return choice;
  return choice;
}

bool BodyIsFormat(std::string_view body, std::string_view format) {
  const auto starts = [&](std::string_view head, size_t at = 0) { return body.substr(at, head.size()) == head; };
  // The frame sync is eleven set bits, the whole first byte and the top three of the second: FF FB
  // passes, FF 1F does not. The size is tested before either byte is read.
  if (Same(format, "MP3"))
    return starts("ID3") ||
           (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0xFF && (static_cast<unsigned char>(body[1]) & 0xE0) == 0xE0);
  if (Same(format, "AVI")) return starts("RIFF") && starts("AVI ", 8);
  // The length is given because the bytes include zeros, where a view made from the pointer alone
  // would end.
  if (Same(format, "WMV"))
    return starts(std::string_view("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16));
  // A format other than these three is never confirmed, whatever the body holds.
  return false;
}
