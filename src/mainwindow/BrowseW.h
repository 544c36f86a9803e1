// The menu window: never shown, it owns every popup menu of the program (20 top-level menus),
// gives their items their captions and runs the command of the item chosen. It also holds the
// hidden file list of the folder views and the resize guard of the main window's layout.
// User-interface thread.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class App;
class QAction;
class KarMonitor;
class QMenu;
namespace songgrid {
class FillBuffers;
}

// The hidden file list of the folder views: pointed at a folder, it lists that folder's normal
// files whose names match one of its patterns, case ignored, sorted by name.
struct FileListBox {
  std::string Path;
  std::string Pattern;  // wildcard patterns joined by ";"
  std::vector<std::string> List;
  // Reads the folder again; a folder that cannot be read lists nothing and gives false.
  bool Refresh();
};

class BrowseW : public QWidget {
  Q_OBJECT

 public:
  // Builds the whole menu tree with its design captions; Form_Load then gives it the texts.
  explicit BrowseW(App& app);
  ~BrowseW() override;

  // The load: language captions, song-list names and captions, the File menu's check marks,
  // the file list's pattern, the three items that always stay hidden, then the items made from
  // the MIDI outputs and the favourite folders already known.
  void Form_Load();
  // The items whose caption is a language text take it from the current language.
  void SetMenuCaptions();
  // Captions of the song-list items and their submenus from the list names and group names.
  void CompletaSongListName();
  // The File menu's own Click: the check marks of the play flags.
  void PopFile_Click();
  // The song-cell menu's own Click, as it opens: a queue delete only while the queue is shown,
  // and the captions and states of the pick and release items.
  void popOnList_Click();

  // Moving a song by hand (BrowseWPick.cpp): a pick remembers the current cell's song, a release
  // puts it at the current cell, within the play queue or from one database list to another.
  struct PickedSong {
    int32_t ID = 0;  // the song's ID in table Songs; in the play queue its 0-based position
    std::string title;
    int32_t list = 0;  // the list shown at the pick, 10 for the queue; 0 when nothing is picked
    // Position 0 of the queue has ID 0, so the queue's list number tells it from no pick.
    bool Any() const { return ID != 0 || list == 10; }
  };
  PickedSong Picked;
  void PopPick_Click();
  void PopRelease_Click();
  // The opening menu's captions and enabled states of the pick and release items.
  void SetPickReleaseItems();
  // The report menu: the database window's table to a tab- (0) or comma-separated (1) file.
  void PopExcel_Click(int index);

  // Set by the selection's bulk edits: stores one text in a column ("TITLE", "INTERPRETER" or
  // "AUTHOR") of the Database window's selected songs.
  std::function<void(const std::string& text, const std::string& column)> MultiEditFields;
  // The song shops' captions and addresses of the More Songs items, filled by the online
  // services at start-up; item 8 stays hidden.
  std::array<std::string, 9> SongShopCaptions{};
  std::array<std::string, 9> SongShopLinks{};
  // What the two chooser menus chose: the locator jump (100 while nothing is chosen) and the
  // favourite folder.
  struct {
    uint8_t jump = 100;
    std::string favouriteCaption;
    int32_t favouriteIndex = -1;
  } PopupChoice;

  // -1 while the main window's resize handler must return at once.
  int16_t NO_RESIZE_RTN = 0;

  FileListBox File1;
  // The song types the folder views list: "*.MID;*.KAR;..." in the design's order.
  static const char* const kSongFilePattern;

  // Menus and items
  // A top-level menu, or a submenu, by name; null for an unknown name.
  QMenu* Menu(const QString& name) const;
  // An item by name and, for an item of an array, its index; null when there is none. A
  // submenu's item is the action that opens it.
  QAction* Item(const QString& name, int index = -1) const;
  // The names of the 20 top-level menus in the design's order.
  const std::vector<QString>& MenuNames() const { return menuNames_; }
  // Shows a menu as a popup of `owner` at `pos` (owner's coordinates), or at the pointer when
  // `pos` is null; `defaultItem` is drawn in bold. Returns once the chosen item's command ran
  // or the menu was dismissed.
  void PopupMenu(QMenu* menu, QWidget* owner, const QPoint* pos = nullptr, QAction* defaultItem = nullptr);

  // Runs the command of an item, as choosing it does.
  void RunCommand(const QString& name, int index);
  // The one handler of the items whose command is not built yet: the status label says
  // "<caption> – not available yet" and nothing else changes, so that no item is silently
  // dead nor looks as if it had run; an item chosen from its menu keeps the mark it had.
  void NotAvailableYet(const QAction& item);
  // Items that run this program's procedures, by name; every other item with a command runs
  // NotAvailableYet.
  bool HasProcedure(const QString& name) const { return commands_.count(name) != 0; }

  // Items that other parts of the program reach by name.
  QAction* PopDim600;
  QAction* PopDimMax;
  QAction* PopDimWin;
  // Monitor font sizes "22 pt." to "72 pt."; the one of "KarMonitorFont" carries the check mark.
  std::array<QAction*, 9> basekmn{};
  // The point size an item's caption names.
  static int CaptionPoints(const QAction& item);
  // Song-list submenus, one per group of ten lists (plain, Shift, Ctrl, Shift+Ctrl), and
  // SongListItem[n], the item of list n; the plain group has no item for list 10, the play
  // queue, so SongListItem[10] and [0] stay null.
  std::array<QMenu*, 4> SongListMenu{};
  std::array<QAction*, 41> SongListItem{};
  // Song grid fills (BrowseWSongGrid.cpp): list 1-40 or 43 from table Songs, list 1-40 into
  // the cache of all lists, and list 1-40 or 43 from that cache. Each sets SongListEmpty.
  void AggiornaFilesDaDB(uint8_t list, const std::string& interpreter = {}, const std::string& author = {},
                         const std::string& title = {}, std::optional<int64_t> id = {});
  void AggiornaFilesDaDB_ALL(uint8_t list, const std::string& interpreter = {}, const std::string& author = {},
                             const std::string& title = {});
  void AggiornaFilesPushed(uint8_t list, const std::string& interpreter = {}, const std::string& author = {},
                           const std::string& title = {});

  // Folder views (BrowseWSongGrid.cpp): list 41, 42 or 44 from the song files of `folder`. A
  // folder with no song file changes nothing; one that cannot be listed says so, resets the
  // remembered folder of 41 or 42 and offers the folder picker.
  void Aggiornafiles(const std::string& folder, uint8_t list);
  // The play queue in the grid (BrowseWSongGrid.cpp): the entries column by column, then one
  // empty cell that ends the list; a CD+G entry's cell plays the MP3 of the same name.
  void aggiornaF10();

  // Hidden item that opens the song-list manager over every other window.
  QAction* SongListEditor;
  // One item per MIDI output port, DeviceNo[1..16]; [0] stays null.
  std::array<QAction*, 17> DeviceNo{};

  // Run-time items
  // The device menu shows one item per listed MIDI output port, captioned "n: name".
  void ListDeviceItems();
  // The favourite-folder chooser: "C:\" and one item per stored favourite folder.
  void ListFavouriteItems();

  // Views and window commands (BrowseWViewCommands.cpp).
  enum class MainView { Performance, Edit, Explorer, Catalogue };
  void ShowView(MainView view);
  // Places the online catalogue on the window's lower edge, over its full width, and shows it.
  void Catalog_RESIZE();
  // Window-size mode 0 borderless and maximised, 1 1024 x 600, 2 the screen's work area.
  void SetWindowSize(uint8_t mode);
  // "Modalita Karaoke" from one of the items Txt1..Txt7.
  void SetKaraokeMode(const QString& item, uint8_t mode);
  void SetMonitorMode(uint8_t mode);
  void SetMonitorFontSize(int index);
  // Each monitor font-size item is checked exactly when it names "KarMonitorFont".
  void MarkMonitorFontSize();
  void PopFont_Click();
  // The catalogue's restore: shows its list and places it (Catalog_RESIZE). Set by the online
  // catalogue; while it is empty the catalogue view is not available.
  std::function<void()> CatalogueRestore;
  // Where the menus reach the karaoke monitor window; set when that window is built.
  struct KaraokeMonitorSeams {
    std::function<void()> ResizeMonitor;      // its layout after a mode or size change
    std::function<void()> HideMonitorBall;    // the modes without a bouncing ball
    std::function<void()> ToggleChordGrid;    // its chord grid shown or hidden
    std::function<void(const std::string& fontName)> SetMonitorFont;
  };
  KaraokeMonitorSeams MonitorSeams;
  // Shows the karaoke monitor when it is hidden, hides it when it is shown; the two menu items
  // carry its state.
  void KaraMon_Click();

  // Tools and the selected channel's menus (BrowseWToolCommands.cpp). The channel, device and
  // sound commands act on SelectedChannel and do nothing before a channel is chosen.
  void ExtraSoundEditor_Click();
  void PopSyncrotext_Click();
  // The help document of the interface's language, after the main window is minimised.
  void PopGuida_Click();
  void PopLXCDP_Click();
  // Every channel muted but the selected one, and every note ended.
  void PopSolo_Click();
  // The selected channel's output port, 0..31, or -1 for the default port.
  void SetChannelPort(int port);
  void BankSound_Click(int index);
  void Extra_Voice_Click(int slot);
  // The first program of the sound family the sound menu shows (family button index x 8);
  // 128 and above are the user sounds' families. Set by the family buttons that show the menu.
  int16_t SoundMenuBase = 0;
  // The lyric sync window, set when it is built: its load (which may decline the song), its
  // modal show, and whether it is still shown.
  struct LyricSyncWindowSeams {
    std::function<void()> Load;
    std::function<void()> ShowModal;
    std::function<bool()> Shown;
  };
  LyricSyncWindowSeams LyricSyncWindow;

  // The main window's shortcut dispatcher, handed every key that reaches this window with no
  // modifier (key code, modifier state); the window's construction sets it.
  std::function<void(int keyCode, int shift)> DispatchShortcutKey;

 public slots:
  void SongListEditor_Click();
  // Opens the database window in place of the main window, after asking while anything
  // plays. A window whose load failed is not shown: the main window stays.
  void ApriDB_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool monitorShownOnce_ = false;
  void PlaceMonitorFirstTime(KarMonitor& monitor);
  void BuildMenuTree();
  void WireCommands();
  // The folder-view items of the menus: the F11 and F12 pickers and the demo songs.
  void WireFolderCommands();
  // The song-list, demo-song, grid and chooser items (BrowseWListCommands.cpp).
  void WireListCommands();
  // The Tools, channel, device, sound and Extra menus' items (BrowseWToolCommands.cpp).
  void WireToolCommands();
  bool ChannelCanSound(int channel);
  void SendChannelSound(int channel, uint8_t msb, uint8_t lsb, uint8_t program);
  void WireViewCommands();
  void AssignExtraVoiceSeams();
  void TogglePane(const QString& item);
  void AddItem(QAction* item, const QString& name, int index);
  void ItemChosen(QAction* item);

  App& app_;
  // The database fills' working storage, kept from one fill to the next.
  std::unique_ptr<songgrid::FillBuffers> fillBuffers_;
  std::vector<QString> menuNames_;
  std::map<QString, QMenu*> menus_;
  std::map<std::pair<QString, int>, QAction*> items_;
  std::map<QString, std::function<void(int index)>> commands_;
  std::vector<QAction*> favouriteItems_;
  // The item that said it is not available during the choice that runs now.
  const QAction* unavailableItem_ = nullptr;
};
