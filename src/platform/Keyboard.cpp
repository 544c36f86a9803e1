// Modifier keys from the window system. User-interface thread.
#include "platform/Keyboard.h"

#include <QGuiApplication>

namespace platform {

// Asks the window system now rather than the last input event: no event has arrived yet
// when the start-up asks.
bool SystemKeyboard::ControlDown() const {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

}  // namespace platform
