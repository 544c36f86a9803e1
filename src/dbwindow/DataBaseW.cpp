// The database window shell: the working database's path and replacement, and the options
// file dbopt.ini. User-interface thread.
#include "dbwindow/DataBaseW.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "dbwindow/DbWindowOptions.h"
#include "mainwindow/SongListManager.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "songdb/SongDatabase.h"

namespace {

constexpr char kAppTitle[] = "Lyravox";
constexpr int kTextError = 112;
constexpr int kTextEntireDatabase = 144;
constexpr int kTextFolderList1 = 195;
constexpr int kTextNoSongListOpen = 196;
constexpr std::array<int32_t, 18> kDefaultColumnWidths = {300,  750,  1800, 1800, 1020, 1020, 3000, 1020, 1020,
                                                          1020, 1020, 1020, 1020, 1020, 3000, 3000, 0,    0};

std::string Quoted(const std::string& text) { return '"' + cp1252::EncodeFileText(text) + '"'; }
std::string Flag(int16_t value) { return value ? "#TRUE#" : "#FALSE#"; }

// The working database; percDATABASE is the same path, with its message when it is missing.
std::string WorkingPath(App& app) { return JoinPath(app.folders().Database(), SongDatabase::kWorkingFileName); }

}  // namespace

DataBaseW::DataBaseW(App& app) : QWidget(nullptr), app_(app) {
  setObjectName(QStringLiteral("DataBaseW"));
  setWindowTitle(QStringLiteral("Lyravox Database"));
  auto* info = new QVBoxLayout(this);
  LabeldbTOTAL = new QLabel(this);
  LabelOthersInfo = new QLabel(this);
  LabelDBName = new QLabel(this);
  for (QLabel* label : {LabelDBName, LabeldbTOTAL, LabelOthersInfo}) info->addWidget(label);
  info->addWidget(CmdSongList);
  LabeldbTOTAL->setObjectName(QStringLiteral("LabeldbTOTAL"));
  LabelOthersInfo->setObjectName(QStringLiteral("LabelOthersInfo"));
  LabelDBName->setObjectName(QStringLiteral("LabelDBName"));
}

void DataBaseW::Form_Load() {
  app_.dataBaseWData1().SetDatabaseName(percDATABASE(app_));
  ShowDatabaseStats();
  AddSongListName(app_);
}

// Counted with count(*): the same numbers as reading each kind's IDs, without reading them.
DataBaseW::SongCounts DataBaseW::CountSongs(platform::SqlDatabase* db) {
  const auto count = [db](const char* where) -> int64_t {
    if (!db) return 0;
    const auto n = db->Scalar(std::string("SELECT count(*) FROM Songs") + where);
    return n ? platform::DbInt(*n) : 0;
  };
  SongCounts c;
  c.total = count("");
  c.karaoke = count(" WHERE Karaoke = 'Y'");
  c.audio = count(" WHERE Type IN ('MP3','WAV')");
  c.video = count(" WHERE Type IN ('AVI','MPG','FLV','MP4','WMV')");
  c.midi = count(" WHERE Type IN ('MID','KAR')");
  c.text = count(" WHERE Type IN ('TXT','RTF')");
  return c;
}

void DataBaseW::ShowDatabaseStats() {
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

DataBaseW::~DataBaseW() = default;

std::string DataBaseW::percDATABASE(App& app) {
  const std::string path = WorkingPath(app);
  if (!app.utility().FileExists(path))
    app.dialogs().Message(kAppTitle, "Database not found please resinstall lyravox.", platform::MsgIcon::None,
                          platform::MsgButtons::Ok);
  return path;
}

// The chosen file is compacted into the working path, replacing it whole; the working file
// stays as it was when the chosen one is no database or the copy cannot be made. Both views
// let go of the file meanwhile.
void DataBaseW::cambiaDB() {
  const std::string working = WorkingPath(app_);
  const auto chosen = app_.dialogs().OpenFile("Open database", working, "Lyravox database (*.ro6pro)");
  if (!chosen || *chosen == working || !app_.utility().FileExists(*chosen)) return;
  app_.mainwData1().Close();
  app_.dataBaseWData1().Close();
  std::string error;
  bool copied = false;
  const std::string incoming = working + ".new";
  std::error_code ec;
  std::filesystem::remove(incoming, ec);
  if (auto source = platform::SqlDatabase::Open(*chosen, platform::SqlDatabase::Mode::Existing, &error)) {
    copied = source->CompactInto(incoming);
    if (!copied) error = source->LastError();
  }
  if (copied) {
    std::filesystem::rename(incoming, working, ec);
    copied = !ec;
    if (ec) error = ec.message();
  }
  std::filesystem::remove(incoming, ec);
  app_.mainwData1().SetDatabaseName(working);
  app_.dataBaseWData1().SetDatabaseName(working);
  if (!copied) {
    app_.dialogs().Message(app_.LangText(kTextError), *chosen + " - " + error, platform::MsgIcon::Critical,
                           platform::MsgButtons::Ok);
    return;
  }
  app_.dbWindowOptions().displayName = Utility::FileNameFromPath(*chosen, true);
  AddSongListName(app_);
}

// ---- Song lists ----

namespace {

constexpr char kStopOrMelodySet = 1;
constexpr char kStopOrMelodyClear = '\xFF';
constexpr uint8_t kOrderOfTheOptions = 255;  // order code 0 as stored

void SetSpecialNames(App& app, bool afterReading) {
  auto& table = app.playlist().SongListTable;
  table[0].name = app.LangText(kTextNoSongListOpen);
  table[10].name = "Song list TEMP";
  table[41].name = app.LangText(kTextFolderList1);
  table[42].name = "Song Folder list 2 - F12";
  table[43].name = app.LangText(kTextEntireDatabase);
  if (afterReading) table[44].name = "Demo Songs";
}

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
  std::unique_ptr<platform::SqlDatabase> db;
  if (app.utility().FileExists(path)) db = platform::SqlDatabase::Open(path, platform::SqlDatabase::Mode::Existing, nullptr);
  std::optional<platform::RecordSet> rows;
  if (db) rows = db->Query("SELECT * FROM SongList ORDER BY ID");
  if (rows && rows->FieldCount() >= 3) {
    rows->MoveFirst();
    for (size_t i = 1; i <= SongDatabase::kSongLists && !rows->Eof(); ++i, rows->MoveNext()) {
      SongListEntry& list = table[i];
      const std::string name = platform::DbText(rows->Field(0));
      if (!name.empty()) list.name = name;
      const std::string options = platform::DbText(rows->Field(2));
      if (options.size() < 3) continue;
      list.stopAtEnd = options[0] == kStopOrMelodySet;
      list.melody = options[1] == kStopOrMelodySet;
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
    for (int64_t i = 1; saved && i <= SongDatabase::kSongLists; ++i) {
      const SongListEntry& list = table[static_cast<size_t>(i)];
      saved = db->Execute("UPDATE SongList SET Nome = ? WHERE ID = ?", {list.name, i}) &&
              db->Execute("UPDATE SongList SET OPZIONI = ? WHERE ID = ?", {ListOptions(list), i});
    }
    saved = saved && transaction.Commit();
    if (!saved) error = db->LastError();
  }
  SetSpecialNames(app, false);
  if (!saved)
    app.dialogs().Message(app.LangText(kTextError), "The song lists could not be saved: " + error,
                          platform::MsgIcon::Critical, platform::MsgButtons::Ok);
  return saved;
}

std::string DataBaseW::DatedDisplayName(const std::string& shortDate) {
  std::string name = shortDate;
  for (char& c : name)
    if (c == '/') c = '_';
  return name + "Ro6Database.ro6pro";
}

void DataBaseW::DBOpzioniDefault(App& app, std::string& name) {
  if (name.empty())
    name = DatedDisplayName(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
  DbWindowOptions& o = app.dbWindowOptions();
  o = DbWindowOptions{};
  o.displayName = name;
  o.gridFontName = "Calibri";
  o.gridFontSize = 9;
  o.explorerFontName = "Calibri";
  o.explorerFontSize = 9;
  o.gridBackColor = 0xFFFFFF;
  o.explorerForeColor = 0xFFFFFF;
  o.sortColumn = 1;
  o.columnWidths = kDefaultColumnWidths;
}

// 34 lines in a fixed order that differs from the record's: the grid font size is written a
// second time on line 11.
std::string DataBaseW::FormatOptionsFile(const DbWindowOptions& o) {
  std::string text;
  auto line = [&text](const std::string& value) { text += value + "\r\n"; };
  line(Quoted(o.displayName));
  line(Quoted(o.gridFontName));
  line(std::to_string(o.gridFontSize));
  line(Flag(o.gridFontBold));
  line(Flag(o.gridFontItalic));
  line(std::to_string(o.gridBackColor));
  line(std::to_string(o.gridForeColor));
  line(std::to_string(o.explorerBackColor));
  line(std::to_string(o.explorerForeColor));
  line(std::to_string(o.sortColumn));
  line(std::to_string(o.gridFontSize));
  line(Flag(o.sortDescending));
  line(Quoted(o.explorerFontName));
  line(std::to_string(o.explorerFontSize));
  line(Flag(o.explorerFontBold));
  line(Flag(o.explorerFontItalic));
  for (int32_t width : o.columnWidths) line(std::to_string(width));
  return text;
}

void DataBaseW::DBSalvaOpzioni(App& app) {
  platform::WriteFileAtomic(app.InProgramFolder("dbopt.ini"), FormatOptionsFile(app.dbWindowOptions()));
}

// Made as the window is built, after app_; the constructor places it.
QPushButton* DataBaseW::SongListButton() {
  auto* button = new QPushButton(QStringLiteral("Song lists"), this);
  button->setObjectName(QStringLiteral("CmdSongList"));
  connect(button, &QPushButton::clicked, this, &DataBaseW::CmdSongList_Click);
  return button;
}

void DataBaseW::CmdSongList_Click() { app_.songListManager().Open(Qt::NonModal); }
