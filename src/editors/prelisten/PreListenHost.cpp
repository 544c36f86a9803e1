// The pre-listening panel over the main window. User-interface thread.
#include "editors/prelisten/PreListenHost.h"

#include "app/App.h"
#include "editors/prelisten/PreAscolto.h"
#include "mainwindow/Mainw.h"

namespace prelisten {

// Finds the panel by its object name among the main window's direct children, or makes it there,
// and shows it, closes it or sends it keys. The name must match the one PreAscolto's constructor
// sets, or each call would make another panel.
PreAscolto& Panel(App& app) {
  Mainw& w = app.mainw();
  if (auto* panel = w.findChild<PreAscolto*>(QStringLiteral("PreAscolto1"), Qt::FindDirectChildrenOnly)) return *panel;
  auto* panel = new PreAscolto(app, &w);
  panel->hide();
  return *panel;
}

void Show(App& app, bool show) {
  PreAscolto& panel = Panel(app);
  if (!show) {
    panel.FINISHED();
    return;
  }
  if (!panel.isHidden()) return;
  Mainw& w = app.mainw();
  const QPoint corner = w.mapToGlobal(QPoint(w.width() - panel.width() - 16, 48));
  panel.move(corner);
  panel.show();
}

void Key(App& app, int16_t keyCode) {
  Mainw& w = app.mainw();
  // Looked up without Panel, so that a key press never creates the panel.
  auto* panel = w.findChild<PreAscolto*>(QStringLiteral("PreAscolto1"), Qt::FindDirectChildrenOnly);
  if (!panel || panel->isHidden()) return;
  if (keyCode == 'H') panel->PLAY();
  else if (keyCode == 'J') panel->SETLOC();
}

}  // namespace prelisten
