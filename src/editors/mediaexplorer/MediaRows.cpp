// The media explorer's list and its finders. User-interface thread.
#include "editors/mediaexplorer/MediaRows.h"

#include <QFile>

#include <algorithm>

namespace {

QString Shown(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

QString WithoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace

MediaRows::MediaRows(QObject* parent) : QAbstractTableModel(parent) { rows_.emplace_back(); }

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

void MediaRows::InsertBeforeLast(const std::string& name, const std::string& path) {
  const int at = std::max(0, int(rows_.size()) - 1);
  beginInsertRows({}, at, at);
  rows_.insert(rows_.begin() + at, Row{name, path, Shown(name), Shown(path)});
  endInsertRows();
}

void MediaRows::RemoveLast() {
  if (rows_.empty()) return;
  const int last = int(rows_.size()) - 1;
  beginRemoveRows({}, last, last);
  rows_.pop_back();
  endRemoveRows();
}

void MediaRows::Sort() {
  emit layoutAboutToBeChanged();
  std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
    if (const int byName = a.shownName.compare(b.shownName, Qt::CaseInsensitive)) return byName < 0;
    if (a.name != b.name) return a.name < b.name;
    return a.shownPath.compare(b.shownPath, Qt::CaseInsensitive) < 0;
  });
  emit layoutChanged();
}

std::optional<int> FindMediaRow(const std::vector<QString>& names, const QString& text, int start, bool wholeText) {
  const int count = int(names.size());
  if (count == 0) return std::nullopt;
  const QString wanted = WithoutSpaces(text);
  const auto matches = [&](int row) {
    const QString name = WithoutSpaces(names[size_t(row)]);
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
