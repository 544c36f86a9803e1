// Reading catalogue.csv. Any thread.
#include <QString>
#include <charconv>

#include "online/catalogue/CatalogueSong.h"

std::string Utf8ToText(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

namespace {

bool ReadInt32(std::string_view field, int32_t& into) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  // A field of blanks alone is no number, not 0.
  if (field.empty()) return false;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), into);
  // Both tests are needed: "12a" parses as 12 but stops before the end, and "3000000000" is out of
  // range. "-5" is taken; "+5" is not, as from_chars accepts no plus sign.
  return ec == std::errc() && end == field.data() + field.size();
}

bool ReadLine(std::string_view line, CatalogueSong& song) {
  if (line.find('\r') != std::string_view::npos) return false;  // no field holds a line end
  std::string_view fields[9];
  size_t count = 0;
  for (size_t from = 0;;) {
    const size_t bar = line.find('|', from);
    // Tested before the store, so a tenth field never lands past the array. A "|" after the ninth
    // field counts as opening a tenth, empty one, and the line is refused.
    if (count == 9) return false;
    fields[count++] = line.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  if (count != 9) return false;
  // The fields at 0, 2, 4 and 6 are numbers. A refusal may leave `song` partly filled, so the
  // caller must drop it.
  if (!ReadInt32(fields[0], song.idArtist) || !ReadInt32(fields[2], song.rankArtist) ||
      !ReadInt32(fields[4], song.idSong) || !ReadInt32(fields[6], song.rankSong))
    return false;
  song.nameArtist = fields[1];
  song.urlArtist = fields[3];
  song.titleSong = fields[5];
  song.urlSong = fields[7];
  song.FORMAT = fields[8];
  return true;
}

}  // namespace

CatalogueRows ParseCatalogue(std::string_view text) {
  CatalogueRows rows;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // One CR belongs to the line end; a second one stays and makes ReadLine refuse the line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Made anew for each line, so nothing of a refused line carries over.
    CatalogueSong song;
    if (ReadLine(line, song)) rows.push_back(std::move(song));
  }
  return rows;
}

std::string FirstCharacters(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t n = 0; at < text.size() && n < count; ++n) {
    // One step takes a character's first byte and then its continuation bytes (10xxxxxx). For
    // "aéb" and a count of 2, `at` goes to 1 and then to 3, giving "aé". Shorter text comes back
    // whole.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return std::string(text.substr(0, at));
}
