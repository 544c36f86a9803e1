/*
 * Starts a zero-delay timer before running the action, so that a popup's own event loop fires it
 * and the callback closes the menu.
 */
#include "support/PopupMenus.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

std::string MenuPoppedDuring(const std::function<void()>& act) {
  std::string popped;
  QTimer look;
  look.setSingleShot(true);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      popped = menu->objectName().toStdString();
      menu->close();
    }
  });
  look.start(0);
  act();
  return popped;
}
