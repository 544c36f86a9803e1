// The database window's song grid model on the window's own data view of the working
// database: rows in the query's order read by blocks, failed queries, rows gone since the
// load, a damaged file, the file closed under the model, and the cells' back colours.
#include <gtest/gtest.h>

#include <QColor>
#include <QTableView>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "dbwindow/SongTableModel.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"
#include "songdb/SongDatabase.h"
#include "support/AppFixture.h"
#include "support/SongRows.h"
#include "support/TempFolder.h"

using platform::DbValue;

namespace {

// Drives the song grid model against a real working database and checks rows, cell text, errors,
// signals and colours. The fixture installs the program folders, points the view at the working
// file and hands the model a callback that yields the view's database or null. Songs are written
// through a separate SongRows helper, then Load runs a query for IDs and the cell texts are
// fetched later in blocks through the callback. Tests therefore write first, load second and read
// cells last; a later write shows in cells already read after Forget or another load.
std::string Numbered(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "Title %03d", n);
  return text;
}

// How many of this process's open files are `path`.
int OpenHandlesOn(const std::string& path) {
  // The links under /proc/self/fd hold resolved paths, so the path is made canonical before
  // comparing. The file must exist, as canonical throws otherwise.
  const std::filesystem::path file = std::filesystem::canonical(path);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // An entry may vanish or not be readable as a link; the error code turns that into a path that
    // does not match instead of an exception.
    if (std::filesystem::read_symlink(entry.path(), ec) == file) ++count;
  }
  return count;
}

}  // namespace

class SongTableModelTest : public AppFixture {
 protected:
  SongTableModelTest() {
    InstallProgramFolders();
    Data1().SetDatabaseName(Path());
  }
  std::string Path() { return JoinPath(app().folders().Database(), SongDatabase::kWorkingFileName); }
  platform::DataControl& Data1() { return app().dataBaseWData1(); }

  // `count` songs in list 3 whose titles number them in another order than their IDs, and a
  // few in list 4; the IDs of list 3 by title number.
  std::vector<int64_t> WriteNumberedList(int count) {
    // Indexed by title number, not by insertion order, so with an ascending title sort the ID at
    // index n is the one expected in grid row n.
    std::vector<int64_t> idOfNumber(static_cast<size_t>(count));
    SongRows rows(app());
    platform::SqlDatabase::Transaction fill(rows.Db());
    for (int n = 0; n < count; ++n) {
      // Stepping by 7 visits each number once as long as count is not a multiple of 7. With 600, n
      // = 1 gives 7 and n = 86 gives 602 % 600 = 2, so IDs and titles run in different orders.
      const int number = n * 7 % count;
      idOfNumber[static_cast<size_t>(number)] =
          rows.Add({{"Songlist", int64_t{3}}, {"Title", Numbered(number)}, {"Volume", DbValue{}}});
      // With 600 songs this adds six rows whose title sorts right after "Title 000"; a load that
      // ignored the Songlist condition would shift the rows that follow.
      if (n % 100 == 0) rows.Add({{"Songlist", int64_t{4}}, {"Title", std::string("Title 000 elsewhere")}});
    }
    EXPECT_TRUE(fill.Commit());
    return idOfNumber;
  }

  // Counts how often the model asks for the database, which lets a test see when a block is read
  // and when a kept one is reused.
  int sourceCalls = 0;
  // When false the callback returns null, which stands for a file closed under the model. It is
  // declared before the model, so it is set before the callback can run.
  bool open = true;
  // The model on the window's view, as the window puts it there.
  SongTableModel model{[this]() -> platform::SqlDatabase* {
    ++sourceCalls;
    return open ? Data1().Database() : nullptr;
  }};
};

// The query delivers nothing but IDs, so the texts compared here must come from the model's own
// reads by ID. Two rows are checked cell by cell, then the block edges, then positions outside the
// grid.
TEST_F(SongTableModelTest, ShowsTheQueryRowsInItsOrderAcrossBlocks) {
  // Songs 0 and 599 of the list carry every shown field.
  std::vector<int64_t> ids = WriteNumberedList(600);
  {
    SongRows rows(app());
    ASSERT_TRUE(rows.Db().Execute(
        "UPDATE Songs SET Interpreter = ?, Author = ?, File = ?, Type = ?, Karaoke = ?, Tempo = ?, ChOff = ?, "
        "TempoP = ?, Transpose = ?, Volume = ?, Media = ?, TextFile = ?, Ordine = ?, Extra1 = ? WHERE ID = ?",
        {std::string("Ana"), std::string("B\xC3\xA9la"), std::string("/songs/a.kar"), std::string("KAR"),
         std::string("Y"), int64_t{120}, std::string("1,10"), int64_t{100}, int64_t{-3}, int64_t{90},
         std::string("/pics/a.jpg"), std::string("/texts/a.txt"), int64_t{7}, std::string("A m "), ids[0]}));
    // A fractional TempoP and a negative Ordine check number formatting: 120.5 keeps its fraction
    // and -2 its sign, while the same TempoP column shows the integer 100 without a decimal point
    // in row 0.
    ASSERT_TRUE(rows.Db().Execute("UPDATE Songs SET TempoP = ?, Ordine = ? WHERE ID = ?",
                                  {120.5, int64_t{-2}, ids[599]}));
  }
  ASSERT_TRUE(model.Load("SELECT ID FROM Songs WHERE Songlist = ? ORDER BY Title", {int64_t{3}})) << model.LastError();
  ASSERT_EQ(model.rowCount(), 600);
  EXPECT_EQ(model.columnCount(), SongTableModel::kColumns);

  const auto id = [&](int n) { return QString::number(ids[static_cast<size_t>(n)]); };
  struct Row {
    int row;
    std::vector<QString> cells;  // grid columns 0 to 17
  };
  const std::vector<Row> full = {
      {0, {"", id(0), "3", "Title 000", "Ana", "B\u00e9la", "/songs/a.kar", "KAR", "Y", "120", "1,10", "100", "-3",
           "90", "/pics/a.jpg", "/texts/a.txt", "7", "A m "}},
      // Null shows empty; an unset key's bytes show as the code page gives them.
      {599, {"", id(599), "3", "Title 599", "", "", "", "MID", "", "", "", "120.5", "", "", "", "", "-2",
             "\u00ff\u00ff\u00ff\u00ff"}},
  };
  for (const Row& r : full) {
    for (int c = 0; c < SongTableModel::kColumns; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r.row << " column " << c);
      EXPECT_EQ(model.Text(r.row, c), r.cells[static_cast<size_t>(c)]);
      EXPECT_EQ(model.data(model.index(r.row, c), Qt::DisplayRole).toString(), r.cells[static_cast<size_t>(c)]);
    }
  }
  // The first, middle and last blocks and their edges, read in no particular order.
  for (int row : {300, 0, 255, 599, 256, 1, 511, 512, 598}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(model.IdAt(row), ids[static_cast<size_t>(row)]);
    EXPECT_EQ(model.Text(row, 1), id(row));
    EXPECT_EQ(model.Text(row, 3), QString::fromStdString(Numbered(row)));
    EXPECT_EQ(model.Text(row, 0), "") << "the marker column has no text";
  }
  // Rows just outside either end, and the largest int, give ID 0 and empty text rather than an
  // out-of-range read.
  for (int row : {-1, 600, INT_MAX}) {
    EXPECT_EQ(model.IdAt(row), 0) << row;
    EXPECT_EQ(model.Text(row, 3), "") << row;
  }
  EXPECT_EQ(model.Text(0, SongTableModel::kColumns), "");

  const QStringList headers = {"",       "ID",        "Songlist", "Title", "Artist",   "Author",
                               "File",   "Type",      "Karaoke",  "Tempo", "ChOff",    "TempoP",
                               "Transpose", "Volume", "Media",    "TextFile", "Ordine", "Key"};
  for (int c = 0; c < SongTableModel::kColumns; ++c)
    EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]) << c;
}

// Painting must not read the whole list. The callback count stands for block reads: one for the
// first screen, one more after scrolling to the end, none on coming back.
TEST_F(SongTableModelTest, AViewPaintsFromTheBlocksItShowsOnly) {
  const std::vector<int64_t> ids = WriteNumberedList(600);
  ASSERT_TRUE(model.Load("SELECT ID FROM Songs WHERE Songlist = ? ORDER BY Title DESC", {int64_t{3}}));
  QTableView view;
  view.setModel(&model);
  view.resize(900, 400);
  // Reset after the load, which asks for the database itself, so that the counts below come from
  // painting alone.
  sourceCalls = 0;
  view.grab();
  EXPECT_EQ(sourceCalls, 1) << "one screen lies in the first block";
  view.scrollToBottom();
  view.grab();
  EXPECT_EQ(sourceCalls, 2) << "the last screen lies in the last block";
  view.scrollToTop();
  view.grab();
  EXPECT_EQ(sourceCalls, 2) << "the first block is still kept";
  EXPECT_EQ(model.Text(599, 3), "Title 000");
  // The descending sort turns the numbering round: row 0 is title 599 and row 599 is title 0.
  EXPECT_EQ(model.IdAt(0), ids[599]);
}

// A load that fails at the start, partway through or for want of a database must leave rows, texts
// and colours as they were, and must not announce a reset to the view.
TEST_F(SongTableModelTest, AFailedLoadKeepsTheRowsShown) {
  SongRows rows(app());
  const int64_t first = rows.Add({{"Title", std::string("One")}});
  rows.Add({{"Title", std::string("Two")}});
  rows.Add({{"Title", std::string("Three")}});
  struct Case {
    const char* name;
    bool open;
    std::string query;
    std::vector<DbValue> values;
    std::string reason;
  };
  // In the midway case the first song fails ID > first and yields 1; the next one evaluates abs of
  // the smallest 64-bit integer, which has no positive counterpart, so SQLite stops with an
  // overflow after one row has been delivered.
  const std::vector<Case> cases = {
      {"bad SQL", true, "SELECT ID FROM NoSuchTable", {}, "no such table"},
      // The first row comes, the second fails: the rows read so far are no result.
      {"failing midway", true, "SELECT ID FROM Songs WHERE CASE WHEN ID > ? THEN abs(?) ELSE 1 END ORDER BY ID",
       {first, int64_t{INT64_MIN}}, "integer overflow"},
      {"no database", false, "SELECT ID FROM Songs", {}, "No database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open = true;
    // Titles in descending order give Two, Three, One, so the song added first ends up in row 2.
    // The good load comes before painting the cell because a successful load drops the colours.
    ASSERT_TRUE(model.Load("SELECT ID FROM Songs ORDER BY Title DESC", {})) << model.LastError();
    model.SetCellBackColour(1, 3, Qt::yellow);
    int resets = 0;
    // Connected after the good load, so the count covers the failing one alone.
    const auto connection = QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    open = c.open;
    EXPECT_FALSE(model.Load(c.query, c.values));
    QObject::disconnect(connection);
    EXPECT_NE(model.LastError().find(c.reason), std::string::npos) << model.LastError();
    EXPECT_EQ(resets, 0);
    // The cells have not been read since the good load, so the callback must yield the database
    // again before their texts can be checked.
    open = true;
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.IdAt(2), first);
    EXPECT_EQ(model.Text(0, 3), "Two");
    EXPECT_EQ(model.Text(2, 3), "One");
    EXPECT_EQ(model.CellBackColour(1, 3), QColor(Qt::yellow));
  }
}

// The row list is a snapshot of IDs taken at load time, while cell texts are read later. A deleted
// song therefore keeps its row and ID but shows empty cells, even in the ID column.
TEST_F(SongTableModelTest, RowsGoneOrChangedSinceTheLoad) {
  SongRows rows(app());
  const int64_t a = rows.Add({{"Title", std::string("A")}, {"Tempo", int64_t{90}}});
  const int64_t b = rows.Add({{"Title", std::string("B")}, {"Tempo", int64_t{100}}});
  const int64_t c = rows.Add({{"Title", std::string("C")}, {"Tempo", int64_t{110}}});
  ASSERT_TRUE(model.Load("SELECT ID FROM Songs ORDER BY Title", {}));

  ASSERT_TRUE(rows.Db().Execute("DELETE FROM Songs WHERE ID = ?", {b}));
  EXPECT_EQ(model.IdAt(1), b);
  for (int column = 0; column < SongTableModel::kColumns; ++column)
    EXPECT_EQ(model.Text(1, column), "") << column;
  // The block read returns two songs for three rows; texts are matched by ID, so C stays in row 2
  // instead of moving up into the gap.
  EXPECT_EQ(model.Text(0, 3), "A");
  EXPECT_EQ(model.Text(2, 9), "110");

  // After a write the window forgets what it read; the view is told to paint again.
  ASSERT_TRUE(rows.Db().Execute("UPDATE Songs SET Title = ?, Tempo = NULL WHERE ID = ?", {std::string("C2"), c}));
  // Row 0 was already read above, so this deletion shows in its cells once Forget has dropped the
  // kept block.
  ASSERT_TRUE(rows.Db().Execute("DELETE FROM Songs WHERE ID = ?", {a}));
  int changes = 0;
  // One signal has to span the whole grid, from row 0 to the last row and column, so that the view
  // repaints all cells.
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
    ++changes;
    EXPECT_EQ(from.row(), 0);
    EXPECT_EQ(to.row(), 2);
    EXPECT_EQ(to.column(), SongTableModel::kColumns - 1);
  });
  model.Forget();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(model.Text(2, 3), "C2");
  EXPECT_EQ(model.Text(2, 9), "");
  EXPECT_EQ(model.Text(0, 3), "");
  EXPECT_EQ(model.rowCount(), 3) << "the rows stay until the next load";
  ASSERT_TRUE(model.Load("SELECT ID FROM Songs ORDER BY Title", {}));
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.IdAt(0), c);
}

// Follows a whole-file replacement: close the view, check that no handle is left, swap the file by
// rename, reopen. The model keeps its row list throughout but must hold neither a statement nor
// empty cells from the closed time.
TEST_F(SongTableModelTest, TheClosedViewLeavesTheFileFree) {
  {
    SongRows rows(app());
    rows.Add({{"Title", std::string("Old one")}});
    rows.Add({{"Title", std::string("Old two")}});
  }
  ASSERT_TRUE(model.Load("SELECT ID FROM Songs ORDER BY ID", {}));
  EXPECT_EQ(model.Text(1, 3), "Old two");
  EXPECT_EQ(OpenHandlesOn(Path()), 1) << "the view's own connection";

  // A whole-file operation closes the view; the model reads through nothing until it reopens.
  Data1().Close();
  open = false;
  EXPECT_EQ(OpenHandlesOn(Path()), 0) << "a statement kept by the model would hold the file open";
  // Drops the texts read before the close; the cells then have to ask the callback, get null and
  // show empty.
  model.Forget();
  for (int column = 0; column < SongTableModel::kColumns; ++column) EXPECT_EQ(model.Text(1, column), "") << column;
  EXPECT_FALSE(model.Load("SELECT ID FROM Songs", {}));
  EXPECT_EQ(model.rowCount(), 2);

  TempFolder other;
  std::string error;
  ASSERT_TRUE(SongDatabase::Create(other.file("new.ro6pro"), &error)) << error;
  {
    auto db = platform::SqlDatabase::Open(other.file("new.ro6pro"), platform::SqlDatabase::Mode::Existing, &error);
    ASSERT_TRUE(db) << error;
    // The IDs are written out because the model still holds those of its earlier load and looks
    // the new songs up by them.
    ASSERT_TRUE(db->Execute("INSERT INTO Songs (ID, Title) VALUES (1, 'New one'), (2, 'New two')"));
  }
  // Both databases are closed by now, and the rename puts the new file in place of the old one
  // under the same name.
  std::filesystem::rename(other.file("new.ro6pro"), Path());

  // The empty cells were not kept: the reopened file shows at the next paint.
  open = true;
  EXPECT_EQ(model.Text(1, 3), "New two");
  EXPECT_EQ(model.Text(0, 3), "New one");
  Data1().Close();
  EXPECT_EQ(OpenHandlesOn(Path()), 0);
}

// Corrupts one table page in the middle of the first block, so reading starts well and then fails.
// Neither a partial row list nor a partial block may show, and repairing the file must be enough
// to bring the texts back.
TEST_F(SongTableModelTest, ADamagedFileShowsNothingUntilItCanBeReadAgain) {
  {
    SongRows rows(app());
    platform::SqlDatabase::Transaction fill(rows.Db());
    // The 200 dots spread the songs over many pages, so row 150 lies well behind the start of the
    // file, and the numbers from 1000 give a text that can be searched for in the raw bytes.
    for (int n = 0; n < 300; ++n) rows.Add({{"Title", "Row " + std::to_string(1000 + n) + std::string(200, '.')}});
    ASSERT_TRUE(fill.Commit());
  }
  ASSERT_TRUE(model.Load("SELECT ID FROM Songs ORDER BY ID", {}));
  // Closed before the bytes are read and replaced, so that the next use opens the file afresh and
  // meets the damage.
  Data1().Close();
  const std::string good = ReadFileBytes(Path());
  // The page holding row 150 gets a page type that no page has; the pages before it read well.
  std::string damaged = good;
  const size_t at = damaged.find("Row 1150");
  ASSERT_NE(at, std::string::npos);
  ASSERT_GT(at / 4096, 2u);
  // Integer division rounds down to the start of the page: an offset of 70000 gives 17 * 4096 =
  // 69632, the byte where the page's type is stored.
  damaged[at / 4096 * 4096] = 0x7F;
  WriteFileBytes(Path(), damaged);

  EXPECT_FALSE(model.Load("SELECT ID FROM Songs ORDER BY ID", {}));
  EXPECT_NE(model.LastError().find("malformed"), std::string::npos) << model.LastError();
  ASSERT_EQ(model.rowCount(), 300);
  // Row 0 sits on an undamaged page but shares the block of rows 0 to 255 with row 150, so it is
  // empty as well.
  EXPECT_EQ(model.Text(0, 3), "") << "a block that fails midway shows nothing";
  EXPECT_EQ(model.Text(150, 1), "");

  Data1().Close();
  WriteFileBytes(Path(), good);
  // Neither Load nor Forget has run since the failure; the text returns because the model tries
  // the block again.
  EXPECT_EQ(model.Text(0, 3).left(8), "Row 1000") << "the failed read was not kept";
  EXPECT_EQ(model.Text(150, 3).left(8), "Row 1150");
}

// Colours belong to grid positions, not to songs, so a new load or Clear has to drop them. Setting
// and resetting each announce a change for the background role alone.
TEST_F(SongTableModelTest, CellBackColoursShowUntilResetOrTheNextLoad) {
  SongRows rows(app());
  for (const char* title : {"A", "B", "C"}) rows.Add({{"Title", std::string(title)}});
  struct Clearing {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Clearing> clearings = {
      {"load", [&] { ASSERT_TRUE(model.Load("SELECT ID FROM Songs", {})); }},
      {"clear", [&] { model.Clear(); }},
  };
  for (const Clearing& clearing : clearings) {
    SCOPED_TRACE(clearing.name);
    ASSERT_TRUE(model.Load("SELECT ID FROM Songs ORDER BY Title", {}));
    std::vector<std::pair<QModelIndex, QModelIndex>> changed;
    const auto connection = QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
          changed.emplace_back(from, to);
          EXPECT_EQ(roles, QList<int>{Qt::BackgroundRole});
        });
    model.SetCellBackColour(1, 3, QColor(200, 10, 10));
    model.SetCellBackColour(2, 0, Qt::green);
    EXPECT_EQ((std::vector<std::pair<QModelIndex, QModelIndex>>{{model.index(1, 3), model.index(1, 3)},
                                                                {model.index(2, 0), model.index(2, 0)}}),
              changed);
    EXPECT_EQ(model.data(model.index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(200, 10, 10));
    EXPECT_EQ(model.data(model.index(2, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    EXPECT_FALSE(model.data(model.index(1, 4), Qt::BackgroundRole).isValid()) << "the grid's own colour";
    EXPECT_EQ(model.Text(1, 3), "B") << "a painted cell keeps its text";

    model.ResetCellBackColour(2, 0);
    // The third signal comes from the reset, after the two from setting colours.
    EXPECT_EQ(changed.size(), 3u);
    EXPECT_FALSE(model.CellBackColour(2, 0));
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::BackgroundRole).isValid());
    // The handler refers to the local list of changes, which ends with this pass, while the model
    // lives on and signals again.
    QObject::disconnect(connection);

    clearing.run();
    EXPECT_FALSE(model.CellBackColour(1, 3));
    // Row 1 exists after the load but need not after Clear, so the background is asked for when
    // there is such a row.
    if (model.rowCount() > 1) {
      EXPECT_FALSE(model.data(model.index(1, 3), Qt::BackgroundRole).isValid());
    }
  }
}
