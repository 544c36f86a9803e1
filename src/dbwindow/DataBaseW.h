// The database window. This shell holds what the start-up reaches: the working database's
// path, the choice of another database when it is missing, and the window's options file.
// The options and the path need no window, so those members do not create it.
// User-interface thread.
#pragma once

#include <QWidget>
#include <string>

class App;
class QLabel;
class QPushButton;
namespace platform {
class SqlDatabase;
}

class DataBaseW : public QWidget {
  Q_OBJECT

 public:
  explicit DataBaseW(App& app);
  ~DataBaseW() override;

  // The load, while the window is still hidden: its data view on the working database, the
  // statistics and the song lists.
  void Form_Load();
  // Counts the songs by kind into the information labels, with the display name.
  void ShowDatabaseStats();
  // The songs by kind: MGV, CDG, AGV and pictures count only in the total (and as karaoke).
  struct SongCounts {
    int64_t total = 0, karaoke = 0, midi = 0, audio = 0, video = 0, text = 0;
  };
  static SongCounts CountSongs(platform::SqlDatabase* db);

  QLabel* LabeldbTOTAL;     // "Total : " and the number of songs
  QLabel* LabelOthersInfo;  // the counts by kind
  QLabel* LabelDBName;      // the working database's display name

  // The working song database, Database/RO6.ro6pro in the program folder; when that file is
  // missing the user is told so first, and the path is returned all the same.
  static std::string percDATABASE(App& app);
  // Lets the user pick another database file, which becomes the working database.
  void cambiaDB();

  // Song lists 1 to 40 from table SongList into the playlist's SongListTable, then the names
  // of the special entries. A row that cannot be read leaves its entry as it was; nothing is
  // reported.
  static void AddSongListName(App& app);
  // Entries 1 to 40 of SongListTable to table SongList in one transaction, then the special
  // names again. False when the table could not be written: the user has been told, and the
  // table is as it was.
  static bool SaveSongListName(App& app);

  // Every option to its default; the display name becomes `name`, or when that is empty the
  // dated default name, which is then also handed back in `name`.
  static void DBOpzioniDefault(App& app, std::string& name);
  // Writes the options to dbopt.ini; a failure leaves the old file and says nothing.
  static void DBSalvaOpzioni(App& app);
  // The text of dbopt.ini for these options.
  static std::string FormatOptionsFile(const struct DbWindowOptions& options);
  // The dated default display name: the short date with "/" made "_", then
  // "Ro6Database.ro6pro".
  static std::string DatedDisplayName(const std::string& shortDate);

 private:
  App& app_;

 public:
  // The song-list button, which opens the song-list manager beside this window.
  QPushButton* CmdSongList = SongListButton();

 public slots:
  void CmdSongList_Click();

 private:
  QPushButton* SongListButton();
};
