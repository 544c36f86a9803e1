// The media explorer's list and its finders. User-interface thread.
#include "editors/mediaexplorer/MediaRows.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

// Holds the found files as rows of a two-column table model, with each name and path kept both as
// raw bytes and as display text, and searches the names for the find box and the type-ahead keys.
// During a listing the last row is an empty one and files go in above it; RemoveLast and Sort then
// finish the list. Changes are announced to the view through the model's begin and end calls.
QString Shown(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

QString WithoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace

MediaRows::MediaRows(QObject* parent) : QAbstractTableModel(parent) { rows_.emplace_back(); }

// The table is flat, so a valid parent has no children.
int MediaRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int MediaRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant MediaRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  if (role == Qt::DisplayRole) return index.column() == 0 ? rows_[size_t(index.row())].shownName : rows_[size_t(index.row())].shownPath;
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QVariant MediaRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) return {};
  return headers_[section];
}

void MediaRows::SetHeaders(const QString& name, const QString& path) {
  headers_[0] = name;
  headers_[1] = path;
  emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void MediaRows::Reset() {
  beginResetModel();
  rows_.assign(1, Row{});
  endResetModel();
}

void MediaRows::InsertBeforeLast(const std::vector<std::pair<std::string, std::string>>& rows) {
  if (rows.empty()) return;
  // The place of the empty last row. Three files added to a fresh list take rows 0 to 2, and the
  // empty row moves to 3.
  const int at = std::max(0, int(rows_.size()) - 1);
  beginInsertRows({}, at, at + int(rows.size()) - 1);
  std::vector<Row> added;
  added.reserve(rows.size());
  for (const auto& [name, path] : rows) added.push_back(Row{name, path, Shown(name), Shown(path)});
  rows_.insert(rows_.begin() + at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  endInsertRows();
}

void MediaRows::RemoveLast() {
  if (rows_.empty()) return;
  const int last = int(rows_.size()) - 1;
  beginRemoveRows({}, last, last);
  rows_.pop_back();
  endRemoveRows();
}

// Resets the whole model, which clears the view's current row, so the caller has to select one
// again.
void MediaRows::Sort() {
  // Each text folded once, not at every comparison.
  struct Key {
    QString name, path;
    size_t row;
  };
  std::vector<Key> keys;
  keys.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) keys.push_back({rows_[i].shownName.toCaseFolded(), rows_[i].shownPath.toCaseFolded(), i});
  std::stable_sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
    // Names that differ only in case fall back to their bytes, so "Song.mid" comes before
    // "song.mid"; equal names are ordered by path.
    if (const int byName = a.name.compare(b.name)) return byName < 0;
    const std::string& nameA = rows_[a.row].name;
    const std::string& nameB = rows_[b.row].name;
    if (nameA != nameB) return nameA < nameB;
    return a.path.compare(b.path) < 0;
  });
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  for (const Key& key : keys) sorted.push_back(std::move(rows_[key.row]));
  beginResetModel();
  rows_ = std::move(sorted);
  endResetModel();
}

// Looks from the row after start, wraps round and tries start itself last: with 5 names and start
// 3 the order is 4, 0, 1, 2, 3.
std::optional<int> FindMediaRow(const std::vector<QString>& names, const QString& text, int start, bool wholeText) {
  const int count = int(names.size());
  if (count == 0) return std::nullopt;
  const QString wanted = WithoutSpaces(text);
  const auto matches = [&](int row) {
    const QString name = WithoutSpaces(names[size_t(row)]);
    // An empty text is contained in any name, so it simply finds the next row.
    if (wholeText) return name.contains(wanted, Qt::CaseInsensitive);
    return !wanted.isEmpty() && name.startsWith(wanted.left(1), Qt::CaseSensitive);
  };
  start = std::clamp(start, 0, count - 1);
  for (int step = 1; step <= count; ++step) {
    const int row = (start + step) % count;
    if (matches(row)) return row;
  }
  return std::nullopt;
}
