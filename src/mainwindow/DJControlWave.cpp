// The DJ panel's scrolling waveform views. User-interface thread.
#include "mainwindow/DJControlWave.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "audio/AudioComponent.h"
#include "mainwindow/SettingColour.h"

namespace {
// Draws a deck's peak summary as a waveform that slides under a fixed centre line. While the view
// is on, a timer calls Scroll, which asks the component for the summary until it gets one and then
// repaints on each step. paintEvent reads the playing position afresh, so the repaint itself makes
// the picture move. Reset empties the summary, which blanks the view and sets Scroll asking again.
constexpr int kScrollMs = 40;  // smooth enough to read, light enough beside the lyrics
constexpr int kPeakMs = 10;    // each summary peak covers 10 ms
}  // namespace

DjWaveView::DjWaveView(audio::AudioComponent& component, int deck, QWidget* parent)
    : QWidget(parent), component_(component), deck_(deck), scrollTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("WaveView_%1").arg(deck));
  // Until it has a summary the view draws nothing, so the state text beneath stays readable.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  scrollTimer_->setInterval(kScrollMs);
  connect(scrollTimer_, &QTimer::timeout, this, &DjWaveView::Scroll);
  hide();
}

void DjWaveView::SetSettings(const WaveScrollerSettings& settings) {
  settings_ = settings;
  update();
}

void DjWaveView::SetSpan(int32_t ms) {
  // At least 1 ms, because paintEvent divides by the milliseconds per pixel derived from it.
  spanMs_ = std::max<int32_t>(ms, 1);
  update();
}

void DjWaveView::SetOn(bool on) {
  on_ = on;
  setVisible(on);
  if (on)
    scrollTimer_->start();
  else
    scrollTimer_->stop();
}

void DjWaveView::Reset() {
  summary_ = {};
  update();
}

void DjWaveView::Scroll() {
  // The summary is copied once, when the extraction has finished, not on every step.
  if (summary_.peaks.empty()) summary_ = component_.Waveform(int16_t(deck_));
  if (!summary_.peaks.empty() && isVisible()) update();
}

void DjWaveView::paintEvent(QPaintEvent*) {
  if (summary_.peaks.empty()) return;
  QPainter p(this);
  const int w = width(), h = height();
  p.fillRect(rect(), ColourOf(settings_.Background));
  const double msPerPixel = double(spanMs_) / std::max(w, 1);
  // Puts the playing position in the middle. Near the song's start this is negative: position 2000
  // with a span of 10000 gives -3000.
  const double start = component_.Position(int16_t(deck_)) - spanMs_ / 2.0;
  if (settings_.GridSeconds > 0) {
    p.setPen(ColourOf(settings_.GridColour));
    const int64_t step = int64_t(settings_.GridSeconds) * 1000;
    // Begins at the multiple of the step at or before the left edge, never below 0. With start
    // 3400 and one-second marks, 3000 is skipped and 4000 is the first drawn.
    for (int64_t t = std::max<int64_t>(0, int64_t(start / step) * step); t < start + spanMs_; t += step)
      if (t >= start) p.drawLine(int((t - start) / msPerPixel), 0, int((t - start) / msPerPixel), h);
  }
  p.setPen(ColourOf(settings_.WaveColour));
  const int count = int(summary_.peaks.size());
  const double mid = h / 2.0, scale = h / 2.0;
  for (int x = 0; x < w; ++x) {
    const int first = int((start + x * msPerPixel) / kPeakMs);
    // At least one peak per column, even when a pixel covers less than 10 ms. At 20 ms a pixel
    // from 3400, column 0 takes peaks 340 and 341.
    const int last = std::max(first + 1, int((start + (x + 1) * msPerPixel) / kPeakMs));
    // Columns before the song's start or past its last peak keep the bare background.
    if (last <= 0 || first >= count) continue;
    // Starting from 0 keeps the middle line inside every bar, so silence still draws a point
    // there.
    float low = 0, high = 0;
    for (int i = std::max(first, 0); i < std::min(last, count); ++i) {
      low = std::min(low, summary_.peaks[size_t(i)].low);
      high = std::max(high, summary_.peaks[size_t(i)].high);
    }
    p.drawLine(x, int(mid - high * scale), x, int(mid - low * scale));
  }
  if (settings_.CursorShown) {
    p.setPen(QPen(Qt::white, std::max<int>(settings_.CursorWidth, 1)));
    p.drawLine(w / 2, 0, w / 2, h);
  }
  if (settings_.Border) {
    p.setPen(ColourOf(settings_.GridColour));
    // One pixel less each way, since drawRect's right and bottom lines would otherwise fall
    // outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
