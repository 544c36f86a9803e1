// The main window's video picture and the controls around it. User-interface thread.
#include "mainwindow/VideoPresenter.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/App.h"
#include "audio/Video_Files.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "app/ViewFlags.h"
#include "monitor/KarMonitor.h"

VideoPresenter::VideoPresenter(App& app, Mainw& window) : QObject(&window), app_(app), w_(window) {
  // Black behind the picture, where the picture leaves bands.
  w_.antvideo->setAutoFillBackground(true);
  QPalette palette = w_.antvideo->palette();
  palette.setColor(QPalette::Window, Qt::black);
  w_.antvideo->setPalette(palette);
}

VideoPresenter::~VideoPresenter() {
  if (app_.videoFiles().view() == this) app_.videoFiles().SetView(nullptr);
}

QWidget* VideoPresenter::MainPicture() { return w_.antvideo; }

VideoSize VideoPresenter::MainClientSize() { return {w_.width(), w_.height()}; }

VideoSize VideoPresenter::MainPictureSize() { return {w_.antvideo->width(), w_.antvideo->height()}; }

void VideoPresenter::PlaceMainPicture(const platform::VideoRect& rect) {
  w_.antvideo->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

// The picture lies under every pane of the window; the lyric strip stands on it.
void VideoPresenter::ShowMainPicture(bool shown) {
  w_.antvideo->setVisible(shown);
  if (!shown) return;
  w_.antvideo->lower();
  if (!w_.PictureLogVid->isHidden()) w_.PictureLogVid->raise();
}

void VideoPresenter::ShowLyricStrips(std::optional<bool> main, std::optional<bool> monitor) {
  if (monitor && app_.KarMonitorLoaded()) {
    QWidget* strip = app_.karMonitor().PictureLogVid;
    strip->setVisible(*monitor);
    if (*monitor) strip->raise();
  }
  if (!main) return;
  w_.PictureLogVid->setVisible(*main);
  if (*main) w_.PictureLogVid->raise();
}

// The monitor's side exists only once the monitor was made.
QWidget* VideoPresenter::MonitorPicture() {
  return app_.KarMonitorLoaded() ? app_.karMonitor().PictureVideo : nullptr;
}

bool VideoPresenter::MonitorShown() { return app_.viewFlags().monitorShown; }

VideoSize VideoPresenter::MonitorPictureSize() {
  if (!app_.KarMonitorLoaded()) return {};
  const QLabel* picture = app_.karMonitor().PictureVideo;
  return {picture->width(), picture->height()};
}

// Under the monitor's other areas; its lyric strip stands on it.
void VideoPresenter::ShowMonitorPicture() {
  KarMonitor& monitor = app_.karMonitor();
  monitor.PictureVideo->show();
  monitor.PictureVideo->lower();
  if (!monitor.PictureLogVid->isHidden()) monitor.PictureLogVid->raise();
}

void VideoPresenter::LayOutMonitor() {
  if (app_.KarMonitorLoaded()) app_.karMonitor().Form_Resize();
}

void VideoPresenter::FitLyricStripToPicture() {
  w_.PictureLogVid->resize(w_.antvideo->width(), w_.PictureLogVid->height());
}

// Unless the list is locked open it goes; the mixer is shown again on top of the picture.
void VideoPresenter::MakeRoomForVideo() {
  if (!w_.CheckLockList->isChecked()) {
    w_.FrameList->hide();
    w_.Move_barraAccordi();
  }
  if (w_.FrameMixer->isVisible()) {
    w_.FrameMixer->hide();
    w_.FrameMixer->show();
  }
}

// The load blocks the loop: the label is painted before it goes on.
void VideoPresenter::ShowStatusNow(const std::string& text) {
  w_.LabelSave->setText(QString::fromStdString(text));
  w_.LabelSave->show();
  w_.LabelSave->repaint();
}

void VideoPresenter::HideStatus() {
  w_.LabelSave->clear();
  w_.LabelSave->hide();
}

void VideoPresenter::ShowBusy(bool busy) {
  if (busy) w_.setCursor(Qt::WaitCursor);
  else w_.unsetCursor();
}
