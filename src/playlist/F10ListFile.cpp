// The play queue's .f10list files: writing the entries and reading them back. Any thread.
#include "playlist/F10ListFile.h"

#include <charconv>
#include <optional>

#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"

namespace f10list {
namespace {

// Converts play queue entries to text records and back. Encode writes one line per entry; Decode
// cuts the bytes into lines, and ParseRecord splits each into fields and checks them before it
// fills a cell. One bad record rejects the whole text, so a caller gets either the complete queue
// or its old one. Write and Read add the file access around these two.
constexpr size_t kFields = 6;

// The first three characters of a type code, filled with spaces: the field is three wide.
std::string ThreeCharacters(std::string_view utf8) {
  std::string out;
  int characters = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so only the other bytes count as the start
    // of a character.
    const bool lead = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    // The fourth character raises the count to 4 before the break, so the filling loop below adds
    // nothing. A two-character code leaves it at 2 and gets one space.
    if (lead && ++characters > 3) break;
    out += utf8[i];
  }
  for (; characters < 3; ++characters) out += ' ';
  return out;
}

void AppendQuoted(std::string& line, std::string_view utf8) {
  line += '"';
  line += cp1252::EncodeFileText(utf8);
  line += '"';
}

// One line's fields. A quoted field ends at a double quote followed by a comma or by the line's
// end, so a quote inside a second line or a path (which the format does not escape) reads back.
std::optional<std::vector<std::string_view>> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (true) {
    while (at < line.size() && line[at] == ' ') ++at;
    size_t end = 0;
    if (at < line.size() && line[at] == '"') {
      size_t close = at + 1;
      // For "a "b" c",1 the quotes around b are followed by a letter and by a space with a letter
      // after it, so both stay in the text; the quote after c is followed by the comma and closes
      // the field.
      while (true) {
        close = line.find('"', close);
        if (close == std::string_view::npos) return std::nullopt;
        size_t after = close + 1;
        while (after < line.size() && line[after] == ' ') ++after;
        if (after == line.size() || line[after] == ',') break;
        // Without this step the search would find the same quote again and never end.
        ++close;
      }
      fields.push_back(line.substr(at + 1, close - at - 1));
      end = close + 1;
      while (end < line.size() && line[end] == ' ') ++end;
    } else {
      end = std::min(line.find(',', at), line.size());
      std::string_view field = line.substr(at, end - at);
      while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
      fields.push_back(field);
    }
    // After a comma that ends the line, `at` equals the size and the next round adds an empty
    // field, so "a," counts as two fields.
    if (end >= line.size()) return fields;
    at = end + 1;  // past the comma
  }
}

std::optional<int16_t> KaraokeFlag(std::string_view field) {
  // Encode writes any nonzero flag as #TRUE#, so a flag of 1 comes back as -1.
  if (field == "#TRUE#") return int16_t(-1);
  if (field == "#FALSE#") return int16_t(0);
  return std::nullopt;
}

std::optional<SongCell> ParseRecord(std::string_view line) {
  const auto fields = SplitFields(line);
  // The fields are views into `line`; the cell gets its own strings from the decoding below.
  if (!fields || fields->size() != kFields) return std::nullopt;
  const std::string_view idText = (*fields)[0];
  SongCell cell;
  const auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), cell.id);
  // The number must fill the whole field and fit 32 bits, so "12x" or an empty ID rejects the
  // record.
  if (idText.empty() || ec != std::errc() || end != idText.data() + idText.size()) return std::nullopt;
  const auto karaoke = KaraokeFlag((*fields)[2]);
  if (!karaoke) return std::nullopt;
  cell.karaoke = *karaoke;
  cell.line2 = cp1252::DecodeFileText((*fields)[1]);
  cell.title = cp1252::DecodeFileText((*fields)[3]);
  cell.path = cp1252::DecodeFileText((*fields)[4]);
  // Decoding comes first because ThreeCharacters counts UTF-8 characters, not Windows-1252 bytes.
  cell.type = ThreeCharacters(cp1252::DecodeFileText((*fields)[5]));
  return cell;
}

}  // namespace

std::string Encode(std::span<const SongCell> entries) {
  std::string out;
  for (const SongCell& cell : entries) {
    std::string title = cell.title;
    std::erase(title, '"');
    out += std::to_string(cell.id);
    out += ',';
    AppendQuoted(out, cell.line2);
    out += cell.karaoke != 0 ? ",#TRUE#," : ",#FALSE#,";
    AppendQuoted(out, title);
    out += ',';
    AppendQuoted(out, cell.path);
    out += ',';
    AppendQuoted(out, ThreeCharacters(cell.type));
    out += "\r\n";
  }
  return out;
}

bool Decode(std::string_view bytes, std::vector<SongCell>& out, size_t limit) {
  std::vector<SongCell> read;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // Empty lines are skipped before this check, so they do not count toward the limit. A text
    // with exactly `limit` records passes; one more fails it.
    if (read.size() == limit) return false;
    auto cell = ParseRecord(line);
    if (!cell) return false;
    read.push_back(std::move(*cell));
  }
  out = std::move(read);
  return true;
}

bool Write(const std::string& path, std::span<const SongCell> entries, std::string* error) {
  return platform::WriteFileAtomic(path, Encode(entries), error);
}

// An empty file decodes as a valid queue without entries: the result is true and `out` is emptied.
bool Read(const std::string& path, std::vector<SongCell>& out, size_t limit) {
  std::string bytes;
  return platform::ReadWholeFile(path, bytes) && Decode(bytes, out, limit);
}

}  // namespace f10list
