// The song grid's table model: it answers each cell the view paints from the compact song
// vector of SongGrid, so a fill costs one pass over the songs and one model reset, however
// large the list. User-interface thread.
#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <vector>

#include "playlist/SongGridFill.h"

struct PlaylistState;
struct Settings;

// How a fill's cells look beyond their own fields: a folder view shows the titles alone,
// and the demo songs carry the karaoke icon in every cell while "KarIcon" is on.
struct SongFillLook {
  bool titlesOnly = false;
  bool iconOnEveryCell = false;
};

class SongGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // True on a cell whose song was started since the program started.
  static constexpr int PlayedRole = Qt::UserRole + 1;

  SongGridModel(PlaylistState& playlist, const Settings& settings, QObject* parent);


  // Swaps a whole fill into SongGrid: the songs placed `gridRows` to a column in a grid of
  // `gridRows` rows and `columns` columns; `orderCode` is the shown list's, for the cell texts.
  void Refill(std::vector<SongCell>&& songs, int32_t gridRows, int32_t columns, uint8_t orderCode,
              SongFillLook look = {});
  // The picture at the right of a karaoke song's cell while "KarIcon" is on.
  void SetKaraokeIcon(const QImage& icon) { karaokeIcon_ = icon; }
  // Played songs get the back colour "ExecColor" too, while "COloraexe" is on.
  void MarkPlayedBackground(bool on);
  // Every cell painted again, as the played marks or the settings changed.
  void Repaint();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  PlaylistState& playlist_;
  const Settings& settings_;
  QImage karaokeIcon_;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  uint8_t orderCode_ = 0;
  SongFillLook look_;
  bool playedBackground_ = false;
};
