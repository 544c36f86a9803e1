// The song grid's query, cells, texts, colours and shape. Any thread.
#include "playlist/SongGridFill.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <array>
#include <cctype>
#include <cstring>

#include "app/Settings.h"

namespace songgrid {

namespace {

constexpr int kLastOrderCode = 11;

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The options' order column: one of four names, anything else is ID.
std::string_view OptionsOrder(std::string_view listOrder) {
  for (std::string_view column : {"ID", "Title", "Interpreter", "Author"})
    if (SameText(listOrder, column)) return column;
  return "ID";
}

// The first `n` characters (not bytes) of UTF-8 text.
QString Cut(const QString& text, int n) { return text.left(n); }

std::string SecondLine(const SongRowText& row, const CellTextOptions& o) {
  if (!o.secondLine) return {};
  if (o.position <= 3) return row.interpreter;
  if (o.position <= 7) return row.author;
  switch (o.orderCode) {
    case 1: return std::to_string(row.id);
    case 4: return row.author;
    case 5: case 6: case 7: case 8: return row.type;
    default: return row.interpreter;
  }
}

std::string TextOf(platform::DbValue& v) {
  if (auto* text = std::get_if<std::string>(&v)) return std::move(*text);
  return platform::DbText(v);
}

}  // namespace

std::vector<std::string_view> SortColumns(int orderCode, std::string_view listOrder) {
  switch (orderCode) {
    case 1: return {"ID"};
    case 2: return {"Title"};
    case 3: return {"Interpreter"};
    case 4: return {"Author"};
    case 5: return {"Type", "ID"};
    case 6: return {"Type", "Title"};
    case 7: return {"Type", "Interpreter"};
    case 8: return {"Type", "Author"};
    case 9: return {"Interpreter", "Title"};
    case 10: return {"Author", "Title"};
    case kLastOrderCode: return {"Ordine"};
    default: return {OptionsOrder(listOrder)};
  }
}

std::optional<SongListQuery> BuildSongListQuery(int list, int orderCode, std::string_view listOrder,
                                                const SongListFilters& filters, bool audioOnly) {
  const bool songList = IsSongList(list);
  if (!songList && list != kWholeDatabase) return std::nullopt;
  SongListQuery q;
  std::vector<std::string> conditions;
  if (songList) {
    conditions.push_back("Songlist = ?");
    q.values.emplace_back(int64_t(list));
  }
  const std::pair<const char*, const std::string*> texts[] = {
      {"Interpreter", &filters.interpreter}, {"Author", &filters.author}, {"Title", &filters.title}};
  for (const auto& [column, text] : texts) {
    if (text->empty()) continue;
    // Ours rather than LIKE, which folds the case of A to Z only; the text stays a value.
    conditions.push_back("contains_nocase(" + std::string(column) + ", ?)");
    q.values.emplace_back(*text);
  }
  if (filters.id) {
    conditions.push_back("ID = ?");
    q.values.emplace_back(*filters.id);
  }
  if (audioOnly) conditions.push_back("UPPER(Type) IN ('MP3', 'CDG', 'WAV')");
  q.sql = "SELECT Title, File, Type, ID, Karaoke, Interpreter, Author, Ordine FROM Songs";
  for (size_t i = 0; i < conditions.size(); ++i) q.sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
  // The rows are sorted here rather than by the engine, whose case-blind sort of a whole
  // table takes ten times as long. List 43 always takes the options' order.
  q.sql += " ORDER BY ID";
  q.order = SortColumns(list == kWholeDatabase ? 0 : orderCode, listOrder);
  return q;
}

CellTextOptions CellTextOptions::From(const Settings& s, uint8_t orderCode) {
  return {s.SonglistInterpr, s.SongListInterprPos, s.MaxCellChars, orderCode};
}

void PointCdgAtMp3(SongCell& cell) {
  // A CD+G song plays the MP3 of the same name beside its graphics.
  if (Upper(cell.type) == "CDG" && cell.path.size() >= 3) cell.path.replace(cell.path.size() - 3, 3, "mp3");
}

SongCell CellFromRow(const SongRowText& row, const CellTextOptions& options) {
  SongCell cell;
  cell.title = row.title.empty() ? std::string("*") : row.title;
  cell.type = row.type.substr(0, 3);
  cell.type.resize(3, ' ');
  cell.path = row.file;
  PointCdgAtMp3(cell);
  cell.id = static_cast<int32_t>(row.id);
  cell.karaoke = row.karaoke == "Y" ? -1 : 0;
  cell.line2 = SecondLine(row, options);
  return cell;
}

std::string CellText(const SongCell& cell, const CellTextOptions& o) {
  if (cell.title.empty()) return {};
  const int n = o.maxChars;
  const QString title = QString::fromStdString(cell.title);
  if (!o.secondLine) return Cut(title, n).toStdString();
  const QString t = title.toUpper();
  const QString s = QString::fromStdString(cell.line2).toLower();
  const QString br = QStringLiteral("\r\n ");
  QString text;
  switch (o.position % 4) {
    case 0: text = Cut(t + " (" + s + ")", n); break;
    case 1: text = Cut("(" + s + ")" + t, n); break;
    case 2: text = Cut(t, n) + br + Cut(s, n); break;
    default: text = Cut(s, n) + br + Cut(t, n); break;
  }
  return text.toStdString();
}

std::optional<int32_t> TypeColour(std::string_view type, const Settings& s) {
  const std::string code = Upper(type);
  const std::pair<std::array<const char*, 5>, int32_t> table[] = {
      {{"MID", "KAR"}, s.Midicol},
      {{"MP3", "WAV"}, s.Audiocol},
      {{"CDG"}, s.Cdgcol},
      {{"MPG", "AVI", "FLV", "MP4", "WMV"}, s.Videocol},
      {{"TXT", "RTF"}, s.Textcol},
      {{"JPG", "BMP", "GIF"}, s.IMGsongcol},
      {{"MGV"}, s.MGVsongcol},
      {{"AGV"}, s.AGVsongcol},
  };
  for (const auto& [codes, colour] : table)
    for (const char* c : codes)
      if (c && code == c) return colour;
  return std::nullopt;
}

GridShape ShapeFor(size_t songs, uint8_t posSlist, int32_t rowsPerColumn) {
  if (posSlist != 1) return {int32_t(songs) + 1, 1};
  const int32_t rows = std::max(rowsPerColumn, 1);
  return {rows, std::max<int32_t>(1, int32_t((songs + size_t(rows) - 1) / size_t(rows)))};
}

namespace {

// A row's sort key as bytes that compare as the engine compares its values: a null first,
// text without regard to ASCII case, numbers by value; the ID last.
void AppendKey(std::string& key, const platform::DbValue& v, bool number) {
  if (platform::DbIsNull(v)) {
    key += '\0';
    return;
  }
  key += '\1';
  if (number) {
    // The value's bits, turned so that their byte order is the numbers' order: a moved song's
    // ORDINE lies between two whole numbers.
    const uint64_t bits = std::bit_cast<uint64_t>(platform::DbReal(v));
    const uint64_t n = (bits >> 63) != 0 ? ~bits : bits ^ (uint64_t(1) << 63);
    for (int shift = 56; shift >= 0; shift -= 8) key += char((n >> shift) & 0xFF);
    return;
  }
  for (char c : platform::DbText(v)) key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  key += '\0';
}

int ColumnOf(std::string_view name) {
  constexpr std::string_view kColumns[] = {"Title", "File", "Type", "ID", "Karaoke", "Interpreter", "Author", "Ordine"};
  for (int i = 0; i < 8; ++i)
    if (kColumns[i] == name) return i;
  return 3;
}

}  // namespace

bool ReadSongs(platform::SqlDatabase& db, const SongListQuery& query, const CellTextOptions& options,
               size_t limit, std::vector<SongCell>& out, const std::function<void()>& progress) {
  constexpr size_t kRowsBetweenEvents = 512;
  auto statement = db.Prepare(query.sql, query.values);
  if (!statement) return false;
  std::vector<int> keyColumns;
  for (std::string_view column : query.order) keyColumns.push_back(ColumnOf(column));
  const bool byIdOnly = keyColumns.empty() || (keyColumns.size() == 1 && keyColumns[0] == 3);
  std::vector<SongCell> cells;
  std::vector<std::string> keys;
  SongRowText row;
  std::array<platform::DbValue, 8> values;
  while (statement->Step()) {
    for (int i = 0; i < 8; ++i) values[size_t(i)] = statement->Column(i);
    if (!byIdOnly) {
      std::string& key = keys.emplace_back();
      for (int column : keyColumns) AppendKey(key, values[size_t(column)], column == 3 || column == 7);
    }
    row.title = TextOf(values[0]);
    row.file = TextOf(values[1]);
    row.type = TextOf(values[2]);
    row.id = platform::DbInt(values[3]);
    row.karaoke = TextOf(values[4]);
    row.interpreter = TextOf(values[5]);
    row.author = TextOf(values[6]);
    cells.push_back(CellFromRow(row, options));
    if (byIdOnly && cells.size() >= limit) break;
    if (progress && cells.size() % kRowsBetweenEvents == 0) progress();
  }
  // A read that breaks off half way is no list: its songs would pass for the whole of it.
  if (statement->Failed()) return false;
  // The keys' first bytes sit beside the row numbers, so most comparisons never leave the
  // array being sorted.
  struct Entry {
    std::array<char, 24> head;
    uint32_t row;
  };
  std::vector<Entry> entries(cells.size());
  for (uint32_t i = 0; i < entries.size(); ++i) {
    entries[i].row = i;
    entries[i].head.fill('\0');
    if (!byIdOnly) keys[i].copy(entries[i].head.data(), entries[i].head.size());
  }
  // Rows come in ID order, so a stable sort leaves equal keys by ID.
  if (!byIdOnly)
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
      const int head = std::memcmp(a.head.data(), b.head.data(), a.head.size());
      return head != 0 ? head < 0 : keys[a.row] < keys[b.row];
    });
  std::vector<uint32_t> order(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].row;
  if (order.size() > limit) order.resize(limit);
  out.reserve(out.size() + order.size());
  for (uint32_t i : order) out.push_back(std::move(cells[i]));
  return true;
}

}  // namespace songgrid
