// The song-list layout and the EQ applier: settings carried into the main window's grid,
// frames and sliders. User-interface thread.
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/Twips.h"

namespace {

// Cells in one song list, whatever its shape.
constexpr double kListCells = 120000;
constexpr int kGridTopTwips = -60;

// The song titles lie on a field of the list's colour: their text is dark on a light field and
// light on a dark one, so that they can be read whatever colour the list has. Both colours go
// into the style sheet too, which would otherwise paint over the palette.
void SetTitleField(QLabel& label, QColor field) {
  const bool light = 0.299 * field.red() + 0.587 * field.green() + 0.114 * field.blue() >= 128;
  const QColor text = light ? QColor(16, 16, 16) : QColor(224, 224, 224);
  QPalette palette = label.palette();
  palette.setColor(QPalette::Window, field);
  palette.setColor(QPalette::WindowText, text);
  label.setPalette(palette);
  label.setAutoFillBackground(true);
  label.setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(field.name(), text.name()));
}

// The grid needs a column 0 to be given its width before the fillers give it their model.
void EnsureColumn(SongGridView& grid) {
  if (grid.model() && grid.model()->columnCount() > 0) return;
  grid.setModel(new QStandardItemModel(0, 1, &grid));
}

}  // namespace

void ParametriOpzioni::ApplySongListLayout() {
  Settings& s = *settings_;
  CheckSettings(s);
  Mainw& main = app_.mainw();
  SongGridView& grid = *main.MSfilesGrid;
  QFrame& list = *main.FrameList;
  const double t = TwipsPerPixelY(main);
  const int b = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid) + s.RowsSlist;
  const bool twoLines = s.SongListInterprPos >= 2;

  if (s.PosSlist == 1) s.SlistWidth = int32_t(std::floor(grid.width() * TwipsPerPixelX(main) / s.MainCols));
  QFont font = grid.font();
  font.setPointSize(s.CellSizeY);
  grid.setFont(font);
  grid.SetGridLineStyle(s.GridStyle);
  grid.SetTextStyle(s.TextStyle);
  if (s.PushSlists) app_.utility().LoadAllSongLists();
  font.setBold(s.SonglistBLD);
  font.setFamily(QString::fromStdString(s.SLISTFONT));
  grid.setFont(font);

  double gridHeight = 0;  // twips
  if (s.PosSlist == 1 || s.PosSlist == 0 || s.PosSlist == 2) {
    if (s.PosSlist == 1) {
      songGridLayout_.ColumnCount = int32_t(std::nearbyint(kListCells / s.RowsSlist + 2));
      grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      songGridLayout_.RowsPerColumn = s.RowsSlist;
      list.move(list.x(), main.height() - list.height());
      const int64_t height = b + int64_t(s.RowsSlist) * s.CellSizeY * (twoLines ? 6 : 4);
      list.resize(list.width(), int(std::clamp<int64_t>(height, 0, QWIDGETSIZE_MAX)));
    } else {
      songGridLayout_.ColumnCount = 1;
      songGridLayout_.RowsPerColumn = int32_t(kListCells);
      grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      grid.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      list.move(list.x(), main.FrameStatus->height());
      list.resize(list.width(), main.height() - main.FrameBottom->height());
    }
    grid.setWordWrap(twoLines);
    gridHeight = 60 + (list.height() - main.FrameBottom->height()) * t;
    grid.setGeometry(grid.x(), PixelsY(main, kGridTopTwips), grid.width(), std::max(0, PixelsY(main, gridHeight)));
  }
  songGridLayout_.RowHeight = s.PosSlist == 1 ? int32_t(std::floor((gridHeight - t * b) / songGridLayout_.RowsPerColumn))
                                               : s.CellSizeY * (twoLines ? 55 : 35);
  main.Dim_FINESTRE();
  EnsureColumn(grid);
  grid.setColumnWidth(0, PixelsX(main, s.SlistWidth));
  // Every further column and every row of a list shown now takes the same sizes.
  grid.horizontalHeader()->setDefaultSectionSize(std::max(1, PixelsX(main, s.SlistWidth)));
  grid.verticalHeader()->setDefaultSectionSize(std::max(1, PixelsY(main, songGridLayout_.RowHeight)));
  grid.SetColours(ColourOf(s.ListBG), ColourOf(s.ListHLIG), s.ListHLIG > 0x7FFFFF ? Qt::black : Qt::white);
  grid.viewport()->update();
  SetTitleField(*main.LabelTitle, ColourOf(s.ListBG));
  SetTitleField(*main.labelTitleNext, ColourOf(s.ListBG));
}

void ParametriOpzioni::ApplyEqSettings() {
  Mainw& main = app_.mainw();
  for (size_t band = 0; band < songEqBands_.Gain.size(); ++band) {
    const int32_t value = songEqBands_.Gain[band];
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
      throw std::out_of_range("EQ band " + std::to_string(band) + " holds " + std::to_string(value));
    main.SliderEq_Scroll(int(band), int16_t(value));
  }
  for (size_t band = 0; band < songEqBands_.Gain.size(); ++band) {
    QSlider& slider = *main.SliderEq[band];
    const QSignalBlocker quiet(slider);  // the bands are applied already
    slider.setValue(songEqBands_.Gain[band]);
  }
}
