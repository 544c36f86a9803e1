// The media explorer's actions beyond its list: the shortcuts to the program's and the user's
// folders, the favourite folders, and the selected file played, booked, queued or imported.
// User-interface thread.
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <vector>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/SpecialFolders.h"
#include "app/Utility.h"
#include "editors/mediaexplorer/MediaExplorerCtl.h"
#include "import/ImportAnalysis.h"
#include "import/windows/DataBaseF.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "platform/FileManager.h"
#include "playlist/SongCell.h"

namespace {

constexpr int kTextInfo = 117;
constexpr int kTextSelectOneSong = 142;
constexpr int kTextImportToDatabase = 147;
constexpr int kTextAddFavorite = 536;
constexpr int kTextRemoveFavorite = 537;
constexpr int kTextMaxFavorites = 538;
constexpr int kTextPathNotFound = 539;

// A path shorter than this is no file: nothing selected, or the empty row of an empty list.
constexpr size_t kShortestPath = 4;
// The fixed first item of the favourites menu.
constexpr const char* kRootFavourite = "/";

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

struct Shortcut {
  int button;
  const char* programFolder;  // null: the special folder below
  int32_t specialFolder;
  bool openWindow;
};
constexpr Shortcut kShortcuts[] = {
    {1, "EXPORTED SONGS", 0, false}, {2, "SIAE", 0, false},  {3, "STORE", 0, false},
    {4, "USER", 0, false},           {9, nullptr, SpecialFolders::kDesktop, false},
    {10, nullptr, SpecialFolders::kDocuments, false},         {5, "EXPORTED SONGS", 0, true},
    {6, "SIAE", 0, true},            {7, "STORE", 0, true},  {8, "USER", 0, true},
    {11, nullptr, SpecialFolders::kDesktop, true},            {12, nullptr, SpecialFolders::kDocuments, true},
};

std::string Quoted(const std::string& path) { return "\r\n'" + path + "'"; }

// The favourites menu numbers its items over the favourites that are set, in their order.
int EntryOfItem(const FavouritePaths& favourites, int item) {
  int seen = 0;
  for (int i = 1; i <= FavouritePaths::kCount; ++i)
    if (!favourites.entry[size_t(i)].empty() && ++seen == item) return i;
  return 0;
}

}  // namespace

// ---- Shortcuts ----

std::string MediaExplorerCtl::ProgramFolderOf(const char* name) const {
  return app_.folders().Root() + "/" + name;
}

void MediaExplorerCtl::ShortcutClick(int button) {
  for (const Shortcut& s : kShortcuts) {
    if (s.button != button) continue;
    const std::string folder =
        s.programFolder ? ProgramFolderOf(s.programFolder) : app_.specialFolders().SpecialFolderPath(s.specialFolder);
    if (s.openWindow) {
      // Through the desktop's file manager: the folder is never part of a command line.
      if (!folder.empty()) app_.fileManager().OpenFile(folder);
      main_.showMinimized();
      return;
    }
    // A folder that cannot be opened leaves the list where it was; the panel switches all the same.
    if (!folder.empty()) SetDir1Path(folder);
    CmdNormal_OnClick();
    return;
  }
}

// ---- Favourites ----

void MediaExplorerCtl::CmdFav_Click() {
  BrowseW& menus = app_.browseW();
  menus.PopupChoice.favouriteCaption.clear();
  menus.PopupChoice.favouriteIndex = -1;
  menus.PopupMenu(menus.Menu(QStringLiteral("popFavoriteMenu")), CmdFav);
  const int index = menus.PopupChoice.favouriteIndex;
  if (index < 0) return;
  const FavouritePaths& favourites = app_.utility().favourites();
  const std::string path = index == 0 ? std::string(kRootFavourite) : favourites.entry[size_t(EntryOfItem(favourites, index))];
  if (path.empty() || !SetDir1Path(path))
    app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextPathNotFound) + Quoted(path), MsgIcon::Information,
                           MsgButtons::Ok);
}

void MediaExplorerCtl::CmdAddFav_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  if (dialogs.Message(app_.LangText(kTextInfo), app_.LangText(kTextAddFavorite) + Quoted(dir1Path_), MsgIcon::Question,
                      MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  Utility& utility = app_.utility();
  FavouritePaths& favourites = utility.favourites();
  int slot = 0;
  for (int i = 1; i <= FavouritePaths::kCount && slot == 0; ++i)
    if (favourites.entry[size_t(i)].empty()) slot = i;
  if (slot == 0) {
    dialogs.Message(app_.LangText(kTextInfo), app_.LangText(kTextMaxFavorites), MsgIcon::Information, MsgButtons::Ok);
  } else {
    favourites.entry[size_t(slot)] = dir1Path_;
    app_.browseW().ListFavouriteItems();
  }
  utility.SaveFavouritePaths();
}

void MediaExplorerCtl::CmdDelFav_Click() {
  BrowseW& menus = app_.browseW();
  menus.PopupChoice.favouriteIndex = 0;
  menus.PopupMenu(menus.Menu(QStringLiteral("popFavoriteMenu")), CmdDelFav);
  const int item = menus.PopupChoice.favouriteIndex;
  // The fixed first item is never removed.
  if (item <= 0) return;
  Utility& utility = app_.utility();
  FavouritePaths& favourites = utility.favourites();
  const int index = EntryOfItem(favourites, item);
  if (index == 0) return;
  if (app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextRemoveFavorite) + Quoted(favourites.entry[size_t(index)]),
                             MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  favourites.entry[size_t(index)].clear();
  // The ones left close up, in their order.
  std::vector<std::string> kept;
  for (int i = 1; i <= FavouritePaths::kCount; ++i)
    if (!favourites.entry[size_t(i)].empty()) kept.push_back(favourites.entry[size_t(i)]);
  favourites.entry.fill({});
  for (size_t i = 0; i < kept.size(); ++i) favourites.entry[i + 1] = kept[i];
  menus.ListFavouriteItems();
  utility.SaveFavouritePaths();
}

// ---- The selected file ----

void MediaExplorerCtl::PlayFileByType(const std::string& path) {
  if (path.size() < kShortestPath) return;
  app_.utility().LoadFileByType(path);
}

void MediaExplorerCtl::BookSelectedFile() {
  const std::string& path = selectedPath_;
  if (path.size() < kShortestPath) return;
  SongCell& song = app_.playlist().MediaExplorerFile;
  song = {};
  // The title is shown: the name as the screen shows it. The path stays the file's bytes.
  song.title = QFile::decodeName(QByteArray::fromStdString(Utility::FileNameFromPath(path, false))).toStdString();
  song.type = path.substr(path.size() - 3);
  song.path = path;
  song.id = 0;
  int16_t fromExplorer = -1;
  main_.PrenotaSong(fromExplorer);
}

void MediaExplorerCtl::ButtonToF10_Click() {
  if (selectedPath_.size() < kShortestPath) return;
  app_.utility().AddToF10List(selectedPath_);
  app_.browseW().aggiornaF10();
}

void MediaExplorerCtl::CmdImport_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  if (dialogs.Message(app_.LangText(kTextInfo), app_.LangText(kTextImportToDatabase), MsgIcon::Question,
                      MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  if (selectedPath_.size() < kShortestPath) {
    dialogs.Message(app_.LangText(kTextInfo), app_.LangText(kTextSelectOneSong), MsgIcon::Information, MsgButtons::Ok);
    return;
  }
  DataBaseF& window = app_.dataBaseF();
  // A run going on keeps its window as it is.
  if (window.Running()) {
    window.raise();
    return;
  }
  app_.import().ImportRunMode = 0;
  window.LabelTotalSongs->setText(QString::number(window.openCommonDialog(selectedPath_)));
  // Modal: the user runs the import there, and the explorer waits for its window to close.
  window.setWindowModality(Qt::ApplicationModal);
  window.ShowImportFrame();
}

void MediaExplorerCtl::Discard_Click() { app_.browseW().RunCommand(QStringLiteral("PopPerformanceView"), -1); }
