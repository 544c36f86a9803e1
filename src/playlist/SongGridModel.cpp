// The song grid's model over SongGrid. User-interface thread.
#include "playlist/SongGridModel.h"

#include <QColor>
#include <QFont>

#include "app/Settings.h"
#include "playlist/SongCell.h"

namespace {
// The lowest byte is red, the reverse of the usual RGB order: 0x000000FF gives QColor(255, 0, 0).
QColor Bgr(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
}  // namespace

SongGridModel::SongGridModel(PlaylistState& playlist, const Settings& settings, QObject* parent)
    : QAbstractTableModel(parent), playlist_(playlist), settings_(settings) {}

void SongGridModel::Refill(std::vector<SongCell>&& songs, int32_t gridRows, int32_t columns, uint8_t orderCode,
                           SongFillLook look) {
  // The songs and the grid's shape change together inside the reset, so an attached view never
  // pairs the new shape with the old cells; the indexes it held are invalid afterwards.
  beginResetModel();
  playlist_.SongGrid.Place(std::move(songs), gridRows);
  rows_ = gridRows;
  columns_ = columns;
  orderCode_ = orderCode;
  look_ = look;
  // A new fill starts without the played background until MarkPlayedBackground turns it on again.
  playedBackground_ = false;
  endResetModel();
}

void SongGridModel::MarkPlayedBackground(bool on) {
  playedBackground_ = on;
  Repaint();
}

void SongGridModel::Repaint() {
  // An empty grid has no corner cells: with rows_ at 0 the last index would ask for row -1.
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

int SongGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SongGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant SongGridModel::data(const QModelIndex& index, int role) const {
  const SongCell& cell = playlist_.SongGrid.At(index.row(), index.column());
  // An empty title marks a cell without a song, so every role, PlayedRole included, gets an
  // invalid QVariant, which reads as false.
  if (cell.title.empty()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      // Made afresh from the settings on each call, so a changed setting shows after Repaint
      // without a new fill.
      auto options = songgrid::CellTextOptions::From(settings_, orderCode_);
      if (look_.titlesOnly) options.secondLine = false;
      return QString::fromStdString(songgrid::CellText(cell, options));
    }
    case Qt::ForegroundRole:
      if (auto colour = songgrid::TypeColour(cell.type, settings_)) return Bgr(*colour);
      return {};
    case Qt::TextAlignmentRole:
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::DecorationRole:
      if ((cell.karaoke == -1 || look_.iconOnEveryCell) && settings_.KarIcon && !karaokeIcon_.isNull()) return karaokeIcon_;
      return {};
    case Qt::FontRole:
      if (playlist_.PlayedSongs.IsMarked(cell)) {
        QFont underlined;  // only the underline is set: the rest comes from the view's font
        underlined.setUnderline(true);
        return underlined;
      }
      return {};
    case Qt::BackgroundRole:
      if (playedBackground_ && settings_.COloraexe && playlist_.PlayedSongs.IsMarked(cell)) return Bgr(settings_.ExecColor);
      return {};
    case PlayedRole:
      return playlist_.PlayedSongs.IsMarked(cell);
    default:
      return {};
  }
}
