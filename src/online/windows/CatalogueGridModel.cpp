// The catalogue grid's cells. User-interface thread.
#include "online/windows/CatalogueGridModel.h"

QVariant CatalogueGridModel::data(const QModelIndex& index, int role) const {
  // The rows are read live through a reference, so an index made before they shrank can point past
  // the end; it gets an empty value.
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
  // Alignment is answered for every column alike, before the column is looked at.
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignTop);
  if (role != Qt::DisplayRole) return {};
  const CatalogueSong& r = rows_[size_t(index.row())];
  switch (index.column()) {
    case 0: return QString::number(r.idSong);
    case 1: return QString::fromStdString(r.titleSong);
    case 2: return QString::fromStdString(r.nameArtist);
    case 3: return QString::number(r.rankSong);
    case 4: return QString::number(r.rankArtist);
    default: return {};
  }
}

QVariant CatalogueGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* const kHeadings[kColumns] = {"id", "Title", "Artist", "Song Rank", "Artist Rank"};
  // This check keeps kHeadings in range: sections 0 to 4 pass, while 5, -1 and the vertical header
  // get an empty value.
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  return QString::fromLatin1(kHeadings[section]);
}
