// The clone monitor: its frame copies, full-screen toggle and focus hand-off, and the one
// instance the menu opens and closes. User-interface thread.
#include "mainwindow/CloneMonitor.h"

#include <QAction>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "app/App.h"
#include "app/Settings.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/Twips.h"
#include "playlist/SongCell.h"

namespace {

constexpr int kFirstPeriodMs = 50;
constexpr int kVideoPeriodMs = 40;
constexpr uint8_t kVideoSong = 3;

QPointer<CloneMonitor>& Shown() {
  static QPointer<CloneMonitor> shown;
  return shown;
}

void SetMenuMarks(App& app, bool checked) {
  // At the end of the run the menu window may be gone already; it is not brought back.
  if (!app.BrowseWLoaded()) return;
  for (const char* name : {"PopCloneMonitor", "PopCloneMonitorScrn"})
    if (QAction* item = app.browseW().Item(QString::fromLatin1(name))) item->setChecked(checked);
}

}  // namespace

CloneMonitor::CloneMonitor(App& app)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), app_(app), mainw_(app.mainw()) {
  setObjectName(QStringLiteral("CloneMonitor"));
  setWindowTitle(QStringLiteral("Clone Monitor"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Closing the clone must never end the program, whatever else is shown.
  setAttribute(Qt::WA_QuitOnClose, false);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);
  setGeometry(PixelsX(*this, 60), PixelsY(*this, 450), PixelsX(*this, 2955), PixelsY(*this, 1995));

  FrameTimer = new QTimer(this);
  FrameTimer->setObjectName(QStringLiteral("FrameTimer"));
  connect(FrameTimer, &QTimer::timeout, this, &CloneMonitor::FrameTimer_Tick);
  FrameTimer->start(kFirstPeriodMs);
  // The clone shows the main window and cannot outlive it.
  connect(&mainw_, &QObject::destroyed, this, [clone = QPointer<CloneMonitor>(this)] { delete clone.data(); });
}

CloneMonitor::~CloneMonitor() = default;

CloneMonitor* CloneMonitor::Instance() { return Shown().data(); }

int CloneMonitor::PeriodFor(int32_t fps, uint8_t songKind, int current) {
  if (songKind == kVideoSong) return kVideoPeriodMs;
  switch (fps) {
    case 0: return 50;
    case 1: return 100;
    case 2: return 200;
    case 3: return 400;
    default: return current;
  }
}

void CloneMonitor::FrameTimer_Tick() {
  const int period = PeriodFor(app_.settings().Fps, app_.playlist().CurrentSong.kind, FrameTimer->interval());
  // Setting the interval restarts the timer: only a change of period does it.
  if (period != FrameTimer->interval()) FrameTimer->setInterval(period);
  CopyMainWindow();
}

void CloneMonitor::CopyMainWindow() {
  const QSize target = size();
  const QSize source = mainw_.size();
  if (target.isEmpty() || source.isEmpty()) return;
  if (frame_.size() != target) frame_ = QImage(target, QImage::Format_RGB32);
  {
    // The main window draws itself straight into the copy at its scale: no full-size picture.
    QPainter painter(&frame_);
    painter.scale(double(target.width()) / source.width(), double(target.height()) / source.height());
    mainw_.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  update();
}

void CloneMonitor::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, frame_);
}

void CloneMonitor::ToggleFullScreen() {
  const Qt::WindowFlags flags = windowFlags();
  // Changing the flags hides the window; showing it again draws the new frame at once.
  if (flags & Qt::FramelessWindowHint) {
    setWindowFlags(flags & ~Qt::FramelessWindowHint);
    showNormal();
  } else {
    setWindowFlags(flags | Qt::FramelessWindowHint);
    showMaximized();
  }
}

void CloneMonitor::mouseDoubleClickEvent(QMouseEvent*) { ToggleFullScreen(); }

void CloneMonitor::focusInEvent(QFocusEvent*) { HandFocusToMainWindow(); }

void CloneMonitor::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) HandFocusToMainWindow();
}

void CloneMonitor::HandFocusToMainWindow() {
  if (!mainw_.isVisible()) return;
  mainw_.activateWindow();
  mainw_.GiveFocusBack();
}

void CloneMonitor::closeEvent(QCloseEvent* event) {
  FrameTimer->stop();
  SetMenuMarks(app_, false);
  event->accept();
}

void ToggleCloneMonitor(App& app) {
  QPointer<CloneMonitor>& shown = Shown();
  if (shown && shown->isVisible()) {
    shown->close();
  } else {
    // One closed but not yet deleted goes now, so that only one exists.
    delete shown.data();
    shown = new CloneMonitor(app);
    shown->show();
  }
  SetMenuMarks(app, shown && shown->isVisible());
}
