// File, text and list helpers that every subsystem calls. User-interface thread.
#pragma once

#include <QPointer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ShortcutKeyTable.h"
#include "app/ShortcutSeams.h"
#include "sequencer/KeyNameTable.h"

class App;
class FolderWalk;
struct MidiEventList;
class QAbstractScrollArea;
class QComboBox;
class QImage;
class QTextBrowser;
struct Settings;
class QListWidget;
class QWidget;

// Keeps the import's folder scan and the existence test out of each other's way.
struct FolderScanFlags {
  bool scanActive = false;  // the import is enumerating one folder's files
  // The user asked a running recursive scan to stop: set on the user-interface thread, read
  // by the walk's thread.
  std::atomic<bool> stopScan{false};
};

// The media explorer's favourite folders, entries 1..10; an empty entry is a free slot.
struct FavouritePaths {
  static constexpr int kCount = 10;
  std::array<std::string, kCount + 1> entry{};  // element 0 stays empty
};

// How FileExists reads '*' and '?' in the last path component.
enum class PathMatch { Literal, Pattern };

// The order SortedListInsert keeps.
struct ListOrder {
  bool ascending = true;
  bool byText = true;          // by text, else by the texts' numeric values
  bool byData = false;         // by item data; takes precedence over byText
  bool caseSensitive = false;  // for byText
};

class Utility {
 public:
  explicit Utility(App& app);

  // Files and folders
  // True when the path names an existing normal (not hidden) file, not a folder; paths of
  // two characters or fewer are never files. The path is taken literally unless `match`
  // asks for a pattern, when '*' and '?' in its last component match any file of its folder.
  bool FileExists(const std::string& path, PathMatch match = PathMatch::Literal) const;
  // FileExists of a literal path outside a folder scan; safe on any thread.
  static bool NormalFileExists(const std::string& path);
  // True for any existing file or folder.
  static bool FileExistsByAttr(const std::string& path);
  // Writes the text and CR LF as Windows-1252 (UTF-8 only when the text has characters the
  // code page lacks), replacing the file whole. A failure shows "File access error.".
  bool SaveTextFile(const std::string& path, const std::string& text);
  // Reads the whole file into `text`; on failure `text` keeps its value and a message shows.
  bool LoadTextFile(const std::string& path, std::string& text);
  // As LoadTextFile, without a message.
  static bool ReadWholeFileQuiet(const std::string& path, std::string& text);
  // The last component of a path split at '/' and '\'; without its extension unless asked.
  static std::string FileNameFromPath(const std::string& path, bool withExtension);
  // Replaces the characters a file name cannot hold by '_', in place; returns the text.
  static std::string& SafeFileName(std::string& text);
  // The folder the user picks, or "" when cancelled.
  std::string BrowseForFolder();
  // Encodes the WAV into the MP3 at the export quality (1 to 9) on a worker thread while the
  // user-interface thread goes on with its events. True once the MP3 is in place; otherwise
  // false with the reason in `error`, and the target as it was.
  static bool ConvertWavToMp3(const std::string& wavPath, const std::string& mp3Path, uint8_t quality,
                              std::string* error = nullptr);

  // Favourite folders, kept in lxfav.pathlist in the program folder
  void LoadFavouritePaths();
  void SaveFavouritePaths();
  FavouritePaths& favourites() { return favourites_; }
  FolderScanFlags& scanFlags() { return scanFlags_; }

  // Folder scan for the import and the media explorer (UtilityFolders.cpp)
  // The files of one folder that match the ';'-separated patterns (see FolderFiles), with
  // scanActive set while they are enumerated; `flag` 0 for the import, -1 for the explorer.
  std::vector<std::string> AddFolderFiles(const std::string& folder, const std::string& patterns, int16_t flag);
  // A started walk of every folder below `folder`, stopped by scanFlags().stopScan; with
  // `addFiles` -1 it gathers the matching files of the folder, then of each folder below it
  // (FolderWalk::onFiles).
  std::unique_ptr<FolderWalk> ScanSubfolders(const std::string& folder, const std::string& patterns,
                                             int16_t addFiles);

  // Text and conversions
  // The window whose font and width TextWidthPixels uses (the main window, once built).
  void SetMeasureWindow(QWidget* window);
  // Width of the text in the measuring window's font; a text of 80 characters or more
  // counts as the window's inner width.
  int32_t TextWidthPixels(const std::string& text) const;
  // The little-endian value of bytes first..last (last below 1: the array's end); the top
  // byte carries the sign unless `isUnsigned`, and a single byte is always unsigned. A bad
  // range shows "Byte conversion Error!" and gives -1; indexes outside the array give 0.
  double BytesToNumber(std::span<const uint8_t> bytes, int64_t first, int64_t last, bool isUnsigned);
  // The channel numbers (1..16) of the mask's set bits, highest first, joined by ",".
  static std::string MaskToChannelList(int32_t mask);
  // Check boxes hold 1 and 0; any other value (2, a greyed box) is not checked.
  static uint8_t BoolToByte(bool flag) { return flag ? 1 : 0; }
  static bool ByteToBool(uint8_t value) { return value == 1; }
  // True unless the text is groups of two upper-case hex digits, each followed by one blank
  // or '|'; the last group may lack its separator and may have one digit.
  static bool IsBadHexText(std::string_view text);
  // The number a typed text starts with: leading blanks skipped, an optional sign, digits with
  // at most one "." as the decimal point; 0 when the text starts with no number.
  static double LeadingNumber(std::string_view text);
  // The text from its first to its last kept character (a letter a-z, a digit, or one of
  // ò è ù à ì, in either case), unchanged between them; empty when there is none. Counted by
  // characters, so a character of several UTF-8 bytes is never cut.
  static std::string TrimNonAlphanumeric(const std::string& text);

  // Lists and combo boxes
  // Inserts the item where `order` puts it among the sorted items and returns its index; with
  // `resort` it sorts the existing items instead and returns the last place found. Comparing by
  // numeric value throws std::invalid_argument for a text that is not a number.
  static int32_t SortedListInsert(QListWidget& target, const std::string& text, int32_t itemData,
                                  ListOrder order, bool resort);
  static int32_t SortedListInsert(QComboBox& target, const std::string& text, int32_t itemData,
                                  ListOrder order, bool resort);
  // Adds an item with its data; a number is written with a point and no blanks.
  static void ComboAddItemWithData(QComboBox& combo, const std::string& value, int32_t itemData);
  static void ComboAddItemWithData(QComboBox& combo, double value, int32_t itemData);
  static void ComboClear(QComboBox& combo);

  // Skin pictures and sound banks read at start-up
  void LoadSkinPictures();
  // Its two halves: the icons and small pictures, and the background picture, which shows
  // only once a song is loaded.
  void LoadSkinIcons();
  void LoadBackgroundPicture();
  // The picture in the file, its format read from the contents; empty when it cannot be read.
  static QImage PictureFrom(const std::string& path);
  // The bank file of 16 slots of 128 bytes, channel n at (n - 1) x 128. Loading takes a file
  // of all 16 records or changes nothing and shows "Bank not loaded"; a failed save keeps the
  // old file and shows "File access error." with the path. False for a failure.
  bool LoadBankFile(const std::string& path);
  bool SaveBankFile(const std::string& path);
  // The program folder's Bank.lbk under whatever letter case it has on disk; "Bank.lbk" when
  // there is none.
  std::string BankFilePath() const;
  // The main window's picture at its inner size: the song's media picture when it can be read
  // and is no video, else the background picture; none while "MediaImgMode" is neither 0
  // nor 2.
  void ShowBackgroundPicture();

  // Main-window adjustments made at start-up
  // The lyric display tick's period from "Fps": 0..3 give 50, 100, 200 and 400 ms; any other
  // value leaves it as it is.
  void ApplyDisplayRate();
  // With "HI_Contr" on: larger, white status texts on the bars, the time line hidden.
  void ApplyHighContrast();

  // The please-wait window. `close` -1 unloads it; 0 loads it when needed, sets its two
  // texts and shows them at once; any other value does nothing.
  void ShowWaitingWindow(const std::string& title, const std::string& subtitle, int16_t close);
  // Opens a web address in the desktop's browser; anything else, or a page the desktop cannot
  // open, shows "Impossible to open web page." with the error code.
  void OpenInBrowser(const std::string& target);
  // Asks the version service for the newest release and offers its download page when it is
  // newer than this one; Yes opens the page and ends the program. `silent` (the start-up)
  // says nothing else, and gives up within seconds when the server does not answer.
  void CheckForUpgrades(bool silent);
  // The song shops of online.ini into the More Songs items, in its order.
  void FillSongShopLinks();
  // Asks for a title or an artist and opens the web search for its MIDI files.
  void WebSearchSong();

  // Sample banks
  // Table SAMPLES back to its 100 default rows (banks and pads 1 to 10, volume 100, no file),
  // on the main window's view of the working database, in one transaction: a failure leaves
  // the table as it was and says so. False for a failure.
  bool ResetSampleBanks();

  // Key-name and effect tables
  // The 30 key names, unless "ChrdNotate" is 100, which keeps the table as it is.
  void FillKeyNameTable();
  const KeyNameTable& keyNames() const { return keyNames_; }
  // The main window's four effect lists: reverb and echo names for the current song's player
  // and for the second audio track, preset 1 selected in each.
  void FillVocalEffectCombos();

  // The playing song's settings (UtilitySaveSettings.cpp)
  // Writes the playing song's tempo, muted channels, transposition and volume to its row, in
  // one transaction, and confirms it on the status label; a song outside the database is left
  // alone, and a database that cannot be written shows that nothing was saved, and why.
  void SaveSongSettings();
  // The muted channels, 1..16 ascending, joined by commas; empty when none is muted.
  std::string MutedChannelList() const;

  // The played-songs log (UtilitySiaeLog.cpp), kept in memory for the run.
  // Starts again with its header: the date and time of now.
  void ResetSiaeLog();
  // One line for the song that has just started: the time, its author ("No auth." for fewer
  // than 3 characters or a song outside the database) and its title's first 32 characters.
  void AppendSiaeLine();
  // The log's save point: nothing is stored, the list ends with the run. Always true.
  bool SaveSiaeLogFile();

  // User sounds, user kits and the drum-part map (user-interface thread)
  // Sends user sound n (1..96) to the channel, or on channel 10 user kit n, which becomes the
  // live kit; the channel's bank bytes become the sound's.
  void SelectUserSound(int channel, int n);
  // Makes the kit's (0..96) notes the live drum-note tables, sending each note's drum
  // parameters after it; a song whose timer runs is paused around it and resumed.
  void ActivateUserKit(int kit);
  // The five drum parameters of one note to the synthesizer, addressed to the note that
  // sounds; nothing while the synthesizer is not the engine.
  void SendDrumNoteParams(uint8_t note);
  // Only while a user kit is live: the drum-note tables back to neutral, and sent.
  void ResendUserKitNotes();
  // Writes the song's eight drum parts into the drum-note map and levels.
  void ApplyDrumPartMap();

  // User sound and user kit files (UtilityUserFiles.cpp; user-interface thread)
  // The readers take any file: a slot past its end reads as an empty sound, or as the kit's
  // default. A missing file is made, empty. They are quiet and false when the file cannot
  // be read; the writers show "File access error." with the path and leave the old file whole.
  std::string UserSoundsPath() const;  // UserSounds.lpg
  std::string UserKitsPath() const;    // UserDrums.lud
  // Kits 0..96 at their defaults, and the live drum-note tables neutral. Sends nothing.
  void InitUserKits();
  // The 96 user sounds from UserSounds.lpg, or the given file; their names (24 of their 32
  // characters) become instrument names 128..223.
  bool LoadUserSounds();
  bool ReadUserSoundsFile(const std::string& path);
  bool SaveUserSounds();
  bool WriteUserSoundsFile(const std::string& path);
  // The default kits, then kits 1..96 from UserDrums.lud; their names become kit names 128..223.
  bool LoadUserKits();
  bool SaveUserKits();
  // One kit (1..96) as a .udk file, or from one into kit slot `kit`, its name in the kit names
  // at once; the import changes memory only.
  bool ExportUserKit(int kit, const std::string& path);
  bool ImportUserKit(int kit, const std::string& path);
  void RefreshUserKitNames();
  // The 96 user sounds to a .usr file, or from one, which then becomes UserSounds.lpg, through
  // the dialogs; the import is true when it took a file.
  void ExportUserSounds();
  bool ImportUserSounds();

  // Locators. The buttons are drawn on the user-interface thread (src/mainwindow/), asked
  // for by the engine through its SongDisplay notices; GoToLocator and
  // FollowLocators also run inside the sequencer tick, which changes no window itself: what it
  // changes of them reaches the user-interface thread through the tick notices.
  // The current song's buttons: colour by start and end slot, tooltip, enabled when set.
  void RefreshLocatorButtons();
  void ShowLocatorButtons();
  // The booked song's buttons and the "S2E5" label of its start and end slot.
  void RefreshNextSongLocatorButtons();
  // Jumps to the slot (0..11) by the current song's kind; with `keepButtons` false the
  // buttons are shown afterwards. An empty slot moves nothing.
  void GoToLocator(uint8_t slot, bool keepButtons);
  // A MIDI song jumps at the next bar line; any other at once.
  void QueueLocatorJump(uint8_t slot);
  // Follows the clock (kind 1, MIDI) or the audio position (kind 2) into the locators: their
  // keys, jump-once and jump-always marks. -1 when it made a jump, else 0.
  int16_t FollowLocators(uint8_t kind);
  // Shows the picture or document of the locator that playback has passed. User-interface
  // thread only.
  void ShowLocatorMedia(uint8_t kind);

  // Cover presets: 1..10 give every channel the preset's instrument, 0 the song's own back.
  void ApplyCoverPreset(int32_t preset);

  // Output devices (UtilityChannelDevices.cpp)
  // The caption and tooltip of each channel's device label on the main window: the software
  // synthesizer or the VSTi output for every channel when one is on, else the channel's own
  // port or "-" for the default one. The device lock leaves them as they are.
  void ShowChannelDevices();

  // Text and picture songs on the music stand (src/mainwindow/UtilityTextStand.cpp)
  // A TXT or RTF song: stops what plays and shows the document on the stand. A missing file
  // only says so on the status label and gives false; true once the song has replaced the
  // playing one. Another type (DOC) updates the labels but shows no document.
  bool OpenTextSong(const std::string& path);
  // A BMP, JPG or GIF song: stops what plays and makes the picture the main window's
  // background, stretched to it. A missing file gives false, as for a text song.
  bool OpenImageSong(const std::string& path);
  // A TXT or RTF document on the stand, in the stand's font, colours and alignment; a document
  // that cannot be read shows "error while reading - :" and its path instead.
  // The document in the stand's font, colours and alignment; false, with the reading error in
  // the stand, when it cannot be read.
  static bool FillTextStand(QTextBrowser& stand, const std::string& path, const Settings& s);
  void ShowOnTextStand(const std::string& path);

  // Loading by type (src/mainwindow/UtilityLoadByType.cpp)
  // Opens a file by its extension and cancels the booking.
  void LoadFileByType(const std::string& path);
  // The now-playing title's colour by the type of `path` (an empty path leaves it), the booked
  // title's by the booked song's type, and the two type badges.
  void ColourTitlesByType(const std::string& path);

  // Sorts slots lo to hi of the list by time, ascending; equal times may change order.
  // Status, data and text move with their time. Throws std::out_of_range for a slot outside
  // the list.
  void SortEventsQuick(MidiEventList& list, int32_t lo, int32_t hi);

  // Song grid (src/mainwindow/UtilitySongGrid.cpp): every song list into the cache while
  // "PushSlists" is on, and the number of filled cells of the grid.
  void LoadAllSongLists();
  int32_t CountSongCells() const;
  // The next cell of the shown list after (column, row) that fits, as "column,row", or "":
  // by the first letter (the title or the second line, by the key's case and the
  // "SongListInterprPos" setting), by the title's start, or anywhere in the title.
  std::string FindFirstLetter(int16_t character, int32_t column, int32_t row) const;
  std::string FindTitlePrefix(const std::string& typed, int32_t column, int32_t row) const;
  std::string FindTitleAnywhere(const std::string& typed, int32_t column, int32_t row) const;
  std::string SearchListTitles(const std::string& text, int32_t column, int32_t row) const;

  // The play queue, song list 10 (UtilityF10.cpp). While list 10 is shown every change
  // refills the grid, keeping the current cell where it was.
  // Appends the grid's selected song (empty path) or the file; ignored at 2000 entries and for
  // a cell without a song.
  void AddToF10List(const std::string& path);
  // Removes the entry of the grid's current cell; the empty cell after the last changes nothing.
  void DeleteFromF10List();
  void ClearF10List();
  // Open dialog, then the file read and list 10 shown afresh.
  void LoadF10ListFile();
  // Replaces the queue with the file's records; a file that does not read whole shows
  // "Invalid file" and leaves the queue as it was. False then.
  bool ReadF10ListFile(const std::string& path);
  // Save dialog with the overwrite question, then the file written.
  void SaveF10ListFile();
  // The queue written whole; a failure shows "File access error." with the path.
  bool WriteF10ListFile(const std::string& path);

  // The database window's rows as shown (src/dbwindow/UtilityExport.cpp): a header line and one
  // line per row, fields apart by `separator`, the file replaced only once written whole, then
  // shown on the desktop. `kind` ("xls" or "csv") names the format and changes nothing. A
  // failure keeps the old file and shows "File access error." with the path; false then.
  bool ExportGridToText(const std::string& separator, const std::string& kind, const std::string& path);
  // The database window's rows as shown, as an HTML page: the head read from report.dat in the
  // program folder, one table row per grid row, cells escaped; written and shown as above. A
  // missing report.dat writes nothing and says so; false for any failure.
  bool WriteHtmlReport(const std::string& path);

  // Transport (play, stop and pause)
  // Pauses the current song by its kind; a MIDI song keeps its clock and event for the resume.
  void PauseCurrentSong();
  // True while deck 0 or 1 plays or the sequencer timer runs.
  bool IsAnythingPlaying();
  // The current song moved on (true) or back by its kind's step (src/mainwindow/MainwTransport.cpp).
  void FastForwardOrRewindSong(bool forward);

  // Before the options window opens: the CD+G file closed, then the song-list manager, the
  // quick edit, the played-songs list and the bank window unloaded.
  void UnloadSideWindows();
  // Every display tick: starts the cross-fade to the booked song when less than the mixing
  // time is left and "Auto-Mix" allows the two kinds of song.
  void StartAutoMixWhenDue();

  // Performance keys (src/mainwindow/UtilityPerformanceKeys.cpp), user-interface thread.
  void ToggleMixerFrame(bool withChannelKeys);
  void DigitKeyAction(int16_t keyCode, int16_t shift);
  void StepSongVolume(int32_t step);
  void ToggleVocalRemover();
  void StepBookedTranspose(int32_t step);
  void StepLyricLine(int32_t step);
  void CancelBooking();
  void RequestLoopExit();
  void ToggleDrumKitGroups();
  void TogglePercussionGroups();
  void ToggleSecondTrack();

  // Keyboard shortcuts (src/mainwindow/UtilityShortcutKeys.cpp), user-interface thread.
  // Every key of the main window, and those the menu window and the media explorer hand on:
  // the key code (Windows virtual-key numbering) and the modifier state (1 Shift, 2 Ctrl,
  // 4 Alt). Never fails to its caller.
  void DispatchShortcutKey(int16_t keyCode, int16_t shift);
  // Ctrl+S and the menu's lock command: the keyboard locked, with the locked message.
  void LockKeyboard();
  // Qt's keys and key positions to the dispatcher's key codes; a keyboard layout adjusts it.
  shortcutkeys::KeyTable& keyTable() { return keyTable_; }
  // What the dispatcher reaches of panels that are not part of the main window's shell.
  ShortcutSeams& shortcutSeams() { return shortcutSeams_; }
  // Scrolling (src/mainwindow/UtilityScrolling.cpp). Requests: 0 line up (left), 1 line down
  // (right), 2 page up, 3 page down; sent `count` times, a failing one passed over.
  static void ScrollControlLines(QAbstractScrollArea* control, int32_t request, uint8_t count);
  static void ScrollControlColumns(QAbstractScrollArea* control, int32_t request, uint8_t count);
  // The main window's text stand and the karaoke monitor's, while it is shown: a page or a
  // line.
  void ScrollTextStandDown(bool page);
  void ScrollTextStandUp(bool page);
  // The status bar shown when hidden, hidden when shown.
  void ToggleStatusBar();

  // The song list on the karaoke monitor (UtilityMonitor.cpp); the callers test "SongList in
  // karmon". The fill sizes the monitor's grid and syncs it; the sync copies the page of
  // "KmonCols" main-grid columns that holds the current cell.
  void FillMonitorSongList();
  void SyncMonitorSongList();

 private:
  std::string FavouritesFile() const;
  void FollowKeyMidi(int32_t transposition);
  void FollowKeyAudio(int32_t transposition);

  App& app_;
  FolderScanFlags scanFlags_;
  FavouritePaths favourites_;
  KeyNameTable keyNames_;
  shortcutkeys::KeyTable keyTable_;
  ShortcutSeams shortcutSeams_;
  QPointer<QWidget> measureWindow_;
  // The second track's level before the performer's mute (audio or MIDI), restored by the
  // next toggle; kept for the whole run, 0 until the first mute.
  int16_t secondTrackLevel_ = 0;
};
