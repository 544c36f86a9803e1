// The longest the user-interface thread's event loop goes without serving a 1 ms timer, from
// Start to Stop: what a benchmark of work beside the event loop measures of the window's
// answering. User-interface thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

class UiGapMeter {
 public:
  UiGapMeter() {
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      const double now = ElapsedMs();
      gapMaxMs_ = std::max(gapMaxMs_, now - lastTickMs_);
      lastTickMs_ = now;
      if (onTick) onTick(now);
    });
  }
  void Start() {
    ticker_.start(1);
    clock_.start();
  }
  void Stop() { ticker_.stop(); }
  double ElapsedMs() const { return double(clock_.nsecsElapsed()) / 1e6; }
  double MaxGapMs() const { return gapMaxMs_; }
  // Called at each tick, with the time since Start.
  std::function<void(double nowMs)> onTick;

 private:
  QTimer ticker_;
  QElapsedTimer clock_;
  double lastTickMs_ = 0, gapMaxMs_ = 0;
};
