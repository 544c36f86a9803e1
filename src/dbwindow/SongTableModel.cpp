// The song grid model of the database window: the IDs in grid order, the rows read by ID in
// blocks. User-interface thread.
#include "dbwindow/SongTableModel.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/Cp1252.h"

namespace {

// The marker column 0 has no field, so grid column c holds field c - 1 in the query's result and
// in a block's texts.
constexpr int kFields = SongTableModel::kColumns - 1;
// A screen of the grid lies in one or two blocks; eight keep a few screens each way for
// scrolling back while staying a few megabytes at most.
constexpr size_t kBlockRows = 256;
constexpr size_t kMaxBlocks = 8;
constexpr int kFirstSelectedColumn = 1;
constexpr int kLastSelectedColumn = 15;  // Ordine and Key are never painted

// Indexed by grid column, so the order must follow the SELECT list of kBlockQuery, shifted by one
// for the marker column.
constexpr const char* kHeaders[SongTableModel::kColumns] = {
    "",      "ID",    "Songlist", "Title",     "Artist", "Author", "File",     "Type",   "Karaoke",
    "Tempo", "ChOff", "TempoP",   "Transpose", "Volume", "Media",  "TextFile", "Ordine", "Key"};

// The block's IDs travel as one bound JSON array, whatever their number.
constexpr const char* kBlockQuery =
    "SELECT ID, Songlist, Title, Interpreter, Author, File, Type, Karaoke, Tempo, ChOff, TempoP, Transpose, "
    "Volume, Media, TextFile, Ordine, Extra1 FROM Songs WHERE ID IN (SELECT value FROM json_each(?))";

// Bytes are what older databases left in text columns (an unset key is four 0xFF bytes):
// they are shown as the code page they were written in unless they read as UTF-8.
QString CellText(const platform::DbValue& value) {
  if (const auto* bytes = std::get_if<platform::DbBytes>(&value))
    return QString::fromStdString(cp1252::DecodeFileText(bytes->bytes));
  return QString::fromStdString(platform::DbText(value));
}

}  // namespace

SongTableModel::SongTableModel(DatabaseSource source, QObject* parent)
    : QAbstractTableModel(parent), source_(std::move(source)) {}

// The IDs are gathered in a local vector and the members change only after the last row was read,
// which is how a failed query leaves the shown rows alone.
bool SongTableModel::Load(const std::string& idQuery, const std::vector<platform::DbValue>& values) {
  platform::SqlDatabase* db = source_ ? source_() : nullptr;
  if (!db) {
    error_ = "No database is open.";
    return false;
  }
  std::vector<int64_t> ids;
  {
    // The inner scope ends the statement before the model reset, during which attached views may
    // call back into the model.
    std::unique_ptr<platform::SqlStatement> rows = db->Prepare(idQuery, values);
    if (!rows) {
      error_ = db->LastError();
      return false;
    }
    while (rows->Step()) ids.push_back(platform::DbInt(rows->Column(0)));
    // Step() also returns false on an error, so the end of the loop alone doesn't prove that the
    // list is complete.
    if (rows->Failed()) {
      error_ = db->LastError();
      return false;
    }
  }
  ids.shrink_to_fit();
  beginResetModel();
  ids_ = std::move(ids);
  // Blocks and cell colours are keyed by row position, not by song ID; kept over a reset they
  // would show up on other songs.
  blocks_.clear();
  backColours_.clear();
  endResetModel();
  error_.clear();
  return true;
}

void SongTableModel::Clear() {
  beginResetModel();
  ids_ = {};
  blocks_.clear();
  backColours_.clear();
  endResetModel();
}

int64_t SongTableModel::IdAt(int row) const {
  return row >= 0 && static_cast<size_t>(row) < ids_.size() ? ids_[static_cast<size_t>(row)] : 0;
}

bool SongTableModel::InRange(int row, int column) const {
  return row >= 0 && row < rowCount() && column >= 0 && column < kColumns;
}

// Row 600, column 3 lies in block 2 (rows 512 to 767) as its row 88, so its text is at 88 * 17 + 2
// = 1498.
QString SongTableModel::Text(int row, int column) const {
  if (column == 0 || !InRange(row, column)) return {};
  const int blockIndex = row / static_cast<int>(kBlockRows);
  const Block* block = CachedBlock(blockIndex);
  if (!block) {
    std::optional<Block> read = ReadBlock(blockIndex);
    if (!read) return {};
    // Stamped before it is stored, so the new block counts as the most recently used and isn't the
    // next to be replaced.
    read->lastUse = ++useCount_;
    if (blocks_.size() < kMaxBlocks) {
      blocks_.push_back(std::move(*read));
      block = &blocks_.back();
    } else {
      // With the cache full, the block unused for longest is overwritten in place.
      auto oldest = std::min_element(blocks_.begin(), blocks_.end(),
                                     [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
      *oldest = std::move(*read);
      block = &*oldest;
    }
  }
  return block->texts[(static_cast<size_t>(row) % kBlockRows) * kFields + static_cast<size_t>(column - 1)];
}

const SongTableModel::Block* SongTableModel::CachedBlock(int blockIndex) const {
  for (Block& block : blocks_) {
    if (block.index != blockIndex) continue;
    // A hit renews the stamp, which keeps the blocks being painted from being replaced.
    block.lastUse = ++useCount_;
    return &block;
  }
  return nullptr;
}

std::optional<SongTableModel::Block> SongTableModel::ReadBlock(int blockIndex) const {
  platform::SqlDatabase* db = source_ ? source_() : nullptr;
  if (!db) return std::nullopt;
  // The last block may be short: with 600 rows, block 2 starts at 512 and has 88. The block must
  // start inside ids_, or the unsigned subtraction wraps; Text() checks the row first.
  const size_t first = static_cast<size_t>(blockIndex) * kBlockRows;
  const size_t count = std::min(kBlockRows, ids_.size() - first);
  // Where each ID stands in the block, sorted by ID: the rows come back in the table's order,
  // and a query may give one ID more than one row.
  std::vector<std::pair<int64_t, size_t>> places;
  places.reserve(count);
  for (size_t i = 0; i < count; ++i) places.emplace_back(ids_[first + i], i);
  const std::string idList = platform::JsonIdArray(ids_.data() + first, count);
  std::sort(places.begin(), places.end());

  std::unique_ptr<platform::SqlStatement> rows = db->Prepare(kBlockQuery, {idList});
  if (!rows) return std::nullopt;
  // The texts start out empty, so an ID without a row in Songs leaves its cells blank.
  Block block{blockIndex, 0, std::vector<QString>(count * kFields)};
  while (rows->Step()) {
    const int64_t id = platform::DbInt(rows->Column(0));
    // IDs 7, 3, 7 sort to (7 at 0) and (7 at 2) after (3 at 1), so the single row read for 7 fills
    // places 0 and 2. The comparison looks at the ID only; the 0 in the probe has no effect.
    const auto [from, to] = std::equal_range(places.begin(), places.end(), std::pair<int64_t, size_t>{id, 0},
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int field = 0; field < kFields; ++field) {
      const QString text = CellText(rows->Column(field));
      for (auto place = from; place != to; ++place) block.texts[place->second * kFields + static_cast<size_t>(field)] = text;
    }
  }
  // A block read only in part is dropped rather than cached with blank rows.
  if (rows->Failed()) return std::nullopt;
  return block;
}

// The IDs and their order stay: a song deleted since Load() keeps a row, blank once read again,
// until the next Load().
void SongTableModel::Forget() {
  blocks_.clear();
  if (rowCount() > 0) emit dataChanged(index(0, 1), index(rowCount() - 1, kColumns - 1), {Qt::DisplayRole});
}

void SongTableModel::SetCellBackColour(int row, int column, const QColor& colour) {
  if (!InRange(row, column)) return;
  backColours_[CellKey(row, column)] = colour;
  emit dataChanged(index(row, column), index(row, column), {Qt::BackgroundRole});
}

// Views are notified only if the cell had a colour of its own.
void SongTableModel::ResetCellBackColour(int row, int column) {
  if (!InRange(row, column) || backColours_.erase(CellKey(row, column)) == 0) return;
  emit dataChanged(index(row, column), index(row, column), {Qt::BackgroundRole});
}

// Emits nothing itself; RowsSelectedChanged() makes the views ask again. The test runs for each
// background request in the selectable columns, so it should be quick.
void SongTableModel::SetSelectedTest(std::function<bool(int64_t id)> selected, const QColor& colour) {
  selected_ = std::move(selected);
  selectedColour_ = colour;
}

void SongTableModel::RowsSelectedChanged() {
  if (!ids_.empty())
    emit dataChanged(index(0, kFirstSelectedColumn), index(int(ids_.size()) - 1, kLastSelectedColumn), {Qt::BackgroundRole});
}

// Keys are unique only for columns below kColumns: row 0, column 18 would share key 18 with row 1,
// column 0. The setters therefore check the range before storing.
std::optional<QColor> SongTableModel::CellBackColour(int row, int column) const {
  const auto it = backColours_.find(CellKey(row, column));
  if (it == backColours_.end()) return std::nullopt;
  return it->second;
}

int SongTableModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent gets 0.
  if (parent.isValid()) return 0;
  return static_cast<int>(std::min<size_t>(ids_.size(), INT_MAX));
}

int SongTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant SongTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return Text(index.row(), index.column());
  if (role == Qt::BackgroundRole) {
    // A cell's own colour wins over the selection colour, so markers stay visible on selected
    // rows.
    if (std::optional<QColor> colour = CellBackColour(index.row(), index.column())) return *colour;
    if (selected_ && index.column() >= kFirstSelectedColumn && index.column() <= kLastSelectedColumn &&
        selected_(IdAt(index.row())))
      return selectedColour_;
  }
  return {};
}

QVariant SongTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return QString::fromLatin1(kHeaders[section]);
}
