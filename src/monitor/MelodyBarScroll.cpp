// The melody bar on screen: its picture widget, the scroll that the display tick runs (only the
// pictures and their position lines move), the toggle of the key E and the menu, the re-layout
// after a toggle and the bar shown at start-up. User-interface thread; the song clock and the
// audio position are read as the sequencer tick and the audio engine left them.
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "app/App.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarMonitor.h"
#include "monitor/MelodyBar.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;
constexpr int kLineWidth = 4;
// Past this left edge the picture has no song left to show (about 710 s); it waits for the
// stop that sets it back to 0.
constexpr int kLastLeftEdge = -14200;
constexpr int kPageWidth = 800;
constexpr int kFirstPageLeft = -2;

}  // namespace

MelodyBarPicture::MelodyBarPicture(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MelodyBarPicture::SetImage(const QImage& image) {
  image_ = image;
  if (height() != image.height()) resize(width(), image.height());
  update();
}

void MelodyBarPicture::SetLineX(int x) {
  if (x == lineX_) return;
  update(QRect(lineX_ - kLineWidth / 2, 0, kLineWidth, height()));
  lineX_ = x;
  update(QRect(lineX_ - kLineWidth / 2, 0, kLineWidth, height()));
}

void MelodyBarPicture::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  painter.fillRect(area, Qt::black);
  if (!image_.isNull()) painter.drawImage(area.topLeft(), image_, area);
  painter.fillRect(QRect(lineX_ - kLineWidth / 2, 0, kLineWidth, height()), Qt::red);
}

MelodyBarE_accordi::MelodyBarE_accordi(App& app) : app_(app) {}

MelodyBarPicture* MelodyBarE_accordi::MainBar() {
  return app_.MainwLoaded() ? dynamic_cast<MelodyBarPicture*>(app_.mainw().MelodyBarPICALL) : nullptr;
}

// Touching the monitor makes it, hidden.
MelodyBarPicture* MelodyBarE_accordi::MonitorBar() { return app_.karMonitor().MelodyBarPICALL; }

bool MelodyBarE_accordi::AnyBarShown() {
  if (MelodyBarPicture* bar = MainBar(); bar && bar->isVisible()) return true;
  return app_.settings().MelodyBarMON != 0 && app_.KarMonitorLoaded() && app_.karMonitor().MelodyBarPICALL->isVisible();
}

void MelodyBarE_accordi::ScrollMelodyBar() {
  MelodyBarPicture* bar = MainBar();
  if (!bar || bar->x() < kLastLeftEdge) return;
  const uint8_t kind = app_.playlist().CurrentSong.kind;
  const bool song = kind == kMidiSong || kind == kAudioSong;
  double p = 0;
  if (kind == kMidiSong) p = app_.songClock().Clock.load();
  else if (kind == kAudioSong) p = app_.audioComponent().Position(app_.audioState().ActiveDeck);
  const double pixels = p / kMsPerPixel;
  int left = bar->x();
  int lineX = bar->LineX();
  if (app_.settings().MBARSCROLL) {
    if (song) {
      left = -static_cast<int>(std::floor(pixels));
      lineX = kTimeZeroX - left;
    }
  } else {
    if (BarPage == 0) left = kFirstPageLeft;
    if (song) {
      while (pixels > double(BarPage + 1) * kPageWidth) {
        ++BarPage;
        left = -kPageWidth * BarPage;
      }
      lineX = static_cast<int>(std::floor(pixels)) + kTimeZeroX;
    }
  }
  if (left != bar->x()) bar->move(left, bar->y());
  bar->SetLineX(lineX);
  if (app_.settings().MelodyBarMON == 0 || !app_.KarMonitorLoaded()) return;
  MelodyBarPicture* monitor = MonitorBar();
  monitor->SetLineX(lineX);
  if (left != monitor->x()) monitor->move(left, monitor->y());
}

// The second press shows the bars of the screens the setting names: on the monitor alone the
// bar and the staff view take turns.
void MelodyBarE_accordi::ToggleMelodyBar() {
  MelodyBarPicture* bar = MainBar();
  if (!bar) return;
  const uint8_t screens = app_.settings().MelodyBarMON;
  if (screens <= 2) {
    if (BarToggle == 0) {
      bar->hide();
      if (screens != 0) MonitorBar()->hide();
      RelayoutBars();
      BarToggle = 1;
    } else {
      if (screens == 1) app_.karMonitor().MidiSheetCtl1->hide();
      ShowBars(screens);
      BarToggle = 0;
      // What the bars showed while hidden may be another song's.
      BuildMelodyBar();
    }
  }
  app_.mainw().Move_barraAccordi();
}

void MelodyBarE_accordi::ShowBars(uint8_t screens) {
  if (MelodyBarPicture* bar = MainBar()) bar->setVisible(screens == 0 || screens == 2);
  if (screens == 1 || screens == 2) MonitorBar()->show();
  else if (app_.KarMonitorLoaded()) app_.karMonitor().MelodyBarPICALL->hide();
  // The monitor's chord grid and next-song label stand above its bar.
  if (app_.KarMonitorLoaded()) app_.karMonitor().Form_Resize();
}

void MelodyBarE_accordi::RelayoutBars() {
  const uint8_t screens = app_.settings().MelodyBarMON;
  if (screens == 1 && ShowStaffView) ShowStaffView();
  if (screens != 0 && screens != 1) return;
  if (app_.MainwLoaded()) app_.mainw().Move_barraAccordi();
  if (app_.KarMonitorLoaded()) app_.karMonitor().Form_Resize();
}

void MelodyBarE_accordi::ShowAtStartUp() {
  const Settings& s = app_.settings();
  if (s.Stmdy && s.MelodyBarMON <= 2) ShowBars(s.MelodyBarMON);
}
