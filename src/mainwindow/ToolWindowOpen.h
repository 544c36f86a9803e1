// How the Tools menu opens its modal tool windows: the one window of its class over `owner`,
// made on first use, loaded and shown modal; an open one is only brought forward.
// User-interface thread.
#pragma once

#include <QString>
#include <QWidget>

class App;

template <typename Window>
Window& OpenToolWindow(App& app, QWidget& owner) {
  auto* window = owner.findChild<Window*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) window = new Window(app, owner);
  if (window->isVisible()) {
    window->raise();
    window->activateWindow();
    return *window;
  }
  window->setWindowModality(Qt::ApplicationModal);
  window->Form_Load();
  window->show();
  return *window;
}
