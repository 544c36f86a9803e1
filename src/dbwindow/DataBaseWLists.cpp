// The working database of the database window: its path, its statistics and the names and
// options of its song lists. User-interface thread.
#include <QLabel>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "dbwindow/DbWindowOptions.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "songdb/SongDatabase.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
// Numbers of the texts that LangText returns.
constexpr int kTextError = 112;
constexpr int kTextEntireDatabase = 144;
constexpr int kTextFolderList1 = 195;
constexpr int kTextNoSongListOpen = 196;

// The working database; percDATABASE is the same path, with its message when it is missing.
std::string WorkingPath(App& app) { return JoinPath(app.folders().Database(), SongDatabase::kWorkingFileName); }

}  // namespace

// Counted with count(*): the same numbers as reading each kind's IDs, without reading them.
DataBaseW::SongCounts DataBaseW::CountSongs(platform::SqlDatabase* db) {
  // Without an open database, or when the query gives no value, the count is 0, so the statistics
  // can still be shown.
  const auto count = [db](const char* where) -> int64_t {
    if (!db) return 0;
    const auto n = db->Scalar(std::string("SELECT count(*) FROM Songs") + where);
    return n ? platform::DbInt(*n) : 0;
  };
  SongCounts c;
  // The total also takes in types that no count below covers, such as CDG or JPG, so the kinds
  // need not add up to it.
  c.total = count("");
  // Karaoke is a field of its own, not a type: a MID song marked 'Y' counts both here and under
  // midi.
  c.karaoke = count(" WHERE Karaoke = 'Y'");
  c.audio = count(" WHERE Type IN ('MP3','WAV')");
  c.video = count(" WHERE Type IN ('AVI','MPG','FLV','MP4','WMV')");
  c.midi = count(" WHERE Type IN ('MID','KAR')");
  c.text = count(" WHERE Type IN ('TXT','RTF')");
  return c;
}

void DataBaseW::ShowDatabaseStats() {
  // Painting is held back so that both labels change in one repaint.
  setUpdatesEnabled(false);
  const SongCounts c = CountSongs(app_.dataBaseWData1().Database());
  LabeldbTOTAL->setText(QStringLiteral("Total : %1").arg(c.total));
  LabelOthersInfo->setText(QStringLiteral("KARAOKE:%1 - Midi Songs:%2 - Audio Songs:%3 - Video Songs:%4 - TEXT Songs:%5")
                               .arg(c.karaoke)
                               .arg(c.midi)
                               .arg(c.audio)
                               .arg(c.video)
                               .arg(c.text));
  setUpdatesEnabled(true);
  LabelDBName->setText(QString::fromStdString(app_.dbWindowOptions().displayName));
}

// The path is returned even when the file is missing; the message is the only sign of it, so a
// caller that needs the file must check for itself.
std::string DataBaseW::percDATABASE(App& app) {
  const std::string path = WorkingPath(app);
  if (!app.utility().FileExists(path))
    app.dialogs().Message(kAppTitle, "Database not found please resinstall lyravox.", platform::MsgIcon::None,
                          platform::MsgButtons::Ok);
  return path;
}

// ---- Song lists ----

namespace {

constexpr char kStopOrMelodySet = 1;
constexpr char kStopOrMelodyClear = '\xFF';
constexpr uint8_t kOrderOfTheOptions = 255;  // order code 0 as stored

// Overwrites the names of entries that have fixed titles. Entry 10 lies within the stored lists,
// so this has to run after the rows are read, or the stored name would show. Entry 44 is set only
// after reading.
void SetSpecialNames(App& app, bool afterReading) {
  auto& table = app.playlist().SongListTable;
  table[0].name = app.LangText(kTextNoSongListOpen);
  table[10].name = "Song list TEMP";
  table[41].name = app.LangText(kTextFolderList1);
  table[42].name = "Song Folder list 2 - F12";
  table[43].name = app.LangText(kTextEntireDatabase);
  if (afterReading) table[44].name = "Demo Songs";
}

// Packs the options into the three bytes that AddSongListName unpacks: stop, melody, order. Stop
// on, melody off and order 0 give 01 FF FF; with order 3 the last byte is 03.
platform::DbBytes ListOptions(const SongListEntry& list) {
  std::string bytes(3, kStopOrMelodyClear);
  if (list.stopAtEnd) bytes[0] = kStopOrMelodySet;
  if (list.melody) bytes[1] = kStopOrMelodySet;
  bytes[2] = static_cast<char>(list.order == 0 ? kOrderOfTheOptions : list.order);
  return {bytes};
}

}  // namespace

// A side connection, as every reader of the working file opens one; a row or a value that
// cannot be read leaves its entry as it was.
void DataBaseW::AddSongListName(App& app) {
  auto& table = app.playlist().SongListTable;
  const std::string path = WorkingPath(app);
  // Stays null when the file is missing; the reading is then skipped and only the fixed names are
  // set.
  std::unique_ptr<platform::SqlDatabase> db;
  if (app.utility().FileExists(path)) db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, nullptr);
  std::optional<platform::RecordSet> rows;
  if (db) rows = db->Query("SELECT * FROM SongList ORDER BY ID");
  // Field 0 is read as the name and field 2 as the options, so fewer than three columns cannot be
  // used.
  if (rows && rows->FieldCount() >= 3) {
    rows->MoveFirst();
    // Rows are matched by position in ID order, while saving writes by ID. The two agree as long
    // as the IDs run from 1 without a gap.
    for (size_t i = 1; i <= SongDatabase::kSongLists && !rows->Eof(); ++i, rows->MoveNext()) {
      SongListEntry& list = table[i];
      const std::string name = platform::DbText(rows->Field(0));
      if (!name.empty()) list.name = name;
      const std::string options = platform::DbText(rows->Field(2));
      // The name has already been taken over at this point; only the options keep their earlier
      // values.
      if (options.size() < 3) continue;
      list.stopAtEnd = options[0] == kStopOrMelodySet;
      list.melody = options[1] == kStopOrMelodySet;
      // The cast comes first because a plain char may be signed: byte FF would then be -1 and
      // never equal 255.
      const auto order = static_cast<uint8_t>(options[2]);
      list.order = order == kOrderOfTheOptions ? 0 : order;
    }
  }
  SetSpecialNames(app, true);
}

// One transaction: a failure leaves every row as it was, and says so.
bool DataBaseW::SaveSongListName(App& app) {
  const auto& table = app.playlist().SongListTable;
  const std::string path = WorkingPath(app);
  std::string error;
  bool saved = false;
  if (auto db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, &error)) {
    platform::SqlDatabase::Transaction transaction(*db);
    saved = transaction.Started();
    // The first refused update ends the loop, and the commit below is then not tried.
    for (int64_t i = 1; saved && i <= SongDatabase::kSongLists; ++i) {
      const SongListEntry& list = table[static_cast<size_t>(i)];
      saved = db->Execute("UPDATE SongList SET Nome = ? WHERE ID = ?", {list.name, i}) &&
              db->Execute("UPDATE SongList SET OPZIONI = ? WHERE ID = ?", {ListOptions(list), i});
    }
    saved = saved && transaction.Commit();
    // Read while the connection is still open, since it closes at the end of this block. If
    // opening failed, the text comes from Open instead.
    if (!saved) error = db->LastError();
  }
  SetSpecialNames(app, false);
  if (!saved)
    app.dialogs().Message(app.LangText(kTextError), "The song lists could not be saved: " + error,
                          platform::MsgIcon::Critical, platform::MsgButtons::Ok);
  return saved;
}

