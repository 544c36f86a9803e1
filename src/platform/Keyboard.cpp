// Keys from the window system. User-interface thread.
#include "platform/Keyboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace platform {

void KeyLatches::Press(int key) { states_[key] = kKeyDownBit | kKeyPressedBit; }

void KeyLatches::Release(int key) {
  const auto at = states_.find(key);
  // A press not yet asked for still counts once.
  if (at != states_.end()) at->second &= kKeyPressedBit;
}

uint16_t KeyLatches::State(int key) {
  const auto at = states_.find(key);
  if (at == states_.end()) return 0;
  const uint16_t state = at->second;
  at->second &= kKeyDownBit;
  return state;
}

// Asks the window system now rather than the last input event: no event has arrived yet
// when the start-up asks.
bool SystemKeyboard::ControlDown() const {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

uint16_t SystemKeyboard::KeyState(int key) {
  if (key == Qt::Key_Alt)
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier) ? kKeyDownBit : 0;
  if (!watching_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    watching_ = true;
  }
  return latches_.State(key);
}

bool SystemKeyboard::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees one key event again at every object it passes; recording it is the same
  // each time.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
      if (event->type() == QEvent::KeyPress)
        latches_.Press(key->key());
      else
        latches_.Release(key->key());
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platform
