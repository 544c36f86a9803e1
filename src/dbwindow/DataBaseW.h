// The database window: the song table of the working database in a grid with list and type
// filters, in place of the main window while it is open. Its options (dbopt.ini), the working
// database's path and the song-list names need no window, so those members do not create it.
// User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbwindow/DbSelection.h"
#include "import/ImportAnalysis.h"
#include "platform/SqlDatabase.h"

class App;
class ClickLabel;
class FolderWalk;
class QFont;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableView;
class SongTableModel;
struct DbWindowOptions;

class DataBaseW : public QWidget {
  Q_OBJECT

 public:
  explicit DataBaseW(App& app);
  ~DataBaseW() override;

  // Load, activation, close (DataBaseW.cpp)
  // The load, while the window is still hidden. False when a step failed (a damaged
  // database): the user has been told, and the window must not be shown.
  bool Form_Load();
  bool Loaded() const { return loaded_; }
  // Shown modeless over the main window's place and size.
  void Show();
  // Hides the main window. The single-instance hand-off stays with it: a later start's song
  // must still reach the program while this window is open.
  void Form_Activate();
  // Options written, the view closed, back to the main window with no song list open. Each
  // step runs even when the one before it fails.
  void Form_Unload();
  void goto_Performance();
  // Asks first; Yes closes the window.
  void CmdClose_Click();
  void LabelClose_Click();
  void Labelminimize_Click();
  void LabelDatabase_Click();
  void LabelHelp_Click();
  // Runs the menu window's karaoke-monitor command.
  void ButtonKarMon_Click();
  // The busy state: hourglass pointer and the wait frame, painted at once.
  void mousePause();
  void mouseReady();
  // Disables (true) or enables the status frame, the close label and the grid; the menu,
  // help and minimise labels stay usable.
  void LockControls(bool lock);
  void LocalizeDatabaseWindow();
  // A line for the user while this window stands in for the main window and its status bar.
  void ShowStatus(const QString& text);
  // Window-level keys (Windows key codes; modifier state 1 Shift, 2 Ctrl, 4 Alt), seen before
  // the focused control handles them.
  void Form_KeyDown(int16_t keyCode, int16_t shift);
  void Form_KeyUp(int16_t keyCode, int16_t shift);
  // Five lines up for a positive rotation, five down for a negative one; keys and position
  // are not used.
  void MouseWheel(int32_t keys, int32_t rotation, int32_t x, int32_t y);

  // Grid query and filters (DataBaseWGrid.cpp)
  // Runs the grid's query again from the filters, the selection and the sort options. False
  // when the database refused it: the user has been told, and the rows shown stay.
  bool RefreshList();
  // The grid hidden behind the painted wait frame while a query runs, and shown again after.
  void BeginRefresh();
  void EndRefresh();
  // The WHERE text of the filters and the selection (" where ..." or empty), with the values
  // its "?" stand for.
  struct WhereClause {
    std::string text;
    std::vector<platform::DbValue> values;
  };
  WhereClause BuildWhereClause() const;
  static WhereClause BuildWhereClause(int listIndex, int typeIndex, const DbSelection& selection);
  // The grid's query as the record source reads it, and the query of the IDs in the same
  // order that the grid's model runs.
  static std::string GridQuery(const WhereClause& where, const DbWindowOptions& options);
  // The table's field shown in grid column 1..17; null for any other column.
  static const char* FieldOfColumn(int column);
  // The query's text up to its ORDER BY.
  static std::string GridSelect(const WhereClause& where);
  static std::string GridIdQuery(const WhereClause& where, const DbWindowOptions& options);
  void FillWindowLists();
  void cmbFilterList_Click();
  void CmbFilterType_Click();
  // Selection (DataBaseWSelection.cpp)
  void Cmd_ALLsel_Click();
  void Cmd_resetSel_Click();
  void Cmd_hideSel_Click();
  void CmdVisSel_Click();
  // Empties the selection and puts the current cell back on the marker.
  void ClearSelection();
  void DeselectCurrentRow();
  void MarkCurrentRow();
  void RestoreRowHeight();
  void HideEditors();
  void ShowSelectionCount();
  // Sets the list as the tools hand it over, without painting or refreshing.
  void assoMultiselection(const std::string& ids);
  // Grid events: the click in selection mode, a drag over `row` (a model row), the right
  // button, and the grid's keys (true when the key was the grid's).
  void DataGrid_Click();
  void DataGrid_MouseMove(int row);
  void DataGrid_MouseDown(Qt::MouseButton button);
  bool DataGrid_KeyDown(int16_t keyCode, int16_t shift);

  // The grid's current cell moved by the user's own move.
  void DataGrid_SelChange();

  // In-place cell editing (DataBaseWEditing.cpp)
  // Opens the editor of the current cell by its column and the song's type, or nothing.
  void editcell();
  void ShowTextEditor();
  // Lays `editor` over the current cell, `above` pixels higher than the cell's top, as wide as
  // the cell, and as high when `cellHeight`; shows it and gives it the focus.
  void PlaceOverCell(QWidget* editor, int above, bool cellWidth, bool cellHeight);
  // The one write path from the grid to table Songs: the current cell's field of the song in
  // the current row, by the row's ID, the value bound in the field's type. False when the
  // table did not take it: the user has been told, and the cell shows the stored value.
  bool WriteGridCell(const platform::DbValue& value);
  // One field of one song by the grid column's field name; false when no row took it.
  static bool StoreField(platform::SqlDatabase* db, int64_t id, int column, const platform::DbValue& value);
  bool EditMode() const;
  void OptionEdit_Click();
  void OptionSelection_Click();
  void DataGrid_DblClick();
  // Column 9 and 16 texts: "," read as ".", the leading number, shown with the system's
  // decimal separator.
  QString NormalisedNumber(const QString& text) const;
  // The cell editors' number: the longest leading number after blanks, "." as the point; 0
  // when there is none.
  static double LeadingNumber(const QString& text);
  // The text box's keys (true when taken) and its leave.
  bool TextFlex_KeyDown(int key);
  void TextFlex_Validate();
  // The close's leave of the cell editor or preview box that holds the focus, through that
  // box's own checks; a box left before was stored then.
  void CommitFocusedEdit();

  // Cell value editors (DataBaseWEditors.cpp)
  void BuildEditorFrames();
  void ShowListEditor();
  void ShowYesNoEditor();
  void ShowKeyEditor();
  void ShowSliderEditor(int32_t minimum, int32_t maximum, const QString& caption);
  // The muted-channels frame on the current cell, or centred for the selection.
  void CanaliMuti(bool centred);
  void ChooseMediaFile();
  void ChooseTextFile();
  void ClearCell();
  void SetMutedChannelsForSelection();
  // The editors' events. A combo's choice is the user's pick (mouse or arrow keys), never a
  // change the window makes; the key handlers return true when they took the key.
  void ListCombo_Click(int index);
  bool ListCombo_KeyPress(int key);
  void YNCombo_Click();
  bool YNCombo_KeyPress(int key);
  void KeyCombo_Click();
  bool KeyCombo_KeyPress(int key);
  void GeneralSlider_Change(int value);
  // Double-click on the slider.
  void GeneralSlider_Reset();
  // Release of the handle after a drag.
  void GeneralSlider_Commit();
  void CmdOKEdit_Click();
  void muteCh_Click();
  void muteCh_KeyDown();
  void CmdOKMute_Click();
  // Right-click on OK: this song alone, whatever is selected.
  void CmdOKMute_MouseUp();
  int32_t SliderDefault = 0;
  std::string PendingChOff;

  // Sorting, views and find (DataBaseWFind.cpp)
  // Orders the grid by the fields of the headers `first` and `second` (joined), descending when
  // `order` is "DESC" in any case and blanks; the selection is emptied. A header the grid does
  // not show orders nothing and says so.
  void ordinaDB(const std::string& first, const std::string& second, const std::string& order);
  void ComboVisual_Click();
  void CmdFind_Click();
  void CmdFindNext_Click();
  // The grid row (1 on) of the next cell of `column` holding the text after `fromRow`, going
  // round; 0 when none.
  int FindRow(const QString& text, int fromRow, int column);
  static int FindRowIn(platform::SqlDatabase* db, const SongTableModel& grid, const QString& text, int fromRow,
                       int column);
  void CMDokSrch_Click();
  // True when the key was the search box's own: Enter finds, Esc hides the frame.
  bool titoloRic_KeyDown(int key);
  void CmdSearchFilter_Click();
  // Row 0 of a grid column: its header; empty for none.
  std::string HeaderOf(int column) const;
  // The column a sort from the menu ordered by, for every later query.
  void StoreSortColumn(int column);

  // Preview pane (DataBaseWPreview.cpp)
  // Fills the pane from the grid's current row: its values, and the picture its Media names.
  void FillPreview();
  void LabelTitle_GotFocus();
  void LabelTitle_Validate();
  void LabelTone_GotFocus();
  void LabelTone_Validate();
  void LabelTempo_GotFocus();
  void LabelTempo_Validate();
  void LabelVol_GotFocus();
  void LabelVol_Validate();
  void labelCH_GotFocus();
  void labelCH_Validate();
  // Plays the previewed song through the main players, whatever "Autostart" says.
  void vbkPlay_Click();
  void vbkPause_Click();
  void vbkSTOP_Click();
  void vbkFF_Click();
  void vbkRw_Click();
  // A number as the pane reads it: blanks anywhere ignored, the longest leading decimal
  // number ("+3" 3, "12abc" 12), 0 when there is none.
  static double PreviewNumber(const QString& text);
  // Muted channels as typed, in the field's own form ("5,1" gives "1,5"); none when a part is
  // empty or not a channel 1 to 16.
  static std::optional<std::string> MutedChannels(const QString& text);

  // Moving, copying and duplicating songs between lists (DataBaseWMove.cpp)
  // The move and copy frames, floating hidden over the window, and the status frame's button
  // that shows the move frame.
  void BuildListFrames();
  void LocalizeListFrames();
  void SetListFrameCaptions();
  void CmdChangelist_Click();
  // Each shows its frame with the first list chosen, the grid disabled behind it; nothing
  // when the grid shows no song.
  void Framespostainlista();
  void F_Copiainlista();
  // OK moves the songs concerned to the chosen list (list 10 is refused, the frame stays
  // open); cancel only closes the frame.
  void CMDSpostaOK_Click();
  void CMDspostaEsc_Click();
  void Command4_Click();
  void Command3_Click();
  // Moves the song of a grid row (1 on) to the list chosen in the move frame, through the
  // cell write path.
  void MoveRowToList(int row);
  // Copies the songs concerned (all shown, else the selected, else the current row's) into
  // `target`, or each into its own list for 0, after asking; the grid ends ordered as before.
  void DUPLICA(int32_t target);
  // The bulk writes, each in one transaction: false, with the reason in the database's
  // LastError(), leaves the tables as they were.
  static bool MoveSongsToList(platform::SqlDatabase& db, const std::vector<int64_t>& ids, int32_t list);
  static bool DuplicateSongs(platform::SqlDatabase& db, const std::vector<int64_t>& ids, int32_t target);
  // One song's row (columns 2 to 40; Songlist from `target` unless it is 0) and its locators;
  // the new ID, 0 when no song has that ID, nothing on a failure.
  static std::optional<int64_t> CopySongRow(platform::SqlDatabase& db, int64_t id, int32_t target);
  // The one Locatori row the loaders read for `oldId` (the first stored), copied under `newId`;
  // true with nothing copied when the song has none.
  static bool CopySongLocators(platform::SqlDatabase& db, int64_t oldId, int64_t newId);

  // Set-up dialog (DBSetupW.cpp)
  // Opens the set-up dialog modal over this window; no visible control runs it.
  void CmdSetup_Click();

  // Options file (DataBaseWOptions.cpp)
  // Reads dbopt.ini; a file that cannot be read whole gives the defaults, written at once.
  static void ReadDBOpzioni(App& app);
  // The options a dbopt.ini text holds; false when it does not hold all 34 values.
  static bool ParseOptionsFile(const std::string& bytes, DbWindowOptions& options);
  void ApplyDBOpzioni();
  // Every option to its default; the display name becomes `name`, or when that is empty the
  // dated default name, which is then also handed back in `name`.
  static void DBOpzioniDefault(App& app, std::string& name);
  // Writes the options to dbopt.ini; a failure leaves the old file and says nothing.
  static void DBSalvaOpzioni(App& app);
  // The text of dbopt.ini for these options.
  static std::string FormatOptionsFile(const DbWindowOptions& options);
  // The dated default display name: the short date with "/" made "_", then
  // "Ro6Database.ro6pro".
  static std::string DatedDisplayName(const std::string& shortDate);

  // The working database and its song lists (DataBaseWLists.cpp)
  void ShowDatabaseStats();
  // The songs by kind: MGV, CDG, AGV and pictures count only in the total (and as karaoke).
  struct SongCounts {
    int64_t total = 0, karaoke = 0, midi = 0, audio = 0, video = 0, text = 0;
  };
  static SongCounts CountSongs(platform::SqlDatabase* db);
  // The working song database, Database/RO6.ro6pro in the program folder; when that file is
  // missing the user is told so first, and the path is returned all the same.
  static std::string percDATABASE(App& app);
  // Song lists 1 to 40 from table SongList into the playlist's SongListTable, then the names
  // of the special entries. A row that cannot be read leaves its entry as it was; nothing is
  // reported.
  static void AddSongListName(App& app);
  // Entries 1 to 40 of SongListTable to table SongList in one transaction, then the special
  // names again. False when the table could not be written: the user has been told, and the
  // table is as it was.
  static bool SaveSongListName(App& app);

  // Analysis of a file for the import (src/import/windows/DataBaseWCheck.cpp). Each fills the import's
  // shared record and appends to its lists; only the MIDI analysis sets the key, so after any
  // other file the record keeps the last MIDI song's key.
  void Check(const std::string& path);
  void CheckMidiFile(const std::string& path);
  void CheckAudioFile(const std::string& path);
  void CheckVideoFile(const std::string& path);
  // What the analysis reads besides the file, taken now from the options and tables.
  static ImportAnalysisInputs ImportInputs(App& app);
  // True when a Songs row's File names a file `fileName` (the name after the last "/" or "",
  // whole, without regard to case).
  static bool SongFileNameStored(platform::SqlDatabase& db, const std::string& fileName);
  // Copies, or moves when `moveTwin`, the CD+G file `sourceBase`.cdg (its name in any case) to
  // `targetBase`.cdg; nothing when there is none. The outcome is not reported.
  static void copyCDG(const std::string& sourceBase, const std::string& targetBase, bool moveTwin);
  // The import window for chosen files (the button ADD, the menu's "Import songs").
  void ADD_Click();
  void NormalImport();
  // Replaces the songs of the working database by those of an older version's file, after
  // the questions and the chooser (src/import/windows/DataBaseWOldImport.cpp). `skipPCG` 6 leaves the
  // per-channel programs, banks and volumes unset, 7 imports them.
  void CmdImportFrom47_Click();
  void ImportaDaLx47(int skipPCG);
  // The type and karaoke flag of one file into the shared analysis record; `karaoke`, when not
  // empty, stands for what the MIDI and audio files would say.
  void checkfromLx47(const std::string& NomeFile, const std::string& karaoke);
  QPushButton* CmdImportFrom47 = nullptr;
  // Analyses again the files of the selected songs (all shown, the selection, else the current
  // row) and stores their karaoke flags, all in one write (src/import/windows/DataBaseWRecheck.cpp).
  void CHECK_FILE();
  std::vector<int64_t> RecheckIds();

  // The explorer panel (src/import/windows/DataBaseWExplorer.cpp): the files of a folder, or the
  // folders below it after a scan, handed to the import window.
  static constexpr int kFileTypeCount = 9;
  void BuildExplorer();
  void LocalizeExplorer();
  void ApplyExplorerOptions(const QFont& font, const std::function<void(QWidget*)>& colour);
  void Check_TipoFile_Click();
  void Drive1_Change();
  void Dir1_Change();
  void CmdDesktop_Click();
  void Label8_Click();
  void CmdDocuments_Click();
  void Label12_Click();
  void File1_MouseDown(Qt::MouseButton button);
  void FolderList_MouseDown(Qt::MouseButton button);
  void FolderList_Click(QListWidgetItem* item);
  void Check_ScanSubDir_Click();
  void CMDSTOPScan_Click();
  void CmdSelAllFile_Click();
  void CmdexpRid_Click();
  // Hands the chosen files, or in folder mode the chosen folders, to the import window.
  void CmdImport_Click();
  // The folder the tree shows; setting it from code moves the file list as a click does.
  std::string Dir1Path() const;
  void SetDir1Path(const std::string& path);
  // The file list's pattern: the checked types' patterns apart by ";".
  std::string File1Pattern() const;
  // The folder list is shown: the panel hands folders, not files.
  bool FolderMode() const;
  bool FolderScanRunning() const;
  // Asks a running scan to stop and waits for it.
  void StopFolderScan();
  std::vector<std::string> SelectedFolders() const;
  QGroupBox* Frame1;
  QComboBox* Drive1;
  QTreeWidget* Dir1;
  QListWidget* File1;
  QListWidget* FolderList;
  std::array<QCheckBox*, kFileTypeCount> Check_TipoFile{};
  QPushButton* Check_ScanSubDir;  // hidden: the folder mode's toggle
  QPushButton* CMDSTOPScan;       // hidden
  QPushButton* CmdImport;
  QPushButton* CmdSelAllFile;
  QPushButton* CmdDesktop;
  QPushButton* CmdDocuments;
  QPushButton* CmdexpRid;
  ClickLabel* Label8;
  ClickLabel* Label12;
  QLabel* LabelWarning;

  // Whole-database operations (DataBaseWFile.cpp). A file that replaces another is always a
  // checked song database, compacted beside its target and renamed over it; a failure is
  // shown and leaves the target as it was.
  // The status frame's database buttons and the window's own database popup menu.
  void BuildDatabaseFileButtons();
  // The status frame's import button (src/import/windows/DataBaseWImport.cpp).
  void BuildImportButton();
  void LocalizeDatabaseFileButtons();
  // Lets the user pick another database file, which becomes the working database.
  void cambiaDB();
  void CmdApriDatabase_Click();
  // Empties the selection and shows every row again before saving a copy.
  void CommandSAVECOPY_Click();
  // Offers to save a copy first, then asks before emptying the database.
  void CMD_SVUOTA_Click();
  // Empties Songs and Locatori (list names and sample banks stay) and compacts the file.
  void EmptyDatabase();
  // Saves a copy of the working database under a name the user picks.
  void salvaDB();
  void CmdBackUp_Click();
  void BackUpDB();
  // Puts the backup back as the working database, after asking.
  void CmdRestore_Click();
  void PopOpenDB_Click();
  // Adds the songs of another database file the user picks.
  void PopDBadd_Click();
  // Adds every song of the database at `path` with new IDs, all of them or none.
  void MergeDatabase(const std::string& path);
  // The one backup, in the program folder.
  static std::string BackupPath(App& app);

  // Reports of the rows shown (src/dbwindow/UtilityExport.cpp). Their buttons are made hidden
  // and nothing shows them.
  void BuildReportButtons();
  // Save dialog with the overwrite question, then Utility.WriteHtmlReport.
  void CmdReportHTML_Click();
  // Pops up the menu window's report menu PopEXPORTxls.
  void CmdReportXLS_Click();
  QPushButton* CmdReportHTML;
  QPushButton* CmdReportXLS;

  // Deleting and removing songs (DataBaseWDelete.cpp). Each write of rows is one transaction,
  // Locatori before Songs: a refusal is shown and leaves both tables as they were.
  void BuildSongToolButtons();
  void LocalizeSongTools();
  // Asks, then deletes every shown song (all selected), else the ID list's songs (shown or
  // not), else the current row's song, with their locators. True when songs were deleted.
  bool DELETE_fromDB();
  void Command2_Click();
  // Asks, stops everything playing, deletes the shown songs' regular files and the rows of
  // those whose file went or was not there; a file that stays keeps its row and is named.
  void REMOVE_fromDB();
  void CommandSvuota_Click();
  // The songs and their locator rows; the number of songs deleted, nothing when the database
  // refused (the reason in its LastError()), the tables then as they were.
  static std::optional<int64_t> DeleteSongs(platform::SqlDatabase& db, const std::vector<int64_t>& ids);
  // The shown songs' IDs in grid order.
  std::vector<int64_t> ShownIds() const;
  QPushButton* Command2;
  QPushButton* CommandSvuota;
  QPushButton* CommandOrph;

  // Path replacement, duplicates and the orphan check's entry (DataBaseWPaths.cpp)
  void BuildReplaceFrame();
  void CmdReplacePerc_Click();
  void ButtonBrowse_Click();
  void Command6_Click();
  void Command5_Click();
  // Every occurrence of `oldText` in File, case-sensitive, of the shown rows (all selected),
  // else the ID list's, else the current row's; the grid then shows those rows.
  void REPPERC_fromDB(const std::string& newText, const std::string& oldText);
  // Shows the ID list's songs (else the current row's); unless `showOnly`, each File becomes
  // `folder`, "/" and the file's name.
  void NEWPERC_fromDB(const std::string& folder, bool showOnly);
  void CmdDuplicati_Click();
  void CommandOrph_Click();
  // The browse dialog's filter for a stored path, by its type; empty for a type it has none for.
  static std::string ReplaceBrowseFilter(App& app, const std::string& path);
  QPushButton* CmdReplacePerc;  // hidden
  QPushButton* CmdDuplicati;    // hidden
  QFrame* FrameReplacePerc;
  QLabel* LabelRep;
  QLabel* LabelCambiada;
  QLabel* LabelCambiaA;
  QLineEdit* TextOld;
  QLineEdit* TextNewP;
  QPushButton* ButtonBrowse;
  QPushButton* Command6;  // OK
  QPushButton* Command5;  // cancel

  // Copying and moving song files (DataBaseWFileTools.cpp). The rows are every shown row (all
  // selected), else the ID list's, else the current row's. A move never replaces a file, and
  // the new paths are written in one transaction once the files are in place.
  void BuildFileToolButtons();
  void LocalizeFileTools();
  void COPYFILE();
  void FileMove();
  void CopyFilesToFolder(const std::string& folder, bool updatePaths);
  void MoveFilesToFolder(const std::string& folder, bool updatePaths);
  // Shows the current row's file in the desktop's file manager and minimises this window.
  void Open_inexplorer();
  void CmdCopy_Click();
  void CmdShell_Click();
  // The model rows of the file tools, in grid order: all shown, else the selected, else the
  // current one (none on an empty grid).
  std::vector<int> ChosenRows() const;
  // `from` to `to`, never over a file there; across file systems copied, checked and then
  // removed. False leaves both places as they were.
  static bool MoveSongFile(const std::string& from, const std::string& to);
  // The CD+G twin of an audio file: its path with ".cdg" in any case, or empty when none.
  static std::string CdgTwinOf(const std::string& audioPath);
  QPushButton* CmdCopy;   // hidden
  QPushButton* CmdShell;  // hidden

  // Selection bulk edits, title clean-up and field split (DataBaseWBulkEdits.cpp). Every walk
  // stores its rows in one transaction: a refusal is shown and no row is changed.
  void CmdUseName_Click();
  void UsaNomeComeTitolo();
  // Title from the File of a grid row (1 on).
  void TitleFromFileName(int32_t row);
  void TitleFromFileNameCurrent();
  void TitleFromFileNameSelected();
  // `text`, cut to 128 characters, into the column "TITLE", "INTERPRETER" or "AUTHOR" of every
  // shown song (all selected) or of the selected ones; nothing for any other word.
  void MultiAggiornaCampo(const std::string& text, const std::string& field);
  void TitleToUppercase(uint8_t mode);
  void SplitFields(uint8_t mode);
  // The file name of a stored path without its last four characters; "" for an empty path.
  static std::string TitleOfFile(const std::string& file);
  // The grid column a clean-up mode changes (3, 4 or 5), 0 for no mode; the cleaned text.
  static int CleanedColumn(uint8_t mode);
  static std::string CleanedText(uint8_t mode, const std::string& text);
  // A title cut at its hyphens: the new Title and Artist, nothing where the cell stays.
  struct SplitCells {
    std::optional<std::string> title;
    std::optional<std::string> artist;
  };
  static SplitCells SplitTitle(uint8_t mode, const std::string& title);
  QPushButton* CmdUseName;

  DbSelection Selection;
  int16_t Loading = 0;  // -1 for the whole of the load

  // Controls
  QFrame* BarPic;
  ClickLabel* LabelDatabase;
  ClickLabel* LabelHelp;
  ClickLabel* Labelminimize;
  ClickLabel* LabelMaximize;
  ClickLabel* LabelClose;
  QGroupBox* FrameStatusDB;
  QPushButton* CmdClose;
  QPushButton* ADD;  // "Import songs"
  QPushButton* CmdSongList;  // hidden: opens the song-list manager beside this window
  QLabel* LabelFlt;
  QComboBox* cmbFilterList;
  QComboBox* CmbFilterType;
  QLabel* Label11;
  QLabel* LabelDspl;  // hidden, with its box
  QComboBox* ComboVisual;
  QPushButton* Cmd_ALLsel;
  QPushButton* Cmd_resetSel;
  QPushButton* Cmd_hideSel;
  QPushButton* CmdVisSel;
  QPushButton* CmdFind;
  QGroupBox* FrameSearch;
  QLineEdit* titoloRic;
  QRadioButton* OptionSearch;  // "Title", the one search column
  QPushButton* CmdFindNext;
  QPushButton* CMDokSrch;
  QPushButton* CmdSearchFilter;  // hidden
  QRadioButton* OptionEdit;
  QRadioButton* OptionSelection;
  QLineEdit* TextFlex;
  QFrame* FrameEdit;  // the slider frame
  QSlider* GeneralSlider;
  QLabel* GeneralDesk;
  QLabel* EditNumeric;
  QPushButton* CmdOKEdit;
  QFrame* FrameMute;
  std::array<QCheckBox*, 16> muteCh{};
  QPushButton* CmdOKMute;
  QGroupBox* Frame2;  // "Preview"
  QLineEdit* LabelID;
  QLineEdit* LabelTitle;
  QLineEdit* LabelINFO;
  QLineEdit* LabelTone;
  QLineEdit* LabelTempo;
  QLineEdit* LabelTempoOr;
  QLineEdit* LabelCH;
  QLineEdit* LabelVol;
  QLineEdit* LabelPerc;
  QLabel* ImageInfo;
  QPushButton* vbkPlay;
  QPushButton* vbkPause;
  QPushButton* vbkRw;
  QPushButton* vbkSTOP;
  QPushButton* vbkFF;
  QTableView* DataGrid;
  SongTableModel* GridModel;
  QGroupBox* FrameInfo;
  QLabel* LabelDBName;
  QLabel* LabeldbTOTAL;     // "Total : " and the number of songs
  QLabel* LabelOthersInfo;  // the counts by kind
  QLabel* LabelShown;
  QLabel* LabelSelezionati;
  QLabel* LabelStatus;
  QFrame* FrameWait;
  ClickLabel* Label13;
  QLabel* LabelWait;
  QLabel* LabelInfoWait;
  // The cell editors' and list frames' boxes, hidden until their commands show them.
  QComboBox* ListCombo;
  QComboBox* ListCombo2;
  QComboBox* ListCombo3;
  QComboBox* YNCombo;
  QComboBox* KeyCombo;
  // The move and copy frames (ListCombo2 and ListCombo3 are their list boxes).
  QPushButton* CmdChangelist;
  QFrame* FrameLISTA;
  QLabel* LabeSposta;
  QPushButton* CMDSpostaOK;
  QPushButton* CMDspostaEsc;
  QFrame* FrameCopyList;
  QLabel* LabelCopyList;
  QPushButton* Command4;  // OK
  QPushButton* Command3;  // cancel
  QPushButton* CmdApriDatabase;
  QPushButton* CommandSAVECOPY;
  QPushButton* CMD_SVUOTA;
  QPushButton* CmdBackUp;   // hidden
  QPushButton* CmdRestore;  // hidden
  QMenu* PopOpenDB;         // nothing shows it
  QAction* PopDBopen;
  QAction* PopDBadd;

 public slots:
  void CmdSongList_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Runs one analysis on the shared record and lists the file when it was refused.
  void RunAnalysis(const std::string& path, void (*analyse)(const std::string&, const ImportAnalysisInputs&, FileAnalysis&));
  void BuildTitleStrip();
  void BuildStatusFrame();
  void BuildGrid();
  void BuildInfoFrame();
  void BuildWaitFrame();
  void BuildHiddenEditors();
  void BuildPreview();
  void BuildSearchFrame();
  void InstallGridEvents();
  void InstallSelectionPainting();
  // Adds a model row's song to the selection and paints it.
  void AddRowToSelection(int row);
  // One edit box's leave: `store` gives the value to store for the box's text, or none to put
  // the text it had back.
  void LeavePreviewBox(QLineEdit* box, const char* column,
                       const std::function<std::optional<platform::DbValue>(QLineEdit*)>& store);
  void ShowPreviewPicture(const QString& media);
  // Makes (row, column) current without counting as the user's move.
  void SetCurrentCell(int row, int column);
  void InstallKeyHooks();
  void PlaceWaitFrame();
  // Closes the window through its close sequence; the window goes once the event loop runs.
  void CloseWindow();
  void ShowDatabaseError(const std::string& what);
  QFrame* BuildListFrame(const char* name, QLabel*& label, QComboBox* lists, QPushButton*& ok, QPushButton*& cancel);
  void ShowListFrame(QFrame* frame, QComboBox* lists);
  void CloseListFrame(QFrame* frame);
  // True, after telling the user, when `list` is the play queue.
  bool RefuseQueueList(int32_t list);
  // The songs to `list` in the working database; a refusal is told.
  bool MoveSongs(const std::vector<int64_t>& ids, int32_t list);
  void ReportListWriteFailure(const std::string& what, const std::string& reason);
  // Both views let go of the working file while `target` is replaced by a copy of `source`,
  // then point at the working file again.
  bool ReplaceWholeFile(const std::string& source, const std::string& target, std::string& error);
  void ReopenViews();
  // Deletes the songs with DeleteSongs and shows the grid's rows less them; a refusal is
  // told. The number deleted, nothing on a refusal.
  std::optional<int64_t> DeleteAndShowRest(const std::vector<int64_t>& ids);
  // The grid shows `ids` in that order, those still in the table.
  void ShowRows(const std::vector<int64_t>& ids);
  // Points the grid at the songs `ids`, in the sort order of the options.
  bool ShowSongs(const std::vector<int64_t>& ids);
  void DeleteShownSongs();
  // Lets go of every song file the players and the sequencer may hold.
  void ReleaseSongFiles();
  // The shown songs REMOVE_fromDB takes, in grid order.
  std::vector<int64_t> RemoveTargets();
  // One cell of a bulk edit: grid column `column` of song `id`.
  struct CellChange {
    int64_t id = 0;
    int column = 0;
    std::string value;
  };
  // The changes in one transaction, then the cells read again; a refusal is shown and leaves
  // every row as it was.
  bool StoreCells(const std::vector<CellChange>& changes);
  void FinishWalk(const std::vector<CellChange>& changes, bool all);
  // The rows of a clean-up or split walk after its question; the model rows.
  std::vector<int> WalkRows();
  void ShowProgress(const QString& prefix, const QString& text, bool paint);
  std::string replaceBrowseFilter_;  // the browse dialog's filter, kept for a type without one
  // The grid's rows and the statistics of the working database as it is now.
  void ShowWorkingDatabase();
  // The songs of the database attached as "merged" into Songs; the reason of a failure.
  std::string MergeSongs(platform::SqlDatabase& db);
  // The songs of an older-format file into Songs; the reason of a failure.
  std::string MergeOldFormat(platform::SqlDatabase& db, const std::string& path);

  // False when a run goes on: its window is only raised.
  bool OpenImportWindow();
  // Swaps the new database in when every old row has landed, or tells why nothing changed.
  void FinishOldImport(const std::string& path, const std::string& target, std::string error, bool noLocators);
  void PlaceExplorer();
  void SetExplorerListWidth(int pixels);
  void RefreshDrives();
  void FillFile1();
  // The subfolders of a folder of the tree, read when it is first opened, or `again`.
  void FillFolderItem(QTreeWidgetItem* item, bool again = false);
  void FolderScanEnded();

  App& app_;
  // The explorer panel's state.
  std::string dir1Path_;
  std::string file1Path_;
  std::string file1Pattern_;
  bool explorerWide_ = false;
  QWidget* explorerSpace_ = nullptr;  // holds the narrow panel's place in the body
  QHBoxLayout* expRidRow_ = nullptr;
  std::unique_ptr<FolderWalk> walk_;
  // The song the pane shows, as its grid row gave it: the stores and Play never take these
  // from the boxes.
  int64_t previewId_ = 0;
  std::string previewType_;
  std::string previewPath_;
  QString focusValue_;  // the text the edit box had when it took the focus
  int ownMoves_ = 0;    // while the window itself moves the current cell
  // The song and column the open editor was opened on; its writes go there.
  struct EditTarget {
    int64_t id = 0;
    int column = 0;
  };
  EditTarget editTarget_;
  // The mute frame's song and its ChOff as opened: the frame writes there alone, even when
  // opened for the selection over another column.
  EditTarget muteTarget_;
  QString muteOpenedText_;
  bool sliderDragged_ = false;
  bool WriteMutedChannels(const std::string& text);
  // Sets ChOff of the MIDI-type songs among `ids` in one statement; false when it was not
  // stored: the user has been told.
  bool StoreMutedChannels(const std::vector<int64_t>& ids);
  bool textFlexOpen_ = false;
  bool CommitTextEditor();
  // The event hooks go first when the window goes: the controls' last events must not reach
  // a window half destroyed.
  std::vector<QObject*> hooks_;
  bool loaded_ = false;
  bool unloaded_ = false;
};
