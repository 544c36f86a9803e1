// One import run over many files: the rows in file order whatever the workers, the stop, files
// that go away, and databases that cannot be written. No program around it: the engine
// touches no window.
#include <gtest/gtest.h>

#include <QEventLoop>

#include <filesystem>
#include <string>
#include <vector>

#include "import/ImportEngine.h"
#include "import/ImportFiles.h"
#include "platform/SqlDatabase.h"
#include "songdb/SongDatabase.h"
#include "support/Failures.h"
#include "support/SmfBuilder.h"
#include "support/TempFolder.h"

namespace {

using platform::SqlDatabase;

// A folder of song files of every kind the import meets, some of them refused.
struct MixedFiles {
  TempFolder folder;
  std::vector<std::string> paths;

  explicit MixedFiles(int count) {
    SmfBuilder tiny(0);
    tiny.Track().NoteOn(0, 1, 60, 100);
    for (int i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      std::string name, bytes;
      // Kinds 0, 1, 2, 3 and 7 become rows, 4 and 5 are refused and listed, and 6 ends up in
      // neither place. Of 1000 files each kind has 125, which makes 625 rows and 250 listed files.
      switch (i % 8) {
        // Title and tempo change with i, so rows in the wrong order show. File 0 has 400,000
        // microseconds per beat, which is 150 beats per minute.
        case 0: name = n + ".mid", bytes = MidiSong([&](SmfBuilder& s) { s.Meta(0, 0x03, "Song " + n).Tempo(0, 400'000 + 1000 * i); }); break;
        case 1: name = n + ".kar", bytes = MidiSong({}, 2 + i % 5); break;
        case 2: name = n + ".mp3", bytes = "not opened in a quick import"; break;
        case 3: name = n + ".txt", bytes = "text"; break;
        case 4: name = n + ".mid", bytes = "RIFF wrapped"; break;
        case 5: name = n + ".mid", bytes = tiny.Bytes(); break;
        case 6: name = n + ".doc", bytes = "not a song"; break;
        default: name = n + ".WMV", bytes = "video"; break;
      }
      WriteFileBytes(folder.file(name), bytes);
      paths.push_back(folder.file(name));
    }
  }
};

// Each test gets a new database file and one connection to it, shared by the engine and by the
// checks that read the rows back.
class ImportRun : public ::testing::Test {
 protected:
  ImportRun() {
    std::string error;
    // EXPECT, because Google Test's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(SongDatabase::Create(dbFolder.file("songs.db"), &error)) << error;
    db = SqlDatabase::Open(dbFolder.file("songs.db"), SqlDatabase::Mode::Existing, &error);
  }

  std::unique_ptr<ImportEngine> Engine(std::vector<std::string> paths, int workers, bool skipDuplicates = false) {
    ImportEngine::Options options;
    options.workers = workers;
    options.skipDuplicates = skipDuplicates;
    // Default inputs leave audio files unopened: the MP3s of MixedFiles are plain text and still
    // become rows.
    return std::make_unique<ImportEngine>(*db, std::move(paths), options, ImportAnalysisInputs{});
  }

  // Every row as text, in ID order.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    auto set = db->Query("SELECT ID, Songlist, File, Title, Interpreter, Karaoke, Type, Tempo, TempoP, Extra1, Ordine "
                         "FROM Songs ORDER BY ID");
    for (const auto& row : set->Rows()) {
      std::string text;
      for (const auto& value : row) text += platform::DbText(value) + "|";
      rows.push_back(text);
    }
    return rows;
  }
  // The condition goes into the SQL as it stands, so paths belong in `values`, which are bound to
  // its question marks. An empty condition counts the whole table.
  int64_t Count(const std::string& where = "", const std::vector<platform::DbValue>& values = {}) {
    return platform::DbInt(*db->Scalar("SELECT count(*) FROM Songs " + where, values));
  }

  // Declared before db: members are destroyed in reverse order, so the connection closes before
  // its folder goes.
  TempFolder dbFolder;
  std::unique_ptr<SqlDatabase> db;
};

TEST_F(ImportRun, OneWorkerAndSevenWriteTheSameRowsInFileOrder) {
  MixedFiles files(1000);
  auto one = Engine(files.paths, 1);
  ASSERT_TRUE(one->Start());
  one->RunToEnd();
  const std::vector<std::string> byOne = Rows();
  const ImportEngine::Result firstResult = one->result();

  ASSERT_TRUE(db->Execute("DELETE FROM Songs"));
  // sqlite_sequence keeps the highest ID given out. With the rows deleted but this left, the
  // second run would start at 626 instead of 1, and Rows() compares IDs.
  ASSERT_TRUE(db->Execute("DELETE FROM sqlite_sequence WHERE name = 'Songs'"));
  auto seven = Engine(files.paths, 7);
  ASSERT_TRUE(seven->Start());
  seven->RunToEnd();
  EXPECT_EQ(Rows(), byOne);
  EXPECT_EQ(seven->result().ImportInvalidList, firstResult.ImportInvalidList);

  // Songs, karaoke songs, MP3s, texts and videos are rows; wrapped and two-event MIDI files
  // are listed; unknown types are neither.
  EXPECT_EQ(firstResult.imported, 5 * 125);
  EXPECT_EQ(firstResult.handled, 1000);
  EXPECT_EQ(Count(), 5 * 125);
  EXPECT_EQ(Count("WHERE Ordine <> ID"), 0);
  EXPECT_EQ(Count("WHERE Songlist <> 1"), 0);
  // File order: the IDs rise with the files' numbers.
  auto files_ = db->Query("SELECT File FROM Songs ORDER BY ID");
  std::vector<std::string> stored;
  for (const auto& row : files_->Rows()) stored.push_back(platform::DbText(row[0]));
  std::vector<std::string> expected;
  for (size_t i = 0; i < files.paths.size(); ++i)
    if (i % 8 != 4 && i % 8 != 5 && i % 8 != 6) expected.push_back(files.paths[i]);
  EXPECT_EQ(stored, expected);
  size_t listed = 0;
  for (size_t at = 0; (at = firstResult.ImportInvalidList.find("*  - Invalid file\r\n", at)) != std::string::npos; ++at)
    ++listed;
  EXPECT_EQ(listed, 250u);
  auto first = db->Query("SELECT Title, Tempo, TempoP, Type, Extra1 FROM Songs WHERE File = ?", {files.paths[0]});
  ASSERT_EQ(first->RecordCount(), 1);
  EXPECT_EQ(platform::DbText(first->Field(0)), "Song 0");
  EXPECT_EQ(platform::DbInt(first->Field(1)), 150);
  EXPECT_EQ(platform::DbInt(first->Field(2)), 150);
  // File 3 is 3.txt. Its title is the name without the extension, and having no tempo it gets NULL
  // there, not 0.
  auto text = db->Query("SELECT Title, Tempo, TempoP, Extra1, ChOff FROM Songs WHERE File = ?", {files.paths[3]});
  EXPECT_EQ(platform::DbText(text->Field(0)), "3");
  EXPECT_TRUE(platform::DbIsNull(text->Field(1)));
  EXPECT_EQ(platform::DbText(text->Field(2)), "");
  EXPECT_TRUE(platform::DbIsNull(text->Field(3)));
  EXPECT_TRUE(platform::DbIsNull(text->Field(4)));
}

TEST_F(ImportRun, OnTheEventLoopTheBatchesLandAsTheAnalysesComeInUntilTheRunEnds) {
  MixedFiles files(400);
  auto engine = Engine(files.paths, 3, true);
  QEventLoop loop;
  int finished = 0;
  engine->onFinished = [&] {
    ++finished;
    loop.quit();
  };
  int64_t lastProgress = 0;
  // The count may rise by more than one between calls; the path is that of the last file counted,
  // at index handled - 1.
  engine->onProgress = [&](int64_t handled, const std::string& path) {
    EXPECT_GT(handled, lastProgress);
    EXPECT_EQ(path, files.paths[static_cast<size_t>(handled - 1)]);
    lastProgress = handled;
  };
  ASSERT_TRUE(engine->Start());
  engine->RunOnEventLoop();
  // In Qt a quit() before exec() has no effect, so the run has to end inside this loop or the test
  // would hang.
  loop.exec();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(lastProgress, 400);
  // 400 files hold 50 of each kind, and five kinds give 250 rows. Their names all differ, so
  // skipping duplicates drops none.
  EXPECT_EQ(engine->result().imported, 250);
  EXPECT_EQ(Count(), 250);
}

TEST_F(ImportRun, AStopWritesNoRowAfterItAndKeepsTheRowsWhole) {
  MixedFiles files(1000);
  auto engine = Engine(files.paths, 3);
  int64_t atStop = -1;
  engine->onProgress = [&](int64_t handled, const std::string&) {
    // -1 means that no stop was asked yet. The rows written at that moment are noted before the
    // request, because the stop is asked from inside the callback, in the middle of the run.
    if (atStop < 0 && handled >= 100) {
      atStop = engine->result().imported;
      engine->RequestStop();
    }
  };
  ASSERT_TRUE(engine->Start());
  engine->RunToEnd();
  EXPECT_TRUE(engine->result().stopped);
  EXPECT_EQ(engine->result().error, "");
  EXPECT_EQ(Count(), atStop);
  // Counts the rows that have these fields set; the same number as at the stop means that no row
  // was left half written.
  EXPECT_EQ(Count("WHERE Ordine = ID AND Type IS NOT NULL AND Title IS NOT NULL AND Songlist = 1"), atStop);
  EXPECT_LT(engine->result().handled, 1000);
}

TEST_F(ImportRun, AFileGoneBeforeItsTurnIsListedAndTheRunGoesOn) {
  MixedFiles files(400);
  const std::string last = files.paths[399];  // a WMV: taken as it is when it exists
  auto engine = Engine(files.paths, 1);
  bool removed = false;
  engine->onProgress = [&](int64_t handled, const std::string&) {
    // One worker is never more than a few dozen files ahead of the rows.
    if (!removed && handled < 300) removed = std::filesystem::remove(last);
  };
  ASSERT_TRUE(engine->Start());
  engine->RunToEnd();
  ASSERT_TRUE(removed);
  EXPECT_EQ(engine->result().handled, 400);
  EXPECT_NE(engine->result().ImportInvalidList.find(last + "*  - Invalid file\r\n"), std::string::npos);
  EXPECT_EQ(Count("WHERE File = ?", {last}), 0);
  EXPECT_EQ(engine->result().imported, Count());
}

TEST_F(ImportRun, DuplicatesAgainstTheTableAndTheRunsOwnRows) {
  TempFolder a, b;
  const std::string song = MidiSong();
  for (const char* name : {"Song.mid", "MySong.mid", "S%ng.mid"}) WriteFileBytes(a.file(name), song);
  WriteFileBytes(b.file("song.MID"), song);
  WriteFileBytes(b.file("Other.mid"), song);
  // A table large enough that its names take a while to read; the match comes last.
  {
    SqlDatabase::Transaction many(*db);
    for (int i = 0; i < 30'000; ++i) ASSERT_TRUE(db->Execute("INSERT INTO Songs (File) VALUES (?)", {"/old/" + std::to_string(i) + ".mid"}));
    ASSERT_TRUE(many.Commit());
  }
  ASSERT_TRUE(db->Execute("INSERT INTO Songs (File) VALUES ('D:\\x\\other.MID')"));
  // The first three differ as whole names and are imported. song.MID then matches the Song.mid
  // this run took, and Other.mid the last row of the table, both without regard to case.
  auto engine = Engine({a.file("Song.mid"), a.file("MySong.mid"), a.file("S%ng.mid"), b.file("song.MID"), b.file("Other.mid")},
                       2, true);
  ASSERT_TRUE(engine->Start());
  engine->RunToEnd();
  EXPECT_EQ(engine->result().imported, 3);
  EXPECT_EQ(engine->result().ImportExistingList, b.file("song.MID") + "\r\n" + b.file("Other.mid") + "\r\n");
}

TEST_F(ImportRun, TheFileKeepsItsWholePathAndTheTextsAreCutTo255Characters) {
  TempFolder root;
  // Folder and file name each stay below the 255 bytes common file systems allow, but the path
  // passes 255 characters: 200 + 1 + 80 + 4 = 285 even without the root.
  const std::string folder = root.file(std::string(200, 'f'));
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/" + std::string(80, 's') + ".mid";
  // Two-byte characters: the cut counts characters, not bytes.
  std::string title;
  // One byte in the file, two in the database: the 255 characters kept are 510 bytes of UTF-8.
  for (int i = 0; i < 300; ++i) title += "\xE9";
  WriteFileBytes(path, MidiSong([&](SmfBuilder& smf) { smf.Meta(0, 0x03, title); }));
  auto engine = Engine({path}, 1);
  ASSERT_TRUE(engine->Start());
  engine->RunToEnd();
  auto row = db->Query("SELECT File, Title FROM Songs");
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_EQ(platform::DbText(row->Field(0)), path);
  std::string cut;
  for (int i = 0; i < 255; ++i) cut += "\xC3\xA9";
  EXPECT_EQ(platform::DbText(row->Field(1)), cut);
}

TEST_F(ImportRun, AReadOnlyDatabaseIsRefusedBeforeTheFirstFile) {
  MixedFiles files(16);
  // Closes the fixture's own connection before the folder becomes read-only; Rows() and Count()
  // cannot be used after this.
  db.reset();
  bool refused = false;
  EXPECT_TRUE(RunWithReadOnlyFolder(dbFolder.path(), [&] {
    std::string error;
    auto readOnly = SqlDatabase::Open(dbFolder.file("songs.db"), SqlDatabase::Mode::Existing, &error);
    if (!readOnly) return false;
    ImportEngine engine(*readOnly, files.paths, {}, {});
    // A refused Start leaves the engine finished with its error set, so no RunToEnd is needed.
    refused = !engine.Start() && engine.Finished() && !engine.result().error.empty();
    return engine.result().handled == 0;
  }));
  EXPECT_TRUE(refused);
}

TEST_F(ImportRun, AWriteThatFailsStopsTheRunKeepsTheBatchesWrittenAndSaysWhy) {
  MixedFiles files(3000);
  auto engine = Engine(files.paths, 2);
  ASSERT_TRUE(engine->Start());
  int64_t committed = 0;
  {
    // The database file may not grow much: a full disk in the middle of the run.
    const auto size = static_cast<long>(std::filesystem::file_size(dbFolder.file("songs.db")));
    // 64 KiB of growth lets some batches through and then makes a write fail, before the 1875 rows
    // these files would give.
    FileSizeLimit limit(size + 64 * 1024);
    engine->RunToEnd();
    committed = engine->result().imported;
  }
  EXPECT_TRUE(engine->Finished());
  // An error with `stopped` false tells a failed write from a stop that was asked for.
  EXPECT_FALSE(engine->result().error.empty());
  EXPECT_FALSE(engine->result().stopped);
  EXPECT_GT(committed, 0);
  EXPECT_LT(engine->result().handled, 3000);
  // The result counts committed rows: the batch that failed adds none to the table or to the
  // count.
  EXPECT_EQ(Count(), committed);
  EXPECT_EQ(Count("WHERE Ordine <> ID"), 0);
}

}  // namespace
