/*
 * Drives the main window and the karaoke monitor by hand and compares what the monitor shows with
 * what was drawn. ShowMonitor() comes first, then PlayDemo(), then steps that advance the
 * sequencer and end in ShowTick(), which brings the screen up to date. Look() then reads the
 * backing store against the background and the layouts' back buffer, in the area no child control
 * covers.
 */
#include "support/MonitorPlay.h"

#include <QBackingStore>
#include <QCoreApplication>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "karaoke/LyricCanvas.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "monitor/KarExtMonitor.h"
#include "monitor/KarMonitor.h"
#include "sequencer/SequencerState.h"
#include "support/EventLoop.h"

MonitorPlay::MonitorPlay() {
  S().Autostart = 0;
  S().DelayMS = 0;
  S().SysExSleep = 5;
  S().BattuteMetronomo = 0;
  S().BallBnc = false;
  S().FixedKmon = false;
  S().ImageKar.clear();
  // As the start-up does, before the main window's first touch (in ShowMonitor, so that a
  // test may set the settings its load reads first).
  app().utility().LoadSkinPictures();
}

KarMonitor& MonitorPlay::Mon() { return app().karMonitor(); }

Mainw& MonitorPlay::W() { return app().mainw(); }

bool MonitorPlay::ShowMonitor() {
  W().show();
  W().resize(1024, 600);
  W().Form_Resize();
  app().browseW().KaraMon_Click();
  Mon().RSTimer1_Tick();
  // A missing backing store gives an image of size 0 x 0, so the window's own size must be
  // non-empty before equal sizes mean anything.
  return app().viewFlags().monitorShown &&
         ProcessEventsUntil([this] { return !Mon().size().isEmpty() && Screen().size() == Mon().size(); });
}

void MonitorPlay::PlayDemo(const std::string& name) {
  // The file dialog's answer has to be ready before the click that asks for it. The log is cleared
  // between loading and playing, so it starts with what Play sends.
  dialogs().AnswerOpenFile(home() + "/demosongs/" + name);
  W().CmdLOADFILE_Click();
  ClearSent();
  W().vbkPLAY_Click();
  StartTimer(10);
}

void MonitorPlay::PlayOn(int ms) {
  // Whole ticks of 10 ms, as PlayDemo() starts the timer: 250 gives 25 ticks, and 255 gives 25
  // too.
  Tick(ms / 10);
  ShowTick();
}

void MonitorPlay::PlayTo(double ms) {
  TickUntil([this, ms] { return app().songClock().Clock.load() >= ms; });
  ShowTick();
}

void MonitorPlay::ShowTick() {
  W().TimerLed_Tick();
  Mon().RSTimer1_Tick();
  QCoreApplication::processEvents();
}

std::vector<MonitorPlay::SongStop> MonitorPlay::Stops() {
  return {
      {"the stop button",
       [](MonitorPlay& t) {
         t.W().vbkSTOP_Click();
         t.ShowTick();
       }},
      {"the end of the song",
       [](MonitorPlay& t) {
         // The end is signalled by hand instead of playing the song out; the key timer's tick runs
         // before the display is refreshed.
         t.app().playState().SongEnded.Set();
         t.W().TimerKey_Tick();
         t.ShowTick();
       }},
  };
}

QImage MonitorPlay::Screen() { return ScreenOf(Mon()); }

QImage MonitorPlay::ScreenOf(QWidget& window) {
  QBackingStore* store = window.backingStore();
  // The device type check is what makes the cast to QImage below valid; otherwise the result is a
  // null image.
  if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return {};
  return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
}

QRegion MonitorPlay::Uncovered() {
  QRegion open(Mon().rect());
  for (QObject* child : Mon().children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && widget->isVisible()) open -= widget->geometry();
  }
  return open;
}

QRgb MonitorPlay::Background(int x, int y) {
  const KarMonitor& m = Mon();
  // valid() is false for a null picture and for points past its edges, where the colour shows
  // instead.
  return m.Picture.valid(x, y) ? m.Picture.pixel(x, y) : m.BackColor.rgb();
}

MonitorPlay::Seen MonitorPlay::Look() {
  const QImage screen = Screen();
  const QImage& drawn = Mon().renderer().canvas().Image();
  Seen seen;
  // The rectangles of a region do not overlap, so no pixel is counted twice.
  for (const QRect& rect : Uncovered()) {
    for (int y = rect.top(); y <= rect.bottom() && y < screen.height(); ++y) {
      for (int x = rect.left(); x <= rect.right() && x < screen.width(); ++x) {
        const QRgb shown = screen.pixel(x, y) & 0xFFFFFF;
        if (shown != (Background(x, y) & 0xFFFFFF)) ++seen.drawn;
        // Only opaque pixels are compared, because a half-transparent one is blended with the
        // background and its colour would differ on screen.
        const bool inked = x < drawn.width() && y < drawn.height() && qAlpha(drawn.pixel(x, y)) == 255;
        if (inked && (drawn.pixel(x, y) & 0xFFFFFF) != shown) ++seen.stale;
      }
    }
  }
  return seen;
}

int MonitorPlay::BackBufferPixels() {
  const QImage& drawn = Mon().renderer().canvas().Image();
  int n = 0;
  // Any alpha above 0 counts here, so soft edges are included, unlike in Look()'s stale count.
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) n += qAlpha(drawn.pixel(x, y)) != 0;
  return n;
}
