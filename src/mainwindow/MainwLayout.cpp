// The main window's layout: it places its panes itself from its size and a handful of
// settings, no layout manager. User-interface thread.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "editors/songeditor/Edit.h"
#include "app/LastError.h"
#include "app/App.h"
#include "app/ViewFlags.h"
#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/LyricArea.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/MainwLine.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/Twips.h"
#include "audio/AudioComponent.h"
#include "audio/Video_Files.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"
#include "sequencer/newMIDI.h"

Q_LOGGING_CATEGORY(lcLayout, "lyravox.layout", QtWarningMsg)  // info off unless asked for

namespace {

constexpr int kTextFile = 94;
constexpr int kTextTools = 95;
constexpr int kTextViewMode = 97;
constexpr int kMenuLabelGap = 20;

}  // namespace

// The menu labels keep their design places while their captions fit them; a longer caption
// widens its label and moves the labels after it right, a word's gap after its text.
void Mainw::SetMenuLabelCaptions() {
  Label5->setText(QString::fromStdString(app_.LangText(kTextFile)));
  Label7->setText(QString::fromStdString(app_.LangText(kTextTools)));
  Label11->setText(QString::fromStdString(app_.LangText(kTextViewMode)));
  QLabel* before = nullptr;
  int textEnd = 0;
  for (QLabel* label : {Label5, Label11, Label7, LabelDatabase, LabelExtra, LabelSongs, LabelHelp}) {
    const int text = label->fontMetrics().horizontalAdvance(label->text());
    const int left = before ? std::max(label->x(), textEnd + kMenuLabelGap) : label->x();
    label->setGeometry(left, label->y(), std::max(label->width(), text), label->height());
    // A click reaches the label whose text it is on.
    if (before && before->geometry().right() >= left) before->resize(left - before->x(), before->height());
    before = label;
    textEnd = left + text;
  }
}

namespace {

// One step of a layout procedure that goes on past a failure: the pane it could not place
// stays where it was and the next step runs.
void Resilient(const char* step, const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception& e) {
    LastError::RecordCaught(step);
    qCInfo(lcLayout) << "layout step" << step << "failed:" << e.what();
  }
}

// Integer division rounding down, as the chord grid's height needs for any size.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

// A borderless window's outer width is its inner width, whatever margins the platform reports.
double Mainw::OuterWidthTwips() const {
  const int outer = windowFlags().testFlag(Qt::FramelessWindowHint) ? width() : frameGeometry().width();
  return outer * TwipsPerPixelX(*this);
}

void Mainw::Form_Resize() {
  if (app_.browseW().NO_RESIZE_RTN) return;
  ++LayoutPasses;
  // The panes are drawn once, in their final places.
  setUpdatesEnabled(false);
  Resilient("lyric picture", [&] {
    LyricAreaView->setGeometry(rect());
    app_.karEngine().ResizeLyricArea(width(), height());
  });
  Resilient("split position", [&] {
    SidePaneSplit = 1;
    ImageIndicator->move(1, ImageIndicator->y());
  });
  Resilient("lyric area", [&] { app_.karEngine().ClearLyricArea(); });
  Resilient("status bar and song list", [&] { Dim_FINESTRE(); });
  Resilient("bottom bar", [&] { DIM_FIxedKarw(); });
  Resilient("lyric rows", [&] { app_.karEngine().RelayoutLyricArea(); });
  Resilient("logo", [&] {
    ImageLogo->adjustSize();
    ImageLogo->move(width() / 2 - ImageLogo->width() / 2, height() / 2 - ImageLogo->height() / 2);
    ImageLogo->update();
  });
  Resilient("title bar", [&] { PlaceTitleBar(); });
  Resilient("current-song line", [&] { PlaceCurrentSongLine(); });
  Resilient("status message", [&] { LabelSave->move(width() / 2 - LabelSave->width() / 2, LabelSave->y()); });
  Resilient("lyric row", [&] { app_.lyricModel().RowRedraw[0] = -1; });
  Resilient("video pictures", [&] { if (app_.settings().VideoOnDx) app_.videoFiles().dx().ResizeVideoWindows(1); });
  setUpdatesEnabled(true);
  Resilient("melody bar", [&] {
    if (const auto& build = app_.midi().hooks().BuildMelodyBar) build();
  });
  Resilient("song-list width", [&] {
    Settings& s = app_.settings();
    // No columns to divide into: the width stays as it is.
    if (s.PosSlist == 1 && s.MainCols != 0)
      s.SlistWidth = int32_t(std::floor(MSfilesGrid->width() * TwipsPerPixelX(*this) / s.MainCols));
  });
  Resilient("chord grid", [&] { Move_barraAccordi(); });
  Resilient("song editor", [&] { if (SongEditor && SongEditor->isVisible()) SongEditor->PlaceOnMainWindow(); });
  Resilient("media explorer", [&] { PlaceMediaExplorer(); });
  // The catalogue follows the window's new size.
  Resilient("catalogue", [&] {
    if (app_.viewFlags().catalogueShown) app_.browseW().ShowView(BrowseW::MainView::Catalogue);
  });
}

namespace {

// The time controls' design lefts in the status bar, pixels, and the slider's design width.
constexpr int kTimeLineLeft = 620;
constexpr int kTimeLeft = 684;
constexpr int kCountDownLeft = 748;
constexpr int kSliderLeft = 812;
constexpr int kSliderWidth = 160;
// Narrower than this a click on the slider can hardly pick a place in the song: the time
// controls move left instead, as far as the menu labels let them.
constexpr int kSliderLeast = 100;
constexpr int kBarGap = 4;

// The time controls keep their design places while they end left of the watch. Where they do
// not, the slider gives up width down to its least, then the group moves left. The labels move
// with the slider while they share its row: the high-contrast set-up puts the count-down on a
// row of its own, and there it stays.
void FitTimeControls(Mainw& w) {
  std::vector<std::pair<QWidget*, int>> group = {{w.SliderTime, kSliderLeft}};
  int leftmost = w.LabelHelp->geometry().right() + 1 + kBarGap;
  const std::pair<QWidget*, int> labels[] = {
      {w.LabelTimeLine, kTimeLineLeft}, {w.labelTime, kTimeLeft}, {w.LabelCountDown, kCountDownLeft}};
  for (const auto& [label, left] : labels) {
    if (label->y() == w.SliderTime->y())
      group.emplace_back(label, left);
    else if (!label->isHidden() && label->geometry().bottom() >= w.SliderTime->y())
      leftmost = std::max(leftmost, label->geometry().right() + 1 + kBarGap);
  }
  int firstLeft = kSliderLeft;
  for (const auto& [control, left] : group)
    if (!control->isHidden()) firstLeft = std::min(firstLeft, left);
  const int end = w.LabelWatch->x() - kBarGap;
  const int shift = std::clamp(kSliderLeft + kSliderLeast - end, 0, std::max(0, firstLeft - leftmost));
  for (const auto& [control, left] : group) control->move(left - shift, control->y());
  w.SliderTime->resize(std::clamp(end - w.SliderTime->x(), 1, kSliderWidth), w.SliderTime->height());
}

}  // namespace

// The window's own title-bar commands sit at fixed distances (twips) from its outer right edge;
// the time controls fit between the menu labels and the watch.
void Mainw::PlaceTitleBar() {
  const double w = OuterWidthTwips();
  const std::pair<QWidget*, int> fromRight[] = {
      {LabelClose, 415}, {LabelMaximize, 820}, {Labelminimize, 1100}, {ImageStdNotify, 1640}, {LabelWatch, 2500}};
  for (const auto& [control, twips] : fromRight) control->move(PixelsX(*FrameStatus, w - twips), control->y());
  FitTimeControls(*this);
}

// The current-song field runs to the window's right edge; a narrower window leaves it as it is.
void Mainw::PlaceCurrentSongLine() {
  const double w = OuterWidthTwips();
  const double tppx = TwipsPerPixelX(*FrameStatus);
  if (w > LbList->width() * tppx) LbList->resize(PixelsX(*FrameStatus, w - LbList->x() * tppx), LbList->height());
  LabelCurrent->resize(LbList->width(), LabelCurrent->height());
}

void Mainw::Dim_FINESTRE() {
  const Settings& s = app_.settings();
  const int sw = width(), sh = height();
  Resilient("status bar", [&] {
    FrameStatus->resize(sw, FrameStatus->height());
    BarPic->resize(PixelsX(*FrameStatus, FrameStatus->width() * kTwipsPerPixel), BarPic->height());
  });
  Resilient("right-hand images", [&] {
    for (QWidget* image : {static_cast<QWidget*>(Logo2), static_cast<QWidget*>(ImageNotify),
                           static_cast<QWidget*>(FrameNotifications)})
      image->move(sw - image->width(), image->y());
  });
  Resilient("quick buttons", [&] {
    const double w = OuterWidthTwips();
    const double tppx = TwipsPerPixelX(*FrameBottom);
    for (QPushButton* button : quickIco) button->setVisible(w - 30 > (button->x() + button->width()) * tppx);
  });
  Resilient("song list", [&] { PlaceSongList(); });
  Resilient("lyric strip", [&] {
    if (s.PosTxtVid == 1) PictureLogVid->move(PictureLogVid->x(), FrameStatus->height());
    if (s.PosTxtVid == 0) PictureLogVid->move(PictureLogVid->x(), sh - PictureLogVid->height() - FrameBottom->height());
  });
  Resilient("focus target", [&] { Picture1->move(-2000, Picture1->y()); });
}

// The song-list frame and search box in pixels, the grid inside the frame in twips. What
// starts at the left edge starts beside the mixer panel while that is shown, so the panel
// covers none of the songs.
void Mainw::PlaceSongList() {
  const Settings& s = app_.settings();
  if (s.PosSlist > 2) return;
  const int sw = width(), sh = height();
  const double tppx = TwipsPerPixelX(*this), tppy = TwipsPerPixelY(*this);
  const int left = FrameMixer->isHidden() ? 0 : FrameMixer->x() + FrameMixer->width();
  double gridWidth = 0, gridHeight = 0;
  if (s.PosSlist == 1) {
    FrameList->setGeometry(left, sh - FrameList->height(), std::max(0, sw - left), FrameList->height());
    SearchCtl->move(left, sh - FrameList->height() - SearchCtl->height());
    gridWidth = (FrameList->width() + 6) * tppx;
    gridHeight = (FrameList->height() + 6) * tppx - FrameBottom->height() * tppy;
  } else {
    const int listWidth = int(std::lround(s.SlistWidth / kTwipsPerPixel + 15));
    FrameList->resize(listWidth, sh - FrameStatus->height());
    FrameList->move(s.PosSlist == 0 ? left : sw - FrameList->width(), FrameStatus->height());
    SearchCtl->move(s.PosSlist == 0 ? FrameList->x() + FrameList->width() : left,
                    sh - FrameBottom->height() - SearchCtl->height());
    gridWidth = FrameList->width() * tppx;
    gridHeight = FrameList->height() * tppx - FrameBottom->height() * tppy;
  }
  if (s.Searchontop != 0) SearchCtl->move(SearchCtl->x(), FrameStatus->height());
  MSfilesGrid->resize(PixelsX(*FrameList, gridWidth), std::max(0, PixelsY(*FrameList, gridHeight)));
}

// A failure ends the procedure; its caller goes on.
void Mainw::DIM_FIxedKarw() {
  try {
    const int sw = width(), sh = height();
    FrameBottom->setGeometry(0, sh - FrameBottom->height(), sw, FrameBottom->height());
    FrameBottom->raise();
    ctrZodadEdudido1->move(sw - ctrZodadEdudido1->width(),
                           sh - FrameBottom->height() - ctrZodadEdudido1->height());
    DJControl1->setGeometry(0, sh - FrameBottom->height() - DJControl1->height(), sw, DJControl1->height());
    FrameMixer->resize(FrameMixer->width(), sh);
    const double w = OuterWidthTwips();
    Line1->SetX2(w);
    Line1->SetY1(0);
    Line1->SetY2(0);
    Line8->SetX2(w);
    Line2->SetY2(FrameMixer->height() * kTwipsPerPixel);
    ImageCDG->resize(sw, sh);
    LayoutChordGrid();
    app_.karEngine().ApplyMainFontSize();
  } catch (const std::exception& e) {
    LastError::RecordCaught("bottom bar layout");
    qCInfo(lcLayout) << "bottom bar layout failed:" << e.what();
  }
}

void Mainw::Move_barraAccordi() {
  int melodyBar = 0;
  Resilient("melody bar height", [&] {
    if (MelodyBarPICALL->isVisible() && app_.settings().PosMelodybar == 0) melodyBar = MelodyBarPICALL->height();
  });
  // The edit view and the media explorer keep the chord grid where they put it.
  const ViewFlags& view = app_.viewFlags();
  if (view.editView || view.explorerShown) return;
  Resilient("chord grid top", [&] {
    const int sh = height();
    if (FrameList->isVisible())
      ChordFlex->move(ChordFlex->x(), sh - ChordFlex->height() - FrameList->height());
    else
      ChordFlex->move(ChordFlex->x(), sh - ChordFlex->height() - FrameBottom->height() - melodyBar);
  });
}

// A failure ends the procedure; DIM_FIxedKarw goes on.
void Mainw::LayoutChordGrid() {
  try {
    const Settings& s = app_.settings();
    const int size = s.Chrdbarsize;
    const int cells = s.Chordbarcells;
    if (cells < 1) throw std::domain_error("no chord cells");
    const int gridHeight = size + 8 + FloorDiv(size, 3);
    const double w = OuterWidthTwips();
    QFont font = ChordFlex->font();
    font.setPointSize(std::max(1, size - 2));
    ChordFlex->setFont(font);
    ChordFlex->setColumnCount(cells);
    ChordFlex->resize(PixelsX(*FrameUnused, w), gridHeight);
    const int columnWidth = PixelsX(*FrameUnused, std::nearbyint(w / cells));
    for (int c = 0; c < cells; ++c) {
      ChordFlex->setColumnWidth(c, columnWidth);
      if (!ChordFlex->item(0, c)) ChordFlex->setItem(0, c, new QTableWidgetItem);
      ChordFlex->item(0, c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    ChordFlex->setRowHeight(0, PixelsY(*FrameUnused, std::nearbyint(gridHeight * TwipsPerPixelY(*FrameUnused))));
    ColourChordGrid();
  } catch (const std::exception& e) {
    LastError::RecordCaught("chord grid layout");
    qCInfo(lcLayout) << "chord grid layout failed:" << e.what();
  }
}

// A scrolling bar marks the past chord, the current one (larger, in its own colours) and the
// coming ones; a still bar shows every cell alike and highlights the selected one.
void Mainw::ColourChordGrid() {
  const Settings& s = app_.settings();
  const int cells = ChordFlex->columnCount();
  QPalette palette = ChordFlex->palette();
  for (int c = 0; c < cells; ++c) {
    QTableWidgetItem& cell = *ChordFlex->item(0, c);
    cell.setBackground(ColourOf(s.Cbrc[0]));
    cell.setFont(ChordFlex->font());
  }
  if (s.ChbScrll) {
    ChordFlex->item(0, 0)->setBackground(ColourOf(s.Cbrc[3]));
    if (cells > 1) {
      QTableWidgetItem& current = *ChordFlex->item(0, 1);
      current.setBackground(ColourOf(s.Cbrc[1]));
      current.setForeground(ColourOf(s.Cbrc[2]));
      QFont larger = ChordFlex->font();
      larger.setPointSize(std::max(1, s.Chrdbarsize + 2));
      current.setFont(larger);
    }
    ChordFlex->setSelectionMode(QAbstractItemView::NoSelection);
  } else {
    palette.setColor(QPalette::Highlight, ColourOf(s.Cbrc[2]));
    ChordFlex->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  ChordFlex->setPalette(palette);
}

void Mainw::MelodyBarPICALL_Resize() { LineMelody->SetY2(MelodyBarPICALL->height() * TwipsPerPixelY(*MelodyBarPICALL)); }
