// The lyric area and the ball on the main window, and what the karaoke engine is given of
// the window to lay out and draw its lyrics. User-interface thread.
#include "instruments/windows/ChannelDetailInterface.h"
#include "mainwindow/LyricArea.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTableWidget>
#include <QTextBrowser>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/App.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"

// Puts the karaoke engine's lyrics and ball on the main window. LyricArea and LyricStripPicture
// each copy a LyricCanvas image to the screen, and the region from its TakeChanged limits the
// repaint to what changed. BuildLyricArea creates the lyric area and the ball and hands the engine
// callbacks, through which it reads the window's layout and moves or fills its controls.
// FlushLyricArea paints the lyric area at once, while the engine's RepaintLyricArea callback only
// schedules it.
LyricArea::LyricArea(KarEngine& kar, QWidget* parent) : QWidget(parent), kar_(kar) {
  setObjectName(QStringLiteral("LyricArea"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void LyricArea::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The image is drawn whole, but only the part inside the region reaches the screen.
  painter.setClipRegion(event->region());
  // A blank picture draws nothing, and is not made just to be drawn.
  if (!kar_.Canvas().Blank()) painter.drawImage(QPoint(0, 0), kar_.Canvas().Image());
}

LyricStripPicture::LyricStripPicture(LyricCanvas& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
  // Qt no longer clears the background, so paintEvent has to cover every pixel itself; that is why
  // it fills the band before drawing the picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont font = this->font();
  font.setPointSize(36);
  font.setBold(true);
  setFont(font);
  picture_.SetFace(font.family().toStdString(), font.bold(), font.italic());
  // The size is handed over here only: changeEvent passes on family, bold and italic, not the
  // point size.
  picture_.SetPointSize(font.pointSizeF());
}

// Schedules the paint and returns; Qt joins several such requests into one paint event.
void LyricStripPicture::Flush() {
  const QRegion changed = picture_.TakeChanged();
  if (!changed.isEmpty()) update(changed);
}

void LyricStripPicture::paintEvent(QPaintEvent* event) {
  static const QColor kBand(12, 12, 12);
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.fillRect(rect(), kBand);
  if (!picture_.Blank()) painter.drawImage(QPoint(0, 0), picture_.Image());
}

// True means the picture was resized to the widget, with a full repaint scheduled; false means
// that the sizes already agreed and nothing was done.
bool LyricStripPicture::FitPicture() {
  if (picture_.Width() == width() && picture_.Height() == height()) return false;
  picture_.Resize(width(), height());
  update();
  return true;
}

void LyricStripPicture::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) picture_.SetFace(font().family().toStdString(), font().bold(), font().italic());
  QWidget::changeEvent(event);
}

// Starts hidden and lets the mouse through to what lies below; the ballChanged callback places and
// shows it.
BallShape::BallShape(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("circleText"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(20, 20);
  hide();
}

void BallShape::SetFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void BallShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(fill_);
  // The 2-pixel pen is centred on the outline, so drawing one pixel further in keeps its outer
  // half visible: a 20-pixel widget gets an 18-pixel ellipse.
  painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// Only the changed rows: the whole window would cost a frame's time at every tick.
void Mainw::FlushLyricArea() {
  const QRegion changed = app_.karEngine().Canvas().TakeChanged();
  // repaint draws before it returns, where update would wait for the event loop.
  if (!changed.isEmpty() && LyricAreaView) LyricAreaView->repaint(changed);
  if (PictureLogVid) PictureLogVid->Flush();
}

namespace {

// A cell that was never given an item reads as empty text.
std::string CellText(const QTableWidget& grid, int32_t cell) {
  const QTableWidgetItem* item = grid.item(0, cell);
  return item ? item->text().toStdString() : std::string();
}

}  // namespace

// Below every other control, so that the panes cover the lyrics and not the other way round.
void Mainw::BuildLyricArea() {
  KarEngine& kar = app_.karEngine();
  LyricAreaView = new LyricArea(kar, this);
  LyricAreaView->setGeometry(rect());
  LyricAreaView->lower();
  circleText = new BallShape(this);
  // This callback and those below capture the window, so they must not be called once it is
  // destroyed.
  kar.RepaintLyricArea = [this] { LyricAreaView->update(app_.karEngine().Canvas().TakeChanged()); };
  KarEngine::MainWindowView& view = kar.Window;
  view.ballChanged = [this, &kar] {
    const LyricBall& ball = kar.Ball;
    // The height serves as width too, which keeps the ball round.
    circleText->setGeometry(ball.x, ball.y, ball.height, ball.height);
    circleText->SetFill(ColourOf(ball.fill));
    circleText->setVisible(ball.visible);
    if (ball.visible) circleText->raise();
  };
  // isHidden tells the control's own state; isVisible would also be false whenever the main window
  // itself is not shown.
  view.logoShown = [this] { return !ImageLogo->isHidden(); };
  view.mixerShown = [this] { return !FrameMixer->isHidden(); };
  view.channelStripWidth = [this] {
    return ChannelDetailInterface->isHidden() ? 0 : ChannelDetailInterface->width();
  };
  view.marginMarker = [this] { return ImageIndicator->x(); };
  // A hidden list sets no limit. Half the largest value still leaves room for adding an offset
  // without overflow.
  view.songListTop = [this] { return FrameList->isHidden() ? std::numeric_limits<int32_t>::max() / 2 : FrameList->y(); };
  view.chordGridHeight = [this] { return ChordFlex->isHidden() ? 0 : ChordFlex->height(); };
  view.nowPlaying = [this] { return LabelCurrent->text().toStdString(); };
  view.showStatus = [this](const std::string& text) { ShowStatus(text); };
  view.placeCdgImage = [this](int32_t left) {
    // The right edge stays at the window's edge. A left beyond it gives width 0 instead of a
    // negative one.
    ImageCDG->setGeometry(left, ImageCDG->y(), std::max(0, width() - left), ImageCDG->height());
  };
  view.placeTextStandAndChordGrid = [this](int32_t left, int32_t cells) {
    LeggioRTF->setGeometry(left, LeggioRTF->y(), std::max(0, width() - left), LeggioRTF->height());
    ChordFlex->move(left, ChordFlex->y());
    // Shares the remaining width among the cells: 960 pixels over 7 cells give 137 each. The lower
    // bound of 1 avoids a division by zero.
    const int column = int(std::nearbyint(double(width() - left) / std::max(1, cells)));
    for (int c = 0; c < cells && c < ChordFlex->columnCount(); ++c) ChordFlex->setColumnWidth(c, column);
  };
  view.focusKeys = [this] {
    if (isVisible()) Picture1->setFocus();
  };
  view.chordCellText = [this](int32_t cell) { return CellText(*ChordFlex, cell); };
  view.setChordCell = [this](int32_t cell, const std::string& text) {
    // A grid laid out with fewer cells than the chord bar asks for has no room for the rest.
    if (cell < 0 || cell >= ChordFlex->columnCount() || ChordFlex->rowCount() < 1) return;
    // Cells hold no item until one is set; the grid owns it from then on.
    if (!ChordFlex->item(0, cell)) ChordFlex->setItem(0, cell, new QTableWidgetItem);
    ChordFlex->item(0, cell)->setText(QString::fromStdString(text));
  };
  // -1 when no cell is current.
  view.chordColumn = [this] { return ChordFlex->currentColumn(); };
  view.selectChordColumn = [this](int32_t column) { ChordFlex->setCurrentCell(0, column); };
}
