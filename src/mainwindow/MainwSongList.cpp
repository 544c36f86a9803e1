// Showing a song list in the grid, the played songs' marks and the grid's double-click.
// User-interface thread.
#include <QFrame>
#include <QLabel>

#include "app/App.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "playlist/Booking.h"
#include "playlist/SongGridModel.h"
#include "songdb/SongSettings.h"
#include "audio/AudioEngine.h"

namespace {

constexpr int kTextLoadingSongList = 197;

bool IsDatabaseList(uint8_t n) { return (n >= 1 && n <= 9) || (n >= 11 && n <= 43); }

// Raised while a call runs: a fill lets timers run, and what they start may ask again.
struct BusyFlag {
  bool& flag;
  explicit BusyFlag(bool& f) : flag(f) { flag = true; }
  ~BusyFlag() { flag = false; }
};

}  // namespace

void Mainw::OpenSongList(uint8_t n) {
  PlaylistState& playlist = app_.playlist();
  if (playlist.OpenSongListBusy) return;
  const BusyFlag busy(playlist.OpenSongListBusy);
  const Settings& s = app_.settings();
  SongGridModel& model = SongModelOf(app_);
  connect(MSfilesGrid, &QAbstractItemView::doubleClicked, this, &Mainw::MSfilesGrid_DblClick, Qt::UniqueConnection);
  MSfilesGrid->setUpdatesEnabled(false);
  if (n != playlist.SongListNumber && IsDatabaseList(n) && n != 10) {
    LabelSongListName->setText(QString::fromStdString(app_.LangText(kTextLoadingSongList)));
    LabelSongListName->repaint();
    FrameList->hide();
    const bool fromCache = s.PushSlists && playlist.ListsCache.Built && !DJControl1->isVisible();
    fromCache ? app_.browseW().AggiornaFilesPushed(n) : app_.browseW().AggiornaFilesDaDB(n);
    MSfilesGrid->show();
  }
  if (IsDatabaseList(n) && n != 10) {
    if (playlist.SongListEmpty == 0) FrameList->show();
    if (FrameList->isVisible()) MSfilesGrid->setFocus();
    playlist.ShownListColumns = model.columnCount();
    playlist.SongListNumber = n;
  }
  const auto colour = songgrid::TypeColour(playlist.SongGrid.At(0, 0).type, s);
  MSfilesGrid->SetColours(ColourOf(s.ListBG), colour ? ColourOf(*colour) : ColourOf(s.ListHLIG),
                          s.ListHLIG > 0x7FFFFF ? Qt::black : Qt::white);
  MarkPlayedSongs();
  MSfilesGrid->setUpdatesEnabled(true);
  Move_barraAccordi();
  const std::string& name = n < playlist.SongListTable.size() ? playlist.SongListTable[n].name : std::string();
  LabelSongListName->setText(QString::fromStdString(name + " - " + std::to_string(n)));
}

void Mainw::MarkPlayedSongs() {
  if (app_.playlist().CurrentSong.cell.id == 0) return;
  SongGridModel& model = SongModelOf(app_);
  model.MarkPlayedBackground(app_.settings().COloraexe);
}

// The song is copied to the current song and handed to the loader of its kind.
void Mainw::MSfilesGrid_DblClick() {
  const QModelIndex at = MSfilesGrid->currentIndex();
  const SongCell& cell = app_.playlist().SongGrid.At(at.row(), at.column());
  if (cell.title.empty()) return;
  KindedSong& current = app_.playlist().CurrentSong;
  current.cell = cell;
  current.kind = booking::SongKindOfType(cell.type);
  const std::string path = cell.path;
  // A song started from the grid loads with its stored values, on a deck opened afresh.
  app_.songSettings().TakeOver = 0;
  app_.audioEngine().ForgetPreload();
  app_.songLoaders().Load(SongLoaders::KindOf(path), path);
  MarkPlayedSongs();
  BookFollowingSong();
}
