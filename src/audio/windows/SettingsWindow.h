// What the settings windows of the audio component and the synthesizer share: their opening
// over the main window, its drawing held meanwhile, and the OK and Cancel pair.
// User-interface thread.
#pragma once

#include <QString>
#include <QWidget>

class App;
class QHBoxLayout;
class QPushButton;

namespace SettingsWindow {

// The main window is not repainted behind an open settings window. Only the main window's own
// drawing stops: a window of its own keeps drawing.
void HoldMainDrawing(App& app, bool hold);

// "OK" (the default button) and "Cancel" with their names and tool tips, in a row at the right.
QHBoxLayout* OkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);

// The one window `W` over `owner`, made on first use, loaded and shown modal; an open one is
// only brought forward.
template <class W>
W& Open(App& app, QWidget& owner) {
  auto* window = owner.findChild<W*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) window = new W(app, owner);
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

}  // namespace SettingsWindow
