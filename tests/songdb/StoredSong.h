// The installed program with its main window and its working song database, into which a test
// writes song rows and locator rows through bound statements, then loads a song by its ID as
// the song grid hands it to the MIDI loader.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/SqlDatabase.h"
#include "support/SongFixture.h"
#include "support/SongRows.h"

class Mainw;

class StoredSong : public SongFixture {
 protected:
  using Columns = SongRows::Columns;

  explicit StoredSong(LayerChange change = nullptr);

  Mainw& W();
  platform::SqlDatabase& Db() { return rows_->Db(); }
  // A Songs row as the import makes it (every byte-coded column unset), with `columns` set
  // over it; its ID.
  int32_t AddSong(const Columns& columns) { return rows_->Add(columns); }
  // A Songs row holding nothing but its ID.
  int32_t AddEmptySong() { return rows_->AddEmpty(); }
  void AddLocatorRow(int32_t songId, const Columns& columns) { rows_->AddLocator(songId, columns); }
  // The song at `path` made current with `id` and loaded as the program loads it.
  void LoadSong(int32_t id, const std::string& path);
  // A short song: channel 1's volume at 100, then a note on channels 1 and 3 at 500 ms.
  std::string TwoChannelSong();

  static platform::DbBytes Unset(size_t width) { return SongRows::Unset(width); }
  // `width` unset bytes with `codes` from position `at` (0-based).
  static platform::DbBytes Coded(size_t width, size_t at, std::initializer_list<int> codes) {
    return SongRows::Coded(width, at, codes);
  }

 private:
  std::unique_ptr<SongRows> rows_;
};
