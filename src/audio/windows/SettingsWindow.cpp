// The settings windows' shared pieces. User-interface thread.
#include "audio/windows/SettingsWindow.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/App.h"
#include "mainwindow/Mainw.h"

namespace SettingsWindow {

// Does nothing when no main window is loaded. Qt's switch says whether drawing is on, so `hold` is
// inverted; a hold lasts until a call with false.
void HoldMainDrawing(App& app, bool hold) {
  if (app.MainwLoaded()) app.mainw().setUpdatesEnabled(!hold);
}

// `parent` owns both buttons at once; the returned row has no owner until the caller puts it into
// a layout.
QHBoxLayout* OkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton(QStringLiteral("OK"), parent);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setToolTip(QStringLiteral("Ok, apply this settings."));
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("Cancel"), parent);
  cancel->setObjectName(QStringLiteral("CMDAnnulla"));
  cancel->setToolTip(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  return buttons;
}

}  // namespace SettingsWindow
