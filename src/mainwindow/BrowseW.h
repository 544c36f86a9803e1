// The menu window: never shown, it owns the popup menus. This shell holds the items and the
// resize guard that the start-up sets. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class App;
class QAction;
class QMenu;

class BrowseW : public QWidget {
  Q_OBJECT

 public:
  explicit BrowseW(App& app);
  ~BrowseW() override;

  // -1 while the main window's resize handler must return at once.
  int16_t NO_RESIZE_RTN = 0;

  // Window-size items; the one of the current mode carries the check mark.
  QAction* PopDim600;
  QAction* PopDimMax;
  QAction* PopDimWin;

  // Monitor font sizes "22 pt." to "72 pt."; the one of "KarMonitorFont" carries the check mark.
  std::array<QAction*, 9> basekmn{};
  // The point size an item's caption names.
  static int CaptionPoints(const QAction& item);

  // Song-list menus: one per group of ten lists (plain, Shift, Ctrl, Shift+Ctrl), titled with
  // the group's name. SongListItem[n] is the entry of list n; the plain menu has no entry for
  // list 10, the play queue, so SongListItem[10] and [0] stay null.
  std::array<QMenu*, 4> SongListMenu{};
  std::array<QAction*, 41> SongListItem{};
  // Captions of the song-list menus and their entries from the song-list names and the
  // group names of the settings.
  void CompletaSongListName();

  // Song grid fills (BrowseWSongGrid.cpp): list 1-40 or 43 from table Songs, list 1-40 into
  // the cache of all lists, and list 1-40 or 43 from that cache. Each sets SongListEmpty.
  void AggiornaFilesDaDB(uint8_t list, const std::string& interpreter = {}, const std::string& author = {},
                         const std::string& title = {}, std::optional<int64_t> id = {});
  void AggiornaFilesDaDB_ALL(uint8_t list, const std::string& interpreter = {}, const std::string& author = {},
                             const std::string& title = {});
  void AggiornaFilesPushed(uint8_t list, const std::string& interpreter = {}, const std::string& author = {},
                           const std::string& title = {});

  // Hidden entry that opens the song-list manager over every other window.
  QAction* SongListEditor;

 public slots:
  void SongListEditor_Click();

 private:
  App& app_;
};
