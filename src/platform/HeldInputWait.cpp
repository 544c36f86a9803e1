// The answering waits. User-interface thread.
#include "platform/HeldInputWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace platform {

namespace {

// Whatever is not listed falls to the default and is delivered, so paint, timer and plain
// mouse-move events still reach the windows during a wait. Qt sends ShortcutOverride and Shortcut
// as events of their own, so holding KeyPress alone would still let a shortcut fire.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Swallows the user's input to every object of the program while it is installed, noting
// an Esc key press.
class InputHold final : public QObject {
 public:
  // A filter on the application object sees an event before its receiver does. It needs that
  // object to exist, which is why both waits test for it before making a hold.
  InputHold() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool escPressed = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (!IsUserInput(event->type())) return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      escPressed = true;
    event->accept();
    // True ends the delivery: the event is dropped, not kept for replay after the wait.
    return true;
  }
};

}  // namespace

bool HeldInputWait::Until(Clock& clock, double untilMs, Esc esc, const std::function<void(double)>& eachPass) {
  // Without an application there are no events to run and no Esc to hear, so this is one sleep,
  // with at most one call of `eachPass`.
  if (!QCoreApplication::instance()) {
    const double left = untilMs - clock.NowMs();
    if (eachPass && left > 0) eachPass(left);
    clock.SleepMs(left);
    return true;
  }
  InputHold hold;
  for (;;) {
    // Events run before the clock is read, so even a time already past gets one pass, and an Esc
    // found in the last pass still gives false.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    if (esc == Esc::Ends && hold.escPressed) return false;
    const double left = untilMs - clock.NowMs();
    if (left <= 0) return true;
    if (eachPass) eachPass(left);
    // With 12 ms left and a clock that moves only by its sleeps, the slices are 5, 5 and 2 ms, and
    // `eachPass` is told 12, 7 and 2.
    clock.SleepMs(std::min(left, kSliceMs));
  }
}

bool HeldInputWait::While(const std::function<bool()>& busy, Esc esc) {
  if (!QCoreApplication::instance()) {
    while (busy()) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kSliceMs));
    return true;
  }
  InputHold hold;
  while (busy()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    if (esc == Esc::Ends && hold.escPressed) return false;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kSliceMs));
  }
  return true;
}

bool HeldInputWait::OnWorker(const std::function<void(const std::atomic<bool>&)>& work,
                             const std::function<void()>& eachPass) {
  // The worker holds references to these locals, so the join below must come before any return.
  std::atomic<bool> cancel{false}, done{false};
  std::thread worker([&] {
    work(cancel);
    done = true;
  });
  const bool waited = While(
      [&] {
        // `eachPass` runs before the flag is read, so it is called at least once, even when the
        // work is already done.
        if (eachPass) eachPass();
        return !done.load();
      },
      Esc::Ends);
  // This only asks the work to stop. The join then blocks without running events, so the windows
  // stand still until `work` looks at the flag and returns.
  if (!waited) cancel = true;
  worker.join();
  return waited;
}

bool HeldInputWait::For(Clock& clock, double ms, Esc esc) {
  // Returns without running any events, unlike Until with a time already past.
  if (ms <= 0) return true;
  return Until(clock, clock.NowMs() + ms, esc);
}

}  // namespace platform
