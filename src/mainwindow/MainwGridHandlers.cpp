// The song grid's mouse: the song-cell menu, captioned for the cell under the press.
// User-interface thread.
#include <QAction>
#include <QMenu>

#include "app/App.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "playlist/SongCell.h"

namespace {

constexpr int kTextBookSong = 52;
constexpr int kTextQuickEdit = 174;
constexpr int kCaptionTitleChars = 32;

QString TitleForCaption(const std::string& title) { return QString::fromStdString(title).left(kCaptionTitleChars); }

}  // namespace

void Mainw::MSfilesGrid_MouseDown(int16_t button, int16_t /*shift*/, int32_t x, int32_t y) {
  PlaylistState& playlist = app_.playlist();
  const QModelIndex at = MSfilesGrid->currentIndex();
  const SongCell& cell = playlist.SongGrid.At(at.row(), at.column());
  BrowseW& menus = app_.browseW();

  // Folder views, the demo songs and the queue hold files, not database songs.
  const uint8_t list = playlist.SongListNumber;
  const bool notDatabaseSong = (list > 40 && list != 43) || list == 10 || cell.id <= 0;
  QAction* quickEdit = menus.Item(QStringLiteral("QuickEdit"));
  quickEdit->setEnabled(!notDatabaseSong);
  quickEdit->setText(notDatabaseSong ? QStringLiteral("Quick Edit")
                                     : QString::fromStdString(app_.LangText(kTextQuickEdit)) + TitleForCaption(cell.title));
  menus.Item(QStringLiteral("PopSaveF10"))->setEnabled(playlist.F10List.Count > 0);
  QAction* book = menus.Item(QStringLiteral("Prenota"));
  book->setText(QString::fromStdString(app_.LangText(kTextBookSong)) + TitleForCaption(cell.title));

  if (button != 2) return;
  const QPoint pointer(x, y);
  menus.PopupMenu(menus.Menu(QStringLiteral("popOnList")), MSfilesGrid->viewport(), &pointer, book);
}
