// The catalogue's previews: the items of a song's FORMAT field, the one a preview takes, and
// whether a body is the file its item says. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One item of FORMAT: its preview code, file format (MP3, AVI, WMV), kind (KAR, INS, COV), and
// two parts carried along.
struct CatalogueFormatItem {
  std::string code, format, kind, extra1, extra2;
};

// The items of a FORMAT field ("§" between items, "," between parts), in order. An item of
// fewer than three parts is skipped.
std::vector<CatalogueFormatItem> ParseCatalogueFormats(std::string_view format);

struct PreviewChoice {
  const CatalogueFormatItem* item = nullptr;  // null: no usable item
  bool video = false;
  // A video was asked for and the song has none (the user is told before the MP3 plays).
  bool videoMissing = false;
};

// The item a preview takes: with `video`, a karaoke video (AVI or WMV) first; then a karaoke,
// instrumental or cover MP3, in that order; the first such item in FORMAT's order at each
// stage. Formats and kinds compare without case. An item whose code is empty, "." or ".." is
// unusable (the code is one segment of the preview address).
PreviewChoice ChoosePreview(const std::vector<CatalogueFormatItem>& items, bool video);

// True when `body` starts as a file of `format` does: MP3 an ID3 tag or an MPEG frame sync,
// AVI "RIFF" .. "AVI ", WMV the ASF header.
bool BodyIsFormat(std::string_view body, std::string_view format);
