// The database window's song grid model: table Songs in the order of the window's query.
// At 100,000 songs the values of every row would take far too much memory, so the model
// keeps only the song IDs in grid order and reads the rows the view asks for by ID, a block
// at a time, keeping a few blocks. It holds no statement or connection between calls: each
// read asks the source for the database, so closing the window's view frees the file.
// User-interface thread.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/SqlDatabase.h"

class SongTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Grid column 0 is the fixed marker column (empty, header empty); columns 1 to 17 are the
  // fields ID, Songlist, Title, Interpreter, Author, File, Type, Karaoke, Tempo, ChOff,
  // TempoP, Transpose, Volume, Media, TextFile, Ordine and Extra1, headed "Artist" for
  // Interpreter and "Key" for Extra1.
  static constexpr int kColumns = 18;
  // The database to read now; null while none is open.
  using DatabaseSource = std::function<platform::SqlDatabase*()>;

  explicit SongTableModel(DatabaseSource source, QObject* parent = nullptr);

  // Runs `idQuery` (a SELECT whose first column is the song ID, rows in grid order) with
  // `values` bound and makes its IDs the rows (a model reset). False, with the reason in
  // LastError(), when there is no database or the query fails, even midway; the rows shown
  // before then stay as they were.
  bool Load(const std::string& idQuery, const std::vector<platform::DbValue>& values);
  const std::string& LastError() const { return error_; }
  // No rows, no cached values, no cell colours (a model reset).
  void Clear();
  // The song ID of a 0-based row; 0 out of range.
  int64_t IdAt(int row) const;
  // The cell's text as shown: numbers in decimal, null empty, column 0 empty. Reads the
  // row's block when it is not cached.
  QString Text(int row, int column) const;
  // Drops the cached values, so that the cells are read again (after a write).
  void Forget();

  // Back colours of single cells (selection and markers); only painted cells are stored.
  // Load and Clear drop them.
  void SetCellBackColour(int row, int column, const QColor& colour);
  // Back to the grid's own colour.
  void ResetCellBackColour(int row, int column);
  std::optional<QColor> CellBackColour(int row, int column) const;
  // Rows whose song is selected show columns 1 to 15 in `colour`: painting a selection of
  // every row stores nothing per row. RowsSelectedChanged repaints them after the test's
  // answers changed.
  void SetSelectedTest(std::function<bool(int64_t id)> selected, const QColor& colour);
  void RowsSelectedChanged();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  // The texts of kBlockRows consecutive rows, 17 fields a row.
  struct Block {
    int index = 0;
    uint64_t lastUse = 0;
    std::vector<QString> texts;
  };

  const Block* CachedBlock(int blockIndex) const;
  // Reads a block from the database; nothing when there is none or the read fails, so that
  // the block is tried again on the next paint.
  std::optional<Block> ReadBlock(int blockIndex) const;
  bool InRange(int row, int column) const;
  int64_t CellKey(int row, int column) const { return int64_t{row} * kColumns + column; }

  DatabaseSource source_;
  std::vector<int64_t> ids_;
  std::string error_;
  mutable std::vector<Block> blocks_;
  mutable uint64_t useCount_ = 0;
  std::unordered_map<int64_t, QColor> backColours_;
  std::function<bool(int64_t)> selected_;
  QColor selectedColour_;
};
