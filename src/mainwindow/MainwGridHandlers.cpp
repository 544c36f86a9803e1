// The song grid's handlers: the song-cell menu, focus, the column-edge keys, the selection,
// and the searches of the shown list (type-ahead and the search box's title search).
// User-interface thread.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/CrossfadeState.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MouseAdvanced.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/SettingColour.h"
#include "app/ShortcutKeyTable.h"
#include "mainwindow/SongGridView.h"
#include "platform/Clock.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridFill.h"

namespace {

constexpr int kTextBookSong = 52;
constexpr int kTextQuickEdit = 174;
// Longest part of a song title put into a menu caption; a shorter title goes in whole.
constexpr int kCaptionTitleChars = 32;

QString TitleForCaption(const std::string& title) { return QString::fromStdString(title).left(kCaptionTitleChars); }

}  // namespace

// The captions and enabled states are refreshed for every button, from the grid's current cell
// rather than from x and y, which only place the menu.
void Mainw::MSfilesGrid_MouseDown(int16_t button, int16_t /*shift*/, int32_t x, int32_t y) {
  PlaylistState& playlist = app_.playlist();
  const QModelIndex at = MSfilesGrid->currentIndex();
  const SongCell& cell = playlist.SongGrid.At(at.row(), at.column());
  BrowseW& menus = app_.browseW();

  // Folder views, the demo songs and the queue hold files, not database songs.
  const uint8_t list = playlist.SongListNumber;
  // List 41 or list 10 gives true whatever the id; list 43 with id 7 gives false, and with id 0
  // gives true.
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

// ---- Focus, keys and selection ----

void Mainw::MSfilesGrid_GotFocus() {
  LbList->show();
  MouseAdvanced::HookWheel(MSfilesGrid, *this);
}

void Mainw::MSfilesGrid_LostFocus() {
  MouseAdvanced::UnhookWheel();
  LbList->hide();
}

// Runs before the grid's own handling of the key. True means the jump is done and the key must go
// no further, or the grid would move once more from the new cell.
bool Mainw::MSfilesGrid_KeyDown(int16_t keyCode, int16_t /*shift*/) {
  bool moved = false;
  SongGridView& grid = *MSfilesGrid;
  const QAbstractItemModel* model = grid.model();
  const QModelIndex at = grid.currentIndex();
  if (app_.settings().PosSlist == 1 && model && at.isValid()) {
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    const int row = at.row();
    const int column = at.column();
    int toRow = -1;
    int toColumn = -1;
    int leftColumn = -1;
    // With 3 columns of 20 rows, Up at row 0 of column 2 goes to row 19 of column 1, and Down
    // there comes back. Both set column 1, the left one of the pair, as the first column shown.
    // EdgeKeyFlag must be set, so a press following MSfilesGrid_LeaveCell does not jump but only
    // sets the flag for the next one.
    if (keyCode == shortcutkeys::kUp && row == 0 && EdgeKeyFlag && column > 0) {
      leftColumn = column - 1;
      toRow = rows - 1;
      toColumn = column - 1;
    } else if (keyCode == shortcutkeys::kDown && row == rows - 1 && EdgeKeyFlag && column < columns - 1) {
      leftColumn = column;
      toRow = 0;
      toColumn = column + 1;
    }
    // Still -1 when neither edge case applied.
    if (toRow >= 0) {
      grid.setUpdatesEnabled(false);
      grid.SetLeftColumn(leftColumn);
      grid.SetCurrentCellInPlace(toRow, toColumn);
      grid.setUpdatesEnabled(true);
      moved = true;
    }
  }
  // Set after the jump, so that a cell change made by the jump cannot leave it cleared.
  EdgeKeyFlag = true;
  return moved;
}

void Mainw::MSfilesGrid_LeaveCell() { EdgeKeyFlag = false; }

// The selection's text takes the colour of the song's type, or ListHLIG when the type has none.
void Mainw::MatchSelectionToCurrentCell() {
  const Settings& s = app_.settings();
  const QModelIndex at = MSfilesGrid->currentIndex();
  const auto colour = songgrid::TypeColour(app_.playlist().SongGrid.At(at.row(), at.column()).type, s);
  const QColor text = colour ? ColourOf(*colour) : ColourOf(s.ListHLIG);
  // A new colour restyles the whole view: only when it changes.
  if (MSfilesGrid->SelectionColour() != text) MSfilesGrid->SetSelectionColour(text);
}

void Mainw::MSfilesGrid_SelChange() {
  if (!MSfilesGrid->isVisible()) return;
  MatchSelectionToCurrentCell();
  const QModelIndex at = MSfilesGrid->currentIndex();
  const SongCell& cell = app_.playlist().SongGrid.At(at.row(), at.column());
  LbList->setText(QString::fromStdString(cell.title + " - " + cell.line2));
  if (app_.settings().SongListInKarmon) app_.utility().SyncMonitorSongList();
}

// ---- Searching the shown list ----

namespace {

// "column,row" from a finder; false for no match.
bool ParseFoundCell(const std::string& found, int& column, int& row) {
  const size_t comma = found.find(',');
  if (comma == std::string::npos) return false;
  try {
    column = std::stoi(found.substr(0, comma));
    row = std::stoi(found.substr(comma + 1));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

void Mainw::ShowFoundCell(int row, int column) {
  SongGridView& grid = *MSfilesGrid;
  // A cell beyond the model's end changes neither the current cell nor the focus.
  if (!grid.model() || row >= grid.model()->rowCount() || column >= grid.model()->columnCount()) return;
  grid.setUpdatesEnabled(false);
  grid.SetCurrentCellInPlace(row, column);
  grid.ScrollToTopLeft(row, column);
  MatchSelectionToCurrentCell();
  grid.setUpdatesEnabled(true);
  grid.setFocus();
}

void Mainw::MSfilesGrid_KeyPress(int16_t keyAscii) {
  Utility& utility = app_.utility();
  const QModelIndex at = MSfilesGrid->currentIndex();
  // Without a current cell the index is -1, and the search gets 0 instead.
  const int column = std::max(at.column(), 0);
  const int row = std::max(at.row(), 0);
  bool collecting = false;
  std::string found;
  // Space searches nothing, but like every key that does not collect it ends the type-ahead below.
  if (keyAscii == shortcutkeys::kSpace) {
  } else if (keyAscii == shortcutkeys::kEnter) {
    // Enter loads nothing while a crossfade is mixing.
    if (!app_.crossfade().MixingActive) loadFromList();
  } else if (keyAscii >= kFirstSearchCharacter && keyAscii <= kLastSearchCharacter) {
    // Mode 0 searches by the single key; modes 1 and 2 search by all the text typed so far, at the
    // start of titles or anywhere in them.
    const uint8_t mode = app_.settings().RicDigitazione;
    if (mode == 0) {
      found = utility.FindFirstLetter(keyAscii, column, row);
    } else if (mode == 1 || mode == 2) {
      collecting = true;
      TypeAheadKeyMs = app_.clock().NowMs();
      TextRS->show();
      TextRS->setText(TextRS->text() + QChar(keyAscii));
      const std::string typed = TextRS->text().toStdString();
      found = mode == 1 ? utility.FindTitlePrefix(typed, column, row) : utility.FindTitleAnywhere(typed, column, row);
    }
  }
  int foundColumn = 0;
  int foundRow = 0;
  if (ParseFoundCell(found, foundColumn, foundRow)) ShowFoundCell(foundRow, foundColumn);
  if (collecting) {
    // Each collected key restarts the wait, so the text lasts until typing pauses.
    TypeAheadTimer->start(kTypeAheadMs);
  } else {
    TypeAheadTimer->stop();
    TextRS->clear();
    TextRS->hide();
  }
}

void Mainw::TypeAheadTick() {
  // Time still left since the last collected key. With 0.4 ms left the timer restarts for 1 ms,
  // not 0, so the text is never cleared early.
  const double leftMs = TypeAheadKeyMs + kTypeAheadMs - app_.clock().NowMs();
  if (leftMs > 0) {
    TypeAheadTimer->start(int(std::ceil(leftMs)));
    return;
  }
  TextRS->clear();
  TextRS->hide();
}

void Mainw::ricercaInlista(const std::string& text) {
  const QModelIndex at = MSfilesGrid->currentIndex();
  const std::string found = app_.utility().SearchListTitles(text, std::max(at.column(), 0), std::max(at.row(), 0));
  int column = 0;
  int row = 0;
  if (!ParseFoundCell(found, column, row)) {
    SearchCtl->NO_RESULT();
    return;
  }
  // Shown before the cell is selected, because MSfilesGrid_SelChange ignores a hidden grid.
  FrameList->show();
  ShowFoundCell(row, column);
  const SongCell& cell = app_.playlist().SongGrid.At(row, column);
  // Written here as well, since a match on the cell that is already current need not change the
  // selection.
  LbList->setText(QString::fromStdString(cell.title + " - " + cell.line2));
}

void Mainw::cmdRicerca_Click() {
  // Picture1 is kept left of the window's visible area, so it takes the focus without showing it.
  Picture1->setFocus();
  const uint8_t list = app_.playlist().SongListNumber;
  if (list == 0) return;
  SearchCtl->show();
  FrameList->show();
  SearchCtl->SetSongList(list);
}

void Mainw::openList_Click() {
  Picture1->setFocus();
  BrowseW& menus = app_.browseW();
  // The window's left edge, level with the top of the bottom bar.
  const QPoint place(0, FrameBottom->y());
  menus.PopupMenu(menus.Menu(QStringLiteral("PopSngList")), this, &place);
}
