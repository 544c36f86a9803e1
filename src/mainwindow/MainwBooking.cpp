// Booking the next song from the song grid: the automatic choice after a song starts or a
// cross-fade, and the booking by hand of the grid's current cell. User-interface thread.
#include <QAbstractItemModel>
#include <QLabel>
#include <QScrollBar>
#include <chrono>

#include "audio/CrossfadeState.h"
#include "app/App.h"
#include "app/SongLoaders.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kAudioSong = 2;

int32_t RowsPerColumn(App& app) {
  const Settings& s = app.settings();
  return booking::RowsPerColumn(s.PosSlist, app.playlist().SongGrid.GridRows, s.RowsSlist);
}

// "Auto next" on and the shown list without its stop flag.
bool AutomaticBookingOn(App& app) {
  const PlaylistState& lists = app.playlist();
  const bool listStops = lists.SongListNumber < lists.SongListTable.size() && lists.SongListTable[lists.SongListNumber].stopAtEnd;
  return app.settings().AutoNext && !listStops;
}

// A type the table does not name leaves the kind as it was.
void SetNextKind(KindedSong& next) {
  if (const uint8_t kind = SongLoaders::SongKindOf(next.cell.type)) next.kind = kind;
}

}  // namespace

void Mainw::ChooseNextSong() {
  if (BookChosenCell()) ScrollToBookedCell();
  app_.options().LoadBookedSongHeader();
}

void Mainw::BookNextFromList() {
  PlaylistState& lists = app_.playlist();
  // The whole booking goes, not only its title: a choice that books nothing must not leave the
  // song before it to be read as booked.
  booking::ClearBooking(lists);
  if (AutomaticBookingOn(app_)) {
    app_.songSettings().TakeOver = -1;
    // The grid's current cell follows the booking, but the view stays where the user left it.
    const bool autoScroll = MSfilesGrid->hasAutoScroll();
    MSfilesGrid->setAutoScroll(false);
    const bool booked = BookChosenCell();
    MSfilesGrid->setAutoScroll(autoScroll);
    if (booked) app_.options().LoadBookedSongHeader();
  }
  ShowBooking();
}

void Mainw::BookFollowingSong() {
  booking::ClearBooking(app_.playlist());
  if (AutomaticBookingOn(app_)) ChooseNextSong();
  ShowBooking();
}

void Mainw::ShowBooking() {
  PlaylistState& lists = app_.playlist();
  if (lists.NextSong.cell.title.empty()) {
    booking::ClearBooking(lists);
    labelTitleNext->setText(QStringLiteral("STOP"));
    return;
  }
  SetNextKind(lists.NextSong);
  labelTitleNext->setText(QString::fromStdString(lists.NextSong.cell.title));
}

void Mainw::PrenotaSong(int16_t& M_D_FILE) {
  if (app_.crossfade().MixingActive) return;
  PlaylistState& lists = app_.playlist();
  KindedSong& next = lists.NextSong;
  if (M_D_FILE) {
    next.cell = lists.MediaExplorerFile;
  } else {
    const QModelIndex at = MSfilesGrid->currentIndex();
    next.cell = lists.SongGrid.At(at.row(), at.column());
  }
  // A cell without a song is booked as it is: nothing follows the current song.
  labelTitleNext->setText(QString::fromStdString(next.cell.title));
  if (next.cell.title.empty()) booking::ClearBooking(lists);
  else SetNextKind(next);
  if (next.kind == kAudioSong && !next.cell.title.empty() && app_.settings().PreloadA)
    app_.audioEngine().PreloadNextAudio(next.cell.path);
  if (Picture1->focusPolicy() != Qt::NoFocus) Picture1->setFocus();
  Move_barraAccordi();
  app_.options().LoadBookedSongHeader();
  // The booked title and its badge take the new song's colour; the playing title's stays.
  app_.utility().ColourTitlesByType("");
}

// The random or the sequential choice; false when nothing was booked.
bool Mainw::BookChosenCell() {
  const int32_t rows = RowsPerColumn(app_);
  if (app_.settings().NextRNDM) {
    bookingRandom_.seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const int32_t songs = booking::CountSongCells(app_.playlist().SongGrid, rows);
    const booking::GridCell cell = booking::RandomCell(bookingRandom_, songs, rows);
    BookCell(cell.row, cell.column);
    return true;
  }
  const QModelIndex at = MSfilesGrid->currentIndex();
  const int32_t columns = MSfilesGrid->model() ? MSfilesGrid->model()->columnCount() : 0;
  const std::optional<booking::GridCell> cell = booking::CellAfter({at.row(), at.column()}, rows, columns);
  if (!cell) return false;
  BookCell(cell->row, cell->column);
  return true;
}

void Mainw::BookCell(int32_t row, int32_t column) {
  app_.playlist().NextSong.cell = app_.playlist().SongGrid.At(row, column);
  if (QAbstractItemModel* model = MSfilesGrid->model()) {
    const QModelIndex index = model->index(row, column);
    if (index.isValid()) MSfilesGrid->setCurrentIndex(index);
  }
}

// The booked cell in view: two columns to its left and one row above it.
void Mainw::ScrollToBookedCell() {
  const QModelIndex at = MSfilesGrid->currentIndex();
  if (!at.isValid()) return;
  // Per item the bars count cells; per pixel they count the cells' offsets.
  const auto place = [](QScrollBar* bar, QAbstractItemView::ScrollMode mode, int cell, int pixels) {
    bar->setValue(mode == QAbstractItemView::ScrollPerItem ? cell : pixels);
  };
  QScrollBar* across = MSfilesGrid->horizontalScrollBar();
  QScrollBar* down = MSfilesGrid->verticalScrollBar();
  if (at.column() >= 3) {
    const int left = at.column() - 2;
    place(across, MSfilesGrid->horizontalScrollMode(), left, MSfilesGrid->columnViewportPosition(left) + across->value());
  }
  const int top = at.row() >= 2 ? at.row() - 1 : 0;
  place(down, MSfilesGrid->verticalScrollMode(), top, MSfilesGrid->rowViewportPosition(top) + down->value());
}
