// The media explorer's list: one row per file, its name and its whole path, each kept as the
// bytes the folder gave and as the text the screen shows, and the finders over the names.
// User-interface thread.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <utility>
#include <string>
#include <vector>

class MediaRows : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Row {
    std::string name, path;
    QString shownName, shownPath;
  };

  explicit MediaRows(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetHeaders(const QString& name, const QString& path);
  // One empty row, the list's state before a listing.
  void Reset();
  // Rows (name, path) before the last one, in their order.
  void InsertBeforeLast(const std::vector<std::pair<std::string, std::string>>& rows);
  void RemoveLast();
  // By name, then by path, without regard to case; the bytes decide between equal texts.
  void Sort();
  const Row& At(int row) const { return rows_[size_t(row)]; }
  int Count() const { return int(rows_.size()); }

 private:
  std::vector<Row> rows_;
  QString headers_[2];
};

// The first row from the one after `start` to the last, then from the first to `start`
// itself, whose name holds `text`: anywhere, without regard to case (`wholeText`), or as its
// first character exactly. Spaces count in neither the text nor the names.
std::optional<int> FindMediaRow(const std::vector<QString>& names, const QString& text, int start, bool wholeText);
