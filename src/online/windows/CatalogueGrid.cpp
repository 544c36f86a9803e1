// The catalogue grid: its refill from the local catalogue, the filter boxes, the order and
// artist commands of its menu, and the captions that name the selected song.
// User-interface thread.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include "app/App.h"
#include "mainwindow/BrowseW.h"
#include "online/catalogue/CatalogueSong.h"
#include "online/windows/CatalogueGridModel.h"
#include "online/windows/ctrCatalogue.h"

namespace {

constexpr int kTextDownloadFullSong = 613;
constexpr size_t kButtonTitleCharacters = 24;
constexpr size_t kMenuTitleCharacters = 36;

// A caption shown as written: an "&" is no mnemonic.
QString Literal(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

void ctrCatalogue::RefreshCatalogueGrid(const std::string& title, const std::string& artist,
                                        const CatalogueOrder& order, const std::string& artistId) {
  // A database that is missing or refuses the selection leaves the rows as they were.
  store_.FillCatalogueGrid(CatalogueStore::QueryCatalogue(title, artist, order, artistId));
  // Drawn once, when the rows are all in.
  GridCat->hide();
  GridCat->setUpdatesEnabled(false);
  model_->Refill();
  GridCat->setCurrentIndex(QModelIndex());
  GridCat->clearSelection();
  GridCat_SelChange();
  GridCat->setUpdatesEnabled(true);
  GridCat->show();
}

int ctrCatalogue::CurrentRow() const {
  const QModelIndex current = GridCat->currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

const CatalogueSong* ctrCatalogue::SelectedSong() const {
  const int row = CurrentRow();
  const CatalogueRows& rows = store_.Rows();
  return row >= 1 && size_t(row) <= rows.size() ? &rows[size_t(row - 1)] : nullptr;
}

void ctrCatalogue::GridCat_SelChange() {
  const CatalogueSong* song = SelectedSong();
  if (!song) {
    cmd_Download->setText(QStringLiteral("No song selected"));
    return;
  }
  cmd_Download->setText(Literal("-->" + app_.LangText(kTextDownloadFullSong) + ":" +
                                FirstCharacters(song->titleSong, kButtonTitleCharacters) + ".."));
}

// ---- Filters ----

// From the third character on, or when emptied: 1 and 2 characters would list too much.
void ctrCatalogue::BoxChanged(const QLineEdit& box) {
  const qsizetype length = box.text().size();
  if (length != 0 && length <= 2) return;
  TitleFilter = TextSong->text().toStdString();
  ArtistFilter = TextArtist->text().toStdString();
  RefreshCatalogueGrid(TitleFilter, ArtistFilter, SortOrder, "");
}

void ctrCatalogue::TextSong_Change() { BoxChanged(*TextSong); }
void ctrCatalogue::TextArtist_Change() { BoxChanged(*TextArtist); }

void ctrCatalogue::CmdFiltRemove_Click() {
  TextSong->clear();
  TextArtist->clear();
  RefreshCatalogueGrid("", "", SortOrder, "");
  Control_restore();
}

void ctrCatalogue::popShowAllSongs_Click() { CmdFiltRemove_Click(); }

// ---- The right-click menu ----

uint8_t ctrCatalogue::ColumnAtX(float x, const QTableView& grid) {
  uint8_t column = 0;
  float boundary = 0;
  const int columns = grid.model() ? grid.model()->columnCount() : 0;
  for (int i = 0; i < columns; ++i) {
    if (x > boundary) column = uint8_t(i);
    boundary += float(grid.columnWidth(i));
  }
  return column;
}

void ctrCatalogue::GridCat_MouseDown(Qt::MouseButton button, float x, const QPoint& globalPos) {
  const CatalogueSong* song = SelectedSong();
  if (button != Qt::RightButton || !song) return;
  SortColumn = ColumnAtX(x, *GridCat);
  popFilterArtist->setText(Literal("Filter Artist : " + song->nameArtist));
  popBuyThisSong->setText(Literal(app_.LangText(kTextDownloadFullSong) + ":" +
                                  FirstCharacters(song->titleSong, kMenuTitleCharacters) + ".."));
  PopOnClickMenu->popup(globalPos);
}

bool ctrCatalogue::eventFilter(QObject* watched, QEvent* event) {
  // A right-click leaves the current row where it was; the menu acts on the selected song.
  if (watched == GridCat->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      GridCat_MouseDown(Qt::RightButton, float(mouse->position().x()), mouse->globalPosition().toPoint());
      return true;
    }
  }
  if (KeysAndFocus(watched, event)) return true;
  return QWidget::eventFilter(watched, event);
}

void ctrCatalogue::PopOrderAsc_Click() {
  SortOrder = CatalogueOrder{true, CatalogueOrder::Column(SortColumn), false};
  RefreshCatalogueGrid(TitleFilter, ArtistFilter, SortOrder, "");
  FocusGridIfShown();
}

void ctrCatalogue::PopOrderDesc_Click() {
  SortOrder = CatalogueOrder{true, CatalogueOrder::Column(SortColumn), true};
  RefreshCatalogueGrid(TitleFilter, ArtistFilter, SortOrder, "");
  FocusGridIfShown();
}

// For one refill only: the boxes and the stored filters stay as they are.
void ctrCatalogue::popFilterArtist_Click() {
  const CatalogueSong* song = SelectedSong();
  if (!song) return;
  RefreshCatalogueGrid("", "", SortOrder, std::to_string(song->idArtist));
  FocusGridIfShown();
}

void ctrCatalogue::popBuyThisSong_Click() { cmd_Download_Click(); }

void ctrCatalogue::GridCat_DblClick() { cmdPreview(); }
