// Showing a song list in the grid, the folder picker of the folder views, the played songs'
// marks and the grid's double-click.
// User-interface thread.
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include "app/App.h"
#include "app/ViewFlags.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/Dialogs.h"
#include "playlist/SongGridFill.h"
#include "playlist/Booking.h"
#include "playlist/SongGridModel.h"
#include "songdb/SongSettings.h"
#include "audio/AudioEngine.h"

namespace {

constexpr int kTextLoadingSongList = 197;

bool IsDatabaseList(uint8_t n) { return songgrid::IsSongList(n) || n == songgrid::kWholeDatabase; }
bool IsFolderList(uint8_t n) {
  return n == songgrid::kFolderList1 || n == songgrid::kFolderList2 || n == songgrid::kDemoSongs;
}

// Raised while a call runs: a fill lets timers run, and what they start may ask again.
struct BusyFlag {
  bool& flag;
  explicit BusyFlag(bool& f) : flag(f) { flag = true; }
  ~BusyFlag() { flag = false; }
};

}  // namespace

// The folder a folder view shows: the remembered F11 or F12 folder, or the demo songs.
std::string Mainw::FolderOf(uint8_t list) const {
  const Settings& s = app_.settings();
  if (list == songgrid::kFolderList1) return s.DefaultFolder;
  if (list == songgrid::kFolderList2) return s.DefaultFolder2;
  return app_.folders().DemoSongs();
}

void Mainw::OpenSongList(uint8_t n) {
  PlaylistState& playlist = app_.playlist();
  // The explorer holds the song list's place while it shows.
  if (playlist.OpenSongListBusy || Panels.MediaExplorerShown) return;
  const BusyFlag busy(playlist.OpenSongListBusy);
  const Settings& s = app_.settings();
  SongGridModel& model = SongModelOf(app_);
  connect(MSfilesGrid, &QAbstractItemView::doubleClicked, this, &Mainw::MSfilesGrid_DblClick, Qt::UniqueConnection);
  MSfilesGrid->setUpdatesEnabled(false);
  if (n != playlist.SongListNumber && IsDatabaseList(n) && n != 10) {
    LabelSongListName->setText(QString::fromStdString(app_.LangText(kTextLoadingSongList)));
    LabelSongListName->repaint();
    FrameList->hide();
    const bool fromCache = s.PushSlists && playlist.ListsCache.Built && !app_.viewFlags().twinDeckShown;
    fromCache ? app_.browseW().AggiornaFilesPushed(n) : app_.browseW().AggiornaFilesDaDB(n);
    MSfilesGrid->show();
  }
  if (n != playlist.SongListNumber && n == 10) {
    LabelSongListName->setText(QString::fromStdString(app_.LangText(kTextLoadingSongList)));
    LabelSongListName->repaint();
    FrameList->hide();
    app_.browseW().aggiornaF10();
    MSfilesGrid->show();
  }
  if (n != playlist.SongListNumber && IsFolderList(n)) {
    LabelSongListName->setText(QString::fromStdString(app_.LangText(kTextLoadingSongList)));
    LabelSongListName->repaint();
    MSfilesGrid->hide();
    app_.browseW().Aggiornafiles(FolderOf(n), n);
    MSfilesGrid->show();
  }
  if (IsDatabaseList(n) && n != 10) {
    if (playlist.SongListEmpty == 0) FrameList->show();
    if (FrameList->isVisible()) MSfilesGrid->setFocus();
  } else if (IsFolderList(n)) {
    FrameList->show();
    MSfilesGrid->setFocus();
  } else if (n == 10 && playlist.F10List.Count > 0) {
    FrameList->show();
    MSfilesGrid->setFocus();
  }
  if (IsDatabaseList(n) || IsFolderList(n) || n == 10) {
    playlist.ShownListColumns = model.columnCount();
    playlist.SongListNumber = n;
  }
  if ((playlist.SongListNumber == songgrid::kFolderList1 || playlist.SongListNumber == songgrid::kFolderList2) &&
      model.index(0, 0).data().toString().isEmpty()) {
    FrameList->hide();
    if (app_.dialogs().Message("Warning!", "Empty list.Add file from folder?", platform::MsgIcon::Warning,
                               platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
      OpenBrws(playlist.SongListNumber);
  }
  const auto colour = songgrid::TypeColour(playlist.SongGrid.At(0, 0).type, s);
  MSfilesGrid->SetColours(ColourOf(s.ListBG), colour ? ColourOf(*colour) : ColourOf(s.ListHLIG),
                          s.ListHLIG > 0x7FFFFF ? Qt::black : Qt::white);
  SearchCtl->SetSongList(n);
  MarkPlayedSongs();
  MSfilesGrid->setUpdatesEnabled(true);
  Move_barraAccordi();
  const std::string& name = n < playlist.SongListTable.size() ? playlist.SongListTable[n].name : std::string();
  LabelSongListName->setText(QString::fromStdString(name + " - " + std::to_string(n)));
  if (s.SongListInKarmon) app_.utility().FillMonitorSongList();
}

void Mainw::MarkPlayedSongs() {
  // A song without an ID is marked by its path; with neither, no song has played yet.
  const SongCell& current = app_.playlist().CurrentSong.cell;
  if (current.id == 0 && current.path.empty()) return;
  SongGridModel& model = SongModelOf(app_);
  model.MarkPlayedBackground(app_.settings().COloraexe);
}

void Mainw::MSfilesGrid_DblClick() { loadFromList(); }

// The display tick waits while the picker is open: its modal loop would otherwise let the tick
// redraw the window under the dialog.
void Mainw::OpenBrws(uint8_t n) {
  FrameList->hide();
  const bool ticking = TimerLed->isActive();
  TimerLed->stop();
  const std::string folder = app_.utility().BrowseForFolder();
  if (folder.size() > 1) {
    app_.browseW().Aggiornafiles(folder, n);
    Settings& s = app_.settings();
    if (n == songgrid::kFolderList1 || n == songgrid::kFolderList2) {
      (n == songgrid::kFolderList1 ? s.DefaultFolder : s.DefaultFolder2) = folder;
      app_.options().SaveOptions();
    }
  }
  if (ticking) TimerLed->start();
  if (isVisible()) OpenSongList(n);
}
