// Scrolling a grid or the text stands by lines, columns or pages, and the status bar's toggle:
// the small helpers the wheel and the shortcut keys share. User-interface thread.
#include <QAbstractScrollArea>
#include <QFrame>
#include <QScrollBar>
#include <QTextBrowser>

#include "app/App.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"

namespace {

constexpr int32_t kLineUp = 0;
constexpr int32_t kLineDown = 1;
constexpr int32_t kPageUp = 2;
constexpr int32_t kPageDown = 3;

// The scroll bar's action for a request; none for a request the bar does not know.
bool ActionOf(int32_t request, QAbstractSlider::SliderAction& action) {
  switch (request) {
    case kLineUp: action = QAbstractSlider::SliderSingleStepSub; return true;
    case kLineDown: action = QAbstractSlider::SliderSingleStepAdd; return true;
    case kPageUp: action = QAbstractSlider::SliderPageStepSub; return true;
    case kPageDown: action = QAbstractSlider::SliderPageStepAdd; return true;
    default: return false;
  }
}

void Send(QScrollBar* bar, int32_t request, uint8_t count) {
  QAbstractSlider::SliderAction action{};
  if (!bar || !ActionOf(request, action)) return;
  for (int i = 0; i < count; ++i) bar->triggerAction(action);
}

// The main window's stand whether shown or not; the monitor's only while it is shown.
void ScrollTextStands(App& app, const ShortcutSeams& seams, int32_t request) {
  if (app.MainwLoaded()) Utility::ScrollControlLines(app.mainw().LeggioRTF, request, 1);
  QAbstractScrollArea* monitor = seams.MonitorTextStand ? seams.MonitorTextStand() : nullptr;
  if (monitor && monitor->isVisible()) Utility::ScrollControlLines(monitor, request, 1);
}

}  // namespace

void Utility::ScrollControlLines(QAbstractScrollArea* control, int32_t request, uint8_t count) {
  if (control) Send(control->verticalScrollBar(), request, count);
}

// Columns go one at a time, left or right.
void Utility::ScrollControlColumns(QAbstractScrollArea* control, int32_t request, uint8_t count) {
  if (control && (request == kLineUp || request == kLineDown)) Send(control->horizontalScrollBar(), request, count);
}

void Utility::ScrollTextStandDown(bool page) { ScrollTextStands(app_, shortcutSeams_, page ? kPageDown : kLineDown); }

void Utility::ScrollTextStandUp(bool page) { ScrollTextStands(app_, shortcutSeams_, page ? kPageUp : kLineUp); }

void Utility::ToggleStatusBar() {
  if (!app_.MainwLoaded()) return;
  QFrame* status = app_.mainw().FrameStatus;
  status->setVisible(status->isHidden());
}
