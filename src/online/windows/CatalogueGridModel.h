// The catalogue grid's cells over the panel's rows: five columns (id, title, artist, song
// rank, artist rank) and their headings. User-interface thread.
#pragma once

#include <QAbstractTableModel>

#include "online/catalogue/CatalogueSong.h"

class CatalogueGridModel final : public QAbstractTableModel {
 public:
  static constexpr int kColumns = 5;
  explicit CatalogueGridModel(const CatalogueRows& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}

  // The rows were replaced: every cell is read again.
  void Refill() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const CatalogueRows& rows_;
};
