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

// The query's columns: Title, File, Type, ID, Karaoke, Interpreter, Author; Ordine sorts only.
constexpr int kColumns = 7;
constexpr int kTypeColumn = 2;
constexpr int kIdColumn = 3;
constexpr int kInterpreterColumn = 5;
constexpr int kAuthorColumn = 6;
constexpr int kOrdineColumn = 7;

// A row's texts as views, so that a fill copies each text once, into its cell.
struct RowView {
  std::array<std::string_view, kColumns> text;  // the ID's entry unused
  int64_t id = 0;
};

// The column the second line shows; none without a second line.
std::optional<int> SecondLineColumn(const CellTextOptions& o) {
  if (!o.secondLine) return std::nullopt;
  if (o.position <= 3) return kInterpreterColumn;
  if (o.position <= 7) return kAuthorColumn;
  switch (o.orderCode) {
    case 1: return kIdColumn;
    case 4: return kAuthorColumn;
    case 5: case 6: case 7: case 8: return kTypeColumn;
    default: return kInterpreterColumn;
  }
}

std::string SecondLine(const RowView& row, const CellTextOptions& o) {
  const auto column = SecondLineColumn(o);
  if (!column) return {};
  if (*column == kIdColumn) return std::to_string(row.id);
  return std::string(row.text[size_t(*column)]);
}

SongCell CellFromView(const RowView& row, const CellTextOptions& options) {
  SongCell cell;
  const std::string_view title = row.text[0];
  cell.title = title.empty() ? std::string_view("*") : title;
  cell.type = row.text[kTypeColumn].substr(0, 3);
  cell.type.resize(3, ' ');
  cell.path = row.text[1];
  PointCdgAtMp3(cell);
  cell.id = static_cast<int32_t>(row.id);
  cell.karaoke = row.text[4] == "Y" ? -1 : 0;
  cell.line2 = SecondLine(row, options);
  return cell;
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
  std::string where;
  for (size_t i = 0; i < conditions.size(); ++i) where += (i == 0 ? " WHERE " : " AND ") + conditions[i];
  q.sql = "SELECT Title, File, Type, ID, Karaoke, Interpreter, Author, Ordine FROM Songs" + where;
  // The list and the ID are found through indexes, so their count is all but free; a text
  // search or the type test would take a second pass over the rows.
  const bool searched = std::any_of(std::begin(texts), std::end(texts), [](const auto& t) { return !t.second->empty(); });
  if (!searched && !audioOnly) q.countSql = "SELECT COUNT(*) FROM Songs" + where;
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
  return CellFromView({{row.title, row.file, row.type, {}, row.karaoke, row.interpreter, row.author}, row.id}, options);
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

int ColumnOf(std::string_view name) {
  constexpr std::string_view kNames[] = {"Title", "File", "Type", "ID", "Karaoke", "Interpreter", "Author", "Ordine"};
  for (int i = 0; i < 8; ++i)
    if (kNames[i] == name) return i;
  return kIdColumn;
}

// The statement's current row, each text column asked of the engine once however many
// times the key and the cell read it.
class CurrentRow {
 public:
  explicit CurrentRow(const platform::SqlStatement& statement) : statement_(statement) {}
  void Next() { asked_ = 0; }
  // A text or byte column's bytes; nothing for a null or a number.
  std::optional<std::string_view> Bytes(int column) {
    if ((asked_ & (1u << column)) == 0) {
      bytes_[size_t(column)] = statement_.ColumnBytes(column);
      asked_ |= 1u << column;
    }
    return bytes_[size_t(column)];
  }
  platform::DbValue Value(int column) const { return statement_.Column(column); }
  // The text of a column as DbText gives it.
  void AppendText(std::string& to, int column) {
    if (auto bytes = Bytes(column)) to += *bytes;
    else to += platform::DbText(Value(column));
  }

 private:
  const platform::SqlStatement& statement_;
  std::array<std::optional<std::string_view>, 8> bytes_;
  uint32_t asked_ = 0;
};

// A row's sort key as bytes that compare as the engine compares its values: a null first,
// text without regard to ASCII case, numbers by value; the ID last.
void AppendKey(std::string& key, CurrentRow& row, int column) {
  const bool number = column == kIdColumn || column == kOrdineColumn;
  std::optional<std::string_view> bytes;
  platform::DbValue value;
  if (!number) bytes = row.Bytes(column);
  if (!bytes) {
    value = row.Value(column);
    if (platform::DbIsNull(value)) {
      key += '\0';
      return;
    }
  }
  key += '\1';
  if (number) {
    // The value's bits, turned so that their byte order is the numbers' order: a moved song's
    // ORDINE lies between two whole numbers.
    const uint64_t bits = std::bit_cast<uint64_t>(platform::DbReal(value));
    const uint64_t n = (bits >> 63) != 0 ? ~bits : bits ^ (uint64_t(1) << 63);
    for (int shift = 56; shift >= 0; shift -= 8) key += char((n >> shift) & 0xFF);
    return;
  }
  const size_t at = key.size();
  if (bytes) key += *bytes;
  else key += platform::DbText(value);
  for (size_t i = at; i < key.size(); ++i)
    if (key[i] >= 'A' && key[i] <= 'Z') key[i] = char(key[i] - 'A' + 'a');
  key += '\0';
}

// Where a row's texts lie in the fill's text buffer.
struct RowSpan {
  size_t start = 0;
  std::array<uint32_t, kColumns> ends{};  // each text's end from `start`
  int64_t id = 0;
};

// A row to be sorted: its key's first bytes as whole numbers, so that most comparisons never
// leave the array being sorted.
struct SortEntry {
  std::array<uint64_t, 3> head;
  uint32_t row;
};

}  // namespace

struct FillBuffers::Storage {
  std::string texts;  // the texts the cells show, of every row, one after the other
  std::vector<RowSpan> rows;
  std::string keys;  // the rows' sort keys, one after the other
  std::vector<size_t> keyEnds;
  std::vector<SortEntry> entries;
  std::vector<uint32_t> order;
};

FillBuffers::FillBuffers() : storage_(std::make_unique<Storage>()) {}
FillBuffers::~FillBuffers() = default;

namespace {

// The rows read, before they become cells: the texts the cells show, of every row, in one
// buffer, so a row costs no allocation until its cell is made, once, in its place in the list.
class ReadRows {
 public:
  ReadRows(const CellTextOptions& options, std::string& bytes, std::vector<RowSpan>& rows)
      : bytes_(bytes), rows_(rows) {
    bytes_.clear();
    rows_.clear();
    // Title, File, Type and Karaoke always; Interpreter or Author only for the second line.
    for (int column : {0, 1, kTypeColumn, 4}) wanted_[size_t(column)] = true;
    if (auto column = SecondLineColumn(options)) wanted_[size_t(*column)] = true;
    wanted_[kIdColumn] = false;
  }
  size_t Size() const { return rows_.size(); }
  void Add(CurrentRow& current) {
    RowSpan& row = rows_.emplace_back();
    row.start = bytes_.size();
    for (int i = 0; i < kColumns; ++i) {
      if (wanted_[size_t(i)]) current.AppendText(bytes_, i);
      row.ends[size_t(i)] = uint32_t(bytes_.size() - row.start);
    }
    row.id = platform::DbInt(current.Value(kIdColumn));
  }
  // Asks the memory for a row some steps before its cell is made, as the sorted rows are
  // taken in no order the caches can guess: first the row, then its texts.
  void Prefetch(uint32_t row) const { __builtin_prefetch(&rows_[row]); }
  void PrefetchTexts(uint32_t row) const { __builtin_prefetch(bytes_.data() + rows_[row].start); }
  RowView View(uint32_t index) const {
    const RowSpan& row = rows_[index];
    RowView view;
    uint32_t from = 0;
    for (size_t i = 0; i < size_t(kColumns); ++i) {
      view.text[i] = std::string_view(bytes_).substr(row.start + from, row.ends[i] - from);
      from = row.ends[i];
    }
    view.id = row.id;
    return view;
  }

 private:
  std::array<bool, kColumns> wanted_{};
  std::string& bytes_;
  std::vector<RowSpan>& rows_;
};

// Room for `rows` rows at the bytes a row took so far in `buffer`, `sampled` rows in, with an
// eighth to spare: the buffer then grows at most once more.
void ReserveAtRate(std::string& buffer, size_t sampled, size_t rows) {
  if (sampled == 0 || rows <= sampled) return;
  const size_t bytes = buffer.size() / sampled * rows;
  buffer.reserve(bytes + bytes / 8);
}

// The rows' order by their keys, equal keys by ID (the order they came in).
void SortRows(const std::string& keys, const std::vector<size_t>& keyEnds, std::vector<SortEntry>& entries,
              std::vector<uint32_t>& order) {
  entries.resize(keyEnds.size());
  size_t from = 0;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    std::array<unsigned char, 24> head{};
    const size_t size = keyEnds[i] - from;
    std::memcpy(head.data(), keys.data() + from, std::min(size, head.size()));
    for (size_t w = 0; w < 3; ++w) {
      uint64_t word = 0;
      for (size_t b = 0; b < 8; ++b) word = (word << 8) | head[w * 8 + b];
      entries[i].head[w] = word;
    }
    entries[i].row = i;
    from = keyEnds[i];
  }
  const auto key = [&](uint32_t row) {
    const size_t start = row == 0 ? 0 : keyEnds[row - 1];
    return std::string_view(keys).substr(start, keyEnds[row] - start);
  };
  std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    for (size_t w = 0; w < 3; ++w)
      if (a.head[w] != b.head[w]) return a.head[w] < b.head[w];
    const int order = key(a.row).compare(key(b.row));
    return order != 0 ? order < 0 : a.row < b.row;
  });
  order.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].row;
}

// The rows the query will give, where counting them is cheap.
std::optional<size_t> RowCount(platform::SqlDatabase& db, const SongListQuery& query) {
  if (query.countSql.empty()) return std::nullopt;
  const auto count = db.Scalar(query.countSql, query.values);
  if (!count || platform::DbIsNull(*count)) return std::nullopt;
  return size_t(std::max<int64_t>(platform::DbInt(*count), 0));
}

}  // namespace

bool ReadSongs(platform::SqlDatabase& db, const SongListQuery& query, const CellTextOptions& options,
               size_t limit, std::vector<SongCell>& out, FillBuffers& buffers, const std::function<void()>& progress) {
  if (buffers.inUse_) return ReadSongs(db, query, options, limit, out, progress);
  buffers.inUse_ = true;
  struct Release {
    bool& inUse;
    ~Release() { inUse = false; }
  } release{buffers.inUse_};
  FillBuffers::Storage& store = *buffers.storage_;

  constexpr size_t kRowsBetweenEvents = 512;
  // The rows whose texts and keys set the rate at which the buffers are reserved.
  constexpr size_t kSampledRows = 256;
  std::vector<int> keyColumns;
  for (std::string_view column : query.order) keyColumns.push_back(ColumnOf(column));
  const bool byIdOnly = keyColumns.empty() || (keyColumns.size() == 1 && keyColumns[0] == kIdColumn);
  std::optional<size_t> rows = RowCount(db, query);
  if (rows && byIdOnly) rows = std::min(*rows, limit);
  auto statement = db.Prepare(query.sql, query.values);
  if (!statement) return false;
  ReadRows read(options, store.texts, store.rows);
  CurrentRow row(*statement);
  std::string& keys = store.keys;
  std::vector<size_t>& keyEnds = store.keyEnds;
  keys.clear();
  keyEnds.clear();
  if (rows) {
    store.rows.reserve(*rows);
    if (!byIdOnly) keyEnds.reserve(*rows);
  }
  while (statement->Step()) {
    row.Next();
    if (!byIdOnly) {
      for (int column : keyColumns) AppendKey(keys, row, column);
      keyEnds.push_back(keys.size());
    }
    read.Add(row);
    if (rows && read.Size() == kSampledRows) {
      ReserveAtRate(store.texts, kSampledRows, *rows);
      ReserveAtRate(keys, kSampledRows, *rows);
    }
    if (byIdOnly && read.Size() >= limit) break;
    if (progress && read.Size() % kRowsBetweenEvents == 0) progress();
  }
  // A read that breaks off half way is no list: its songs would pass for the whole of it.
  if (statement->Failed()) return false;
  std::vector<uint32_t>& order = store.order;
  if (byIdOnly) {
    order.resize(read.Size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  } else {
    SortRows(keys, keyEnds, store.entries, order);
  }
  if (order.size() > limit) order.resize(limit);
  constexpr size_t kAhead = 8;
  out.reserve(out.size() + order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + 2 * kAhead < order.size()) read.Prefetch(order[k + 2 * kAhead]);
    if (k + kAhead < order.size()) read.PrefetchTexts(order[k + kAhead]);
    out.push_back(CellFromView(read.View(order[k]), options));
  }
  return true;
}

bool ReadSongs(platform::SqlDatabase& db, const SongListQuery& query, const CellTextOptions& options,
               size_t limit, std::vector<SongCell>& out, const std::function<void()>& progress) {
  FillBuffers once;
  return ReadSongs(db, query, options, limit, out, once, progress);
}

}  // namespace songgrid
