// The karaoke monitor window: its controls, load, layout of every area by the settings, chord
// grid, 200 ms timer, border toggle, close and focus hand-over, and the paint that composes
// background, CD+G frame, the layouts' back buffer and the ball. User-interface thread.
#include "monitor/KarMonitor.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/DX_VIDEO.h"
#include "audio/Video_Files.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricCanvas.h"
#include "karaoke/LyricModel.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "mainwindow/SkinPictures.h"
#include "mainwindow/Twips.h"
#include "monitor/KarExtMonitor.h"
#include "monitor/MelodyBar.h"
#include "monitor/MonitorLook.h"
#include "monitor/MonitorSongGrid.h"

namespace {

// Upper bound for the Chordbarcells setting. LayoutChordGrid clamps to 1..9, so a setting of 12
// gives nine columns and 0 gives one, which also keeps the column-width division away from zero.
constexpr int kChordCellsShown = 9;

// The label stretches its pixmap to its own size without keeping the proportions, so resizing the
// label is enough to rescale the picture. The parent owns it.
QLabel* PictureLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setScaledContents(true);
  return label;
}

}  // namespace

// The order matters: BuildControls makes the child widgets and stripCanvas_, then the renderer is
// made from the finished window, and only then do both canvases go to the engine as plain
// pointers. The resize comes while the window is hidden, so Qt holds the resize event back until
// the first show, and Form_Resize does not meet a null renderer_.
KarMonitor::KarMonitor(App& app) : QWidget(nullptr, Qt::Window), app_(app) {
  setObjectName(QStringLiteral("KarMonitor"));
  setWindowTitle(QStringLiteral("Karaoke Monitor"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  QFont font(QStringLiteral("Verdana"));
  font.setPointSizeF(33.75);
  font.setBold(true);
  setFont(font);
  resize(kDesignWidth, kDesignHeight);
  BuildControls();
  renderer_ = std::make_unique<KarExtMonitor>(app_, *this);
  // The lyric strip over a video draws here while the monitor exists.
  app_.karEngine().MonitorStrip.picture = stripCanvas_.get();
  app_.karEngine().MonitorPicture = &renderer_->canvas();
}

// The engine's pointers are cleared here because this body runs before the members are destroyed,
// while both canvases still exist. Left set, they would dangle.
KarMonitor::~KarMonitor() {
  RSTimer1->stop();
  app_.karEngine().MonitorStrip.picture = nullptr;
  app_.karEngine().MonitorPicture = nullptr;
}

// Must run before anything else touches the public control pointers, which have no initial value.
// The widgets are children of the window and are deleted with it. Most places and sizes here are
// only starting values that Form_Resize, PlaceBars and LayoutChordGrid replace.
void KarMonitor::BuildControls() {
  ChordFlex = new QTableWidget(1, 4, this);
  ChordFlex->setObjectName(QStringLiteral("ChordFlex"));
  ChordFlex->horizontalHeader()->hide();
  ChordFlex->verticalHeader()->hide();
  ChordFlex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ChordFlex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ChordFlex->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ChordFlex->hide();
  BuildSongList();
  MelodyBarPICALL = new MelodyBarPicture(this);
  MelodyBarPICALL->setObjectName(QStringLiteral("MelodyBarPICALL"));
  MelodyBarPICALL->setGeometry(0, 0, MelodyBarE_accordi::kBarWidth, 29);
  MelodyBarPICALL->setEnabled(false);
  MelodyBarPICALL->hide();
  FrameBanner = new QWidget(this);
  FrameBanner->setObjectName(QStringLiteral("FrameBanner"));
  FrameBanner->hide();
  ImageBANNER = PictureLabel(FrameBanner, "ImageBANNER");
  // Made before PictureLogVid, which is built on a reference to this canvas.
  stripCanvas_ = std::make_unique<LyricCanvas>();
  PictureLogVid = new LyricStripPicture(*stripCanvas_, this);
  PictureLogVid->setObjectName(QStringLiteral("PictureLogVid"));
  QFont strip(QStringLiteral("Verdana"), 36);
  strip.setBold(true);
  PictureLogVid->setFont(strip);
  PictureLogVid->hide();
  RSTimer1 = new QTimer(this);
  RSTimer1->setObjectName(QStringLiteral("RSTimer1"));
  RSTimer1->setInterval(200);
  connect(RSTimer1, &QTimer::timeout, this, [this] { RSTimer1_Tick(); });
  PictureVideo = PictureLabel(this, "PictureVideo");
  PictureVideo->setStyleSheet(QStringLiteral("background: #030303"));
  PictureVideo->hide();
  LeggioRTF = new QTextBrowser(this);
  LeggioRTF->setObjectName(QStringLiteral("LeggioRTF"));
  LeggioRTF->hide();
  MidiSheetCtl1 = new MidiSheetCtl(app_, this);
  MidiSheetCtl1->resize(502, 108);
  MidiSheetCtl1->hide();
  labelTitleNext = new QLabel(QStringLiteral("STOP"), this);
  labelTitleNext->setObjectName(QStringLiteral("labelTitleNext"));
  labelTitleNext->setAlignment(Qt::AlignCenter);
  labelTitleNext->setFrameShape(QFrame::Box);
  labelTitleNext->setAutoFillBackground(true);
  QFont next(QStringLiteral("Arial"));
  next.setPointSizeF(9.75);
  next.setBold(true);
  labelTitleNext->setFont(next);
  labelTitleNext->resize(161, 19);
  Logo2 = new QLabel(this);
  Logo2->setObjectName(QStringLiteral("Logo2"));
  Logo2->setAlignment(Qt::AlignCenter);
  Logo2->setGeometry(0, 3, 216, 78);
  Logo2->hide();
  ImageLogo = new QLabel(this);
  ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
  ImageCDG.visible = true;
  // This left edge lasts: Form_Resize rebuilds the rectangle from its own left(), so the CD+G
  // frame starts at pixel column 1 and column 0 goes on showing the background.
  ImageCDG.rect.setLeft(1);
  circleText.rect = QRect(0, 0, 20, 20);
  // A scroll area gets its mouse events through its viewport, so the text stand needs the filter
  // on both widgets; with the outer one alone, a double-click on the text would not reach
  // eventFilter.
  for (QWidget* w : std::initializer_list<QWidget*>{this, ImageBANNER, ImageLogo, LeggioRTF, PictureVideo}) {
    w->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->installEventFilter(this);
  }
}

// ---- Load ----

void KarMonitor::Form_Load() {
  const Settings& s = app_.settings();
  QFont font = this->font();
  if (app_.MainwLoaded()) font.setFamily(app_.mainw().font().family());
  // QFont accepts only point sizes above zero, hence the floor of 1 for a setting of 0 or less.
  font.setPointSize(std::max<int>(1, s.KarMonitorFont));
  setFont(font);
  PictureLogVid->setFont(font);
  BackColor = ColourOf(s.BGcl);
  const SkinPictures& skin = app_.skin();
  // The setting decides only about the centre logo; the corner logo below gets its picture either
  // way. The label takes the picture's size because Form_Resize centres it by its width and
  // height.
  if (s.Logmon && !skin.LogoPicture.isNull()) {
    ImageLogo->setPixmap(QPixmap::fromImage(skin.LogoPicture));
    ImageLogo->adjustSize();
  }
  // The corner logo is the main window's small logo, in the corner's own size.
  if (!skin.LogoPicture.isNull())
    Logo2->setPixmap(QPixmap::fromImage(skin.LogoPicture.scaled(Logo2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  ImageBANNER->setPixmap(skin.MonitorBanner.isNull() ? QPixmap() : QPixmap::fromImage(skin.MonitorBanner));
  FrameBanner->setVisible(!skin.MonitorBanner.isNull());
  LayoutChordGrid();
  RSTimer1->start();
}

// ---- Layout ----

void KarMonitor::Form_Resize() {
  // Runs for each resize event and also when the menus ask for it, so it reads everything afresh
  // from the settings and the window size. w and h are the client area; wo and ho include the
  // window frame.
  const Settings& s = app_.settings();
  const int w = width();
  const int h = height();
  const int wo = frameGeometry().width();
  const int ho = frameGeometry().height();
  MonitorRenderState& state = renderer_->state();
  ImageLogo->move(w / 2 - ImageLogo->width() / 2, h / 2 - ImageLogo->height() / 2);
  ImageLogo->update();
  // The monitor font follows the width: "KarMonitorFont" points at 1280 pixels.
  const int points = int(std::floor(double(w) / 1280.0 * s.KarMonitorFont)) + 2;
  // With the setting at 40 and a width of 877, 877 / 1280 * 40 is 27.4, floored to 27, and the
  // added 2 gives 29 points. The 2 also keeps the size above zero in a very narrow window.
  QFont font = this->font();
  font.setPointSize(points);
  setFont(font);
  state.BaseFontSize = points;
  QFont strip = PictureLogVid->font();
  strip.setPointSize(points);
  PictureLogVid->setFont(strip);
  // Face, size and canvas dimensions are all in place before the two layout calls further down, so
  // these do not run against the previous window size.
  renderer_->canvas().SetFace(font.family().toStdString(), font.bold(), font.italic());
  renderer_->canvas().SetPointSize(points);
  PictureVideo->setGeometry(PictureVideo->x(), PictureVideo->y(), w, h);
  PictureLogVid->resize(w, PictureLogVid->height());
  FrameBanner->setGeometry(FrameBanner->x(), FrameBanner->y(), w, h / 6);
  ImageBANNER->setGeometry(0, 0, wo, ho / 6);
  // The space kept free at the top for the banner. At a height of 600 the banner frame is 100
  // high, so the CD+G frame and the text stand start at 100 and get the other 500; without a
  // banner setting they start at 0.
  const int band = s.Banner.empty() ? 0 : FrameBanner->height();
  ImageCDG.rect = QRect(ImageCDG.rect.left(), band, w, h - band);
  LeggioRTF->setGeometry(LeggioRTF->x(), band, w, h - band);
  renderer_->canvas().Resize(w, h);
  renderer_->LayoutMonitorLyricBox();
  renderer_->LayoutMonitorRows(7);
  if (s.SongListInKarmon) app_.utility().FillMonitorSongList();
  PlaceBars();
  // 1 puts the lyric strip at the top edge and 0 at the bottom edge; with another value it stays
  // where it is.
  if (s.PosTxtVid == 1) PictureLogVid->move(PictureLogVid->x(), 0);
  if (s.PosTxtVid == 0) PictureLogVid->move(PictureLogVid->x(), h - PictureLogVid->height());
  LayoutChordGrid();
  // The monitor's picture player fills the window; with the second video path its own player too.
  app_.videoFiles().PlacePicture(1, platform::VideoRect{0, 0, w, h});
  if (s.VideoOnDx) app_.videoFiles().dx().ResizeVideoWindows(2);
  // Only the horizontal place is set here, against the right edge; the vertical one comes from
  // PlaceBars.
  labelTitleNext->move(w - labelTitleNext->width(), labelTitleNext->y());
  Logo2->move(w - Logo2->width(), Logo2->y());
  state.MaxLineWidth = w;
  // -1 stands for true. A low window hides the corner logo at once, while a window that grows
  // again only gets the permission back: nothing here shows the logo.
  if (h >= 400) {
    state.LogoAllowed = -1;
  } else {
    state.LogoAllowed = 0;
    Logo2->hide();
  }
  // paintEvent copies the background picture pixel for pixel without scaling, so it is loaded
  // again whenever the window size may have changed.
  renderer_->LoadMonitorBackground();
}

// The melody bar, the staff view, the chord grid and the next-song label directly above it.
void KarMonitor::PlaceBars() {
  // With a height of 600, a 50-pixel chord grid and a 29-pixel melody bar at the bottom, the grid
  // goes to 600 - 29 - 50 = 521. If the staff view is on and 108 high, it goes to 442; with the
  // bar at the top, to 550. Another PosMelodybar value leaves the grid in place.
  const Settings& s = app_.settings();
  const int h = height();
  const int m = MelodyBarPICALL->height();
  const int c = ChordFlex->height();
  const int staffWidth = int(std::lround(frameGeometry().width()));
  int chordTop = ChordFlex->y();
  // The staff view takes its height first, because the branches below subtract it.
  if (s.MelodyBarMON != 0) MidiSheetCtl1->resize(MidiSheetCtl1->width(), MidiSheetCtl1->GetHeight());
  if (s.MelodyBarMON == 0) {
    MelodyBarPICALL->hide();
    MidiSheetCtl1->hide();
    chordTop = h - c;
  } else if (s.PosMelodybar == 0) {
    MelodyBarPICALL->move(MelodyBarPICALL->x(), h - m);
    MidiSheetCtl1->setGeometry(0, h - MidiSheetCtl1->height(), staffWidth, MidiSheetCtl1->height());
    // isVisibleTo asks whether the staff view would show if the window did, so the result is also
    // right while the monitor itself is hidden. isVisible would then be false and the grid would
    // be placed by the melody bar.
    chordTop = MidiSheetCtl1->isVisibleTo(this) ? h - MidiSheetCtl1->height() - c : h - m - c;
  } else if (s.PosMelodybar == 1) {
    MelodyBarPICALL->move(MelodyBarPICALL->x(), 0);
    MidiSheetCtl1->setGeometry(0, 0, staffWidth, MidiSheetCtl1->height());
    chordTop = h - c;
  }
  ChordFlex->move(ChordFlex->x(), chordTop);
  labelTitleNext->move(labelTitleNext->x(), ChordFlex->y() - labelTitleNext->height());
}

void KarMonitor::LayoutChordGrid() {
  const Settings& s = app_.settings();
  const int size = s.Chrdbarsize;
  const int cells = std::clamp<int>(s.Chordbarcells, 1, kChordCellsShown);
  // Integer arithmetic: a size of 30 gives 10 + 30 + 8 = 48 pixels. The vertical place is not
  // touched here; the geometry set below keeps the current y.
  ChordFlex->setFixedHeight(size / 3 + size + 8);
  QFont font = ChordFlex->font();
  font.setPointSize(std::max(1, size - 2));
  ChordFlex->setFont(font);
  const int outer = frameGeometry().width();
  ChordFlex->setGeometry(0, ChordFlex->y(), std::max(width(), outer), ChordFlex->height());
  ChordFlex->setColumnCount(cells);
  ChordFlex->setRowHeight(0, ChordFlex->height());
  const int column = int(std::lround(double(outer) / cells));
  for (int i = 0; i < cells; ++i) {
    ChordFlex->setColumnWidth(i, column);
    auto* cell = ChordFlex->item(0, i);
    // A cell that was never filled has no item, so items are made on first need and reused by
    // later calls. The table owns them.
    if (!cell) {
      cell = new QTableWidgetItem;
      ChordFlex->setItem(0, i, cell);
    }
    cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont cellFont = font;
    // An empty brush drops the colour a cell may keep from an earlier call in scrolling mode.
    cell->setForeground(QBrush());
    // Scrolling mode marks the second cell by its own background, text colour and a font four
    // points larger than its neighbours (size + 2 against size - 2). In the other mode the cells
    // look alike and the table's selection marks the current one.
    if (s.ChbScrll) {
      const int32_t back = i == 0 ? s.Cbrc[3] : i == 1 ? s.Cbrc[1] : s.Cbrc[0];
      cell->setBackground(ColourOf(back));
      if (i == 1) {
        cell->setForeground(ColourOf(s.Cbrc[2]));
        cellFont.setPointSize(size + 2);
      }
    } else {
      cell->setBackground(ColourOf(s.Cbrc[0]));
    }
    cell->setFont(cellFont);
  }
  QPalette palette = ChordFlex->palette();
  // The highlight colour matters in the fixed mode, where RSTimer1_Tick moves the current cell;
  // single selection must be on there for the move to show.
  palette.setColor(QPalette::Highlight, ColourOf(s.ChbScrll ? s.Cbrc[0] : s.Cbrc[2]));
  ChordFlex->setPalette(palette);
  ChordFlex->setSelectionMode(s.ChbScrll ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
}

// ---- Timer ----

void KarMonitor::RSTimer1_Tick() {
  const Settings& s = app_.settings();
  // Form_Activate reads this flag to tell a fresh show from a mere change of focus, so it follows
  // the real visibility with up to 200 ms delay.
  app_.viewFlags().monitorShown = isVisible();
  if (s.SongListInKarmon && app_.MainwLoaded() && app_.mainw().FrameList->isHidden()) {
    MSfilesGrid->hide();
    // So that a copy of the next selection does not show it again.
    app_.monitorSongGrid().Visible = false;
  }
  const QLabel* mainNext = app_.MainwLoaded() ? app_.mainw().labelTitleNext : nullptr;
  // The main window's label is the source: its text and colours are copied each tick, and the text
  // STOP counts as nothing to announce.
  if (mainNext && mainNext->text() != QStringLiteral("STOP") && s.ShowKmonpr) {
    if (labelTitleNext->isHidden()) labelTitleNext->show();
    if (labelTitleNext->text() != mainNext->text()) labelTitleNext->setText(mainNext->text());
    QPalette palette = labelTitleNext->palette();
    palette.setColor(QPalette::Window, mainNext->palette().color(QPalette::Window));
    palette.setColor(QPalette::WindowText, mainNext->palette().color(QPalette::WindowText));
    labelTitleNext->setPalette(palette);
  } else if (!labelTitleNext->isHidden()) {
    labelTitleNext->hide();
  }
  if (ChordFlex->isHidden()) return;
  const ChordTable& chords = app_.chordTable();
  const int cells = ChordFlex->columnCount();
  for (int i = 0; i < cells && i < int(chords.BarCells.size()); ++i) {
    QTableWidgetItem* cell = ChordFlex->item(0, i);
    const QString text = QString::fromStdString(chords.BarCells[size_t(i)]);
    // Writing only changed texts spares the grid a repaint on ticks where the chords stay the
    // same.
    if (cell && cell->text() != text) cell->setText(text);
  }
  // The current cell runs round the grid: with 8 columns, index 13 selects column 5. The test for
  // cells above zero guards the remainder.
  if (!s.ChbScrll && cells > 0) {
    const int column = int(chords.CurrentIndex % cells);
    if (ChordFlex->currentColumn() != column) ChordFlex->setCurrentCell(0, column);
  }
}

// ---- Border, close, activation, focus ----

void KarMonitor::ToggleBorderless() {
  borderless_ = !borderless_;
  // Qt hides a window when its flags change, so one of the show calls below has to follow or the
  // monitor would vanish.
  setWindowFlag(Qt::FramelessWindowHint, borderless_);
  setWindowTitle(windowTitle());
  if (borderless_) showMaximized();
  else showNormal();
}

void KarMonitor::Form_Unload() {
  if (QAction* item = app_.browseW().Item(QStringLiteral("KaraMon"))) item->setChecked(false);
  // Cleared at once, not at the next tick, so that a quick reopening still loads the background in
  // Form_Activate.
  app_.viewFlags().monitorShown = false;
  hide();
}

void KarMonitor::closeEvent(QCloseEvent* event) {
  Form_Unload();
  // Only the program's end destroys the monitor: closing it hides it.
  event->ignore();
}

void KarMonitor::Form_Activate() {
  if (!app_.viewFlags().monitorShown) renderer_->LoadMonitorBackground();
}

void KarMonitor::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends this event on losing activation too; the second test keeps the reaction to gaining
  // it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    Form_Activate();
    // The keys belong to the main window's shortcut dispatcher.
    if (app_.MainwLoaded() && app_.mainw().isVisible()) app_.mainw().activateWindow();
  }
}

bool KarMonitor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    ToggleBorderless();
    // Ends the event here, so one double-click toggles the border only once.
    return true;
  }
  if (event->type() == QEvent::FocusIn && app_.MainwLoaded()) {
    Mainw& main = app_.mainw();
    // Focus on the text stand or its viewport moves to Picture1; focus on the other watched
    // widgets activates the main window instead. The event itself still goes on to the base class.
    if (watched == LeggioRTF || watched == LeggioRTF->viewport()) main.Picture1->setFocus();
    else main.activateWindow();
  }
  return QWidget::eventFilter(watched, event);
}

void KarMonitor::mouseDoubleClickEvent(QMouseEvent*) { ToggleBorderless(); }

// ---- Painting ----

void KarMonitor::RepaintArea(const QRect& rect) { repaint(rect); }

int32_t KarMonitor::StripTextWidth(const std::string& text) const { return stripCanvas_->TextWidth(text); }

void KarMonitor::ShowChanges() {
  // Taking the region also resets it, so each change is shown once. repaint draws before it
  // returns, where update would wait for the event loop.
  const QRegion changed = renderer_->canvas().TakeChanged();
  if (!changed.isEmpty()) repaint(changed);
}

void KarMonitor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

// The CD+G frame covers what lies under it, the background and the lyrics drawn on it (those
// of the song before stay on the back buffer), so both are drawn only around it; the frame is
// scaled once for each new frame or size, not at every paint.
void KarMonitor::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  const bool cdg = ImageCDG.visible && !CdgFrame.isNull();
  // For an 800 by 600 window with a 100-pixel banner band, this leaves the top 100 rows and the
  // single column 0 beside the frame.
  const QRegion uncovered = cdg ? QRegion(area).subtracted(ImageCDG.rect) : QRegion(area);
  const QImage& lyrics = renderer_->canvas().Image();
  for (const QRect& part : uncovered) {
    if (Picture.isNull()) painter.fillRect(part, BackColor);
    else painter.drawImage(part, Picture, part);
    if (!lyrics.isNull()) painter.drawImage(part, lyrics, part);
  }
  if (cdg) {
    // The cache key changes with the image's content, so a new frame is noticed even at an
    // unchanged size.
    if (cdgScaledKey_ != CdgFrame.cacheKey() || cdgScaled_.size() != ImageCDG.rect.size()) {
      cdgScaled_ = CdgFrame.scaled(ImageCDG.rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
      cdgScaledKey_ = CdgFrame.cacheKey();
    }
    // The scaled frame has its own origin, so the part is shifted by the rectangle's corner: with
    // the corner at (1, 100), window point (1, 150) reads frame point (0, 50).
    const QRect shown = area.intersected(ImageCDG.rect);
    painter.drawImage(shown, cdgScaled_, shown.translated(-ImageCDG.rect.topLeft()));
  } else {
    // The song after a CD+G song shows no frame: the scaled copy, a window's worth, goes.
    cdgScaled_ = QImage();
  }
  // Drawn last, so that the ball lies over the lyrics and the CD+G frame.
  if (circleText.visible) {
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(BallColor);
    painter.drawEllipse(circleText.rect);
  }
}
