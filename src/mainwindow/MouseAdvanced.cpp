// The mouse-wheel hook: an event filter on the hooked grid's viewport that turns each wheel
// event into the target's MouseWheel call. User-interface thread.
#include "mainwindow/MouseAdvanced.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWheelEvent>

#include <utility>

namespace {

int32_t KeysOf(const QWheelEvent& wheel) {
  const Qt::MouseButtons buttons = wheel.buttons();
  const Qt::KeyboardModifiers modifiers = wheel.modifiers();
  int32_t keys = 0;
  if (buttons & Qt::LeftButton) keys |= MouseAdvanced::kLeftButton;
  if (buttons & Qt::RightButton) keys |= MouseAdvanced::kRightButton;
  if (buttons & Qt::MiddleButton) keys |= MouseAdvanced::kMiddleButton;
  if (modifiers & Qt::ShiftModifier) keys |= MouseAdvanced::kShift;
  if (modifiers & Qt::ControlModifier) keys |= MouseAdvanced::kControl;
  return keys;
}

class WheelFilter final : public QObject {
 public:
  WheelFilter(QWidget* grid, QWidget* watched, MouseAdvanced::WheelTarget target)
      : QObject(watched), grid_(grid), watched_(watched), target_(std::move(target)) {
    watched_->installEventFilter(this);
  }
  QWidget* Grid() const { return grid_; }
  // The filter may be running the target right now (a target that moves the focus unhooks),
  // so it stops filtering at once and goes once the event is over.
  void Release() {
    if (watched_) watched_->removeEventFilter(this);
    grid_ = nullptr;
    deleteLater();
  }

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    const auto& wheel = static_cast<const QWheelEvent&>(*event);
    const QPoint at = wheel.globalPosition().toPoint();
    // The target scrolls; the grid's own three-line step would come on top of it.
    target_(KeysOf(wheel), wheel.angleDelta().y(), at.x(), at.y());
    return true;
  }

  QPointer<QWidget> grid_;
  QPointer<QWidget> watched_;
  MouseAdvanced::WheelTarget target_;
};

// Dies with the widget it watches, so a window closed while hooked leaves nothing behind.
QPointer<WheelFilter>& Hook() {
  static QPointer<WheelFilter> hook;
  return hook;
}

}  // namespace

void MouseAdvanced::HookWheel(QWidget* grid, WheelTarget target) {
  UnhookWheel();
  if (!grid || !target) return;
  // A scrolling view receives its wheel on its viewport.
  auto* area = qobject_cast<QAbstractScrollArea*>(grid);
  QWidget* watched = area && area->viewport() ? area->viewport() : grid;
  Hook() = new WheelFilter(grid, watched, std::move(target));
}

void MouseAdvanced::UnhookWheel() {
  if (WheelFilter* hook = Hook().data()) hook->Release();
  Hook() = nullptr;
}

QWidget* MouseAdvanced::HookedGrid() { return Hook() ? Hook()->Grid() : nullptr; }
