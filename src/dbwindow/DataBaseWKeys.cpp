// The database window's keys and wheel: every key of the window and its controls is seen here
// before the focused control handles it; the wheel over the grid, which the wheel hook brings
// here while the grid has the focus, scrolls it. User-interface thread.
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QGroupBox>

#include "app/App.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "mainwindow/MouseAdvanced.h"
#include "app/ShortcutKeyTable.h"

namespace {

constexpr int kKeyP = 80;
constexpr int kKeyK = 75;
constexpr int kF3 = 114;
constexpr int kEsc = 27;
constexpr int16_t kShift = 1;
constexpr int16_t kCtrl = 2;
constexpr int16_t kAlt = 4;
constexpr int16_t kCtrlAlt = kCtrl | kAlt;
constexpr uint8_t kLinesPerTurn = 5;

// Watches the application's events for the window's keys and the grid's focus.
class DbKeyAndWheelHook final : public QObject {
 public:
  DbKeyAndWheelHook(App& app, DataBaseW& w) : QObject(&w), app_(app), w_(w) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && StartsHere(watched)) {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      const int16_t code = app_.utility().keyTable().CodeOf(shortcutkeys::PressOf(key));
      const int16_t shift = StateAfter(key);
      if (type == QEvent::KeyPress) w_.Form_KeyDown(code, shift);
      else if (!key.isAutoRepeat()) w_.Form_KeyUp(code, shift);
    }
    // The grid's wheel comes to the window exactly while the grid has the focus.
    if (watched == w_.DataGrid && type == QEvent::FocusIn) MouseAdvanced::HookWheel(w_.DataGrid, w_);
    if (watched == w_.DataGrid && type == QEvent::FocusOut) MouseAdvanced::UnhookWheel();
    return false;
  }

  // The window system may report the modifiers as they were before a modifier key itself went
  // down or up; the state here is the one after it.
  static int16_t StateAfter(const QKeyEvent& key) {
    int16_t shift = shortcutkeys::ModifierState(key.modifiers());
    int16_t own = 0;
    if (key.key() == Qt::Key_Shift) own = kShift;
    if (key.key() == Qt::Key_Control) own = kCtrl;
    if (key.key() == Qt::Key_Alt) own = kAlt;
    return key.type() == QEvent::KeyPress ? int16_t(shift | own) : int16_t(shift & ~own);
  }

  // A key event travels from the focused control up to the window: it is taken once, where
  // it starts, and still goes on to the control.
  bool StartsHere(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &w_) return false;
    QWidget* focus = QApplication::focusWidget();
    return widget == (focus && focus->window() == &w_ ? focus : &w_);
  }

  App& app_;
  DataBaseW& w_;
};

}  // namespace

void DataBaseW::InstallKeyHooks() { hooks_.push_back(new DbKeyAndWheelHook(app_, *this)); }

void DataBaseW::Form_KeyDown(int16_t keyCode, int16_t shift) {
  if (shift == kCtrl) Selection.CtrlDown = true;
  if (shift == kShift) Selection.ShiftDown = true;
  if (keyCode == kKeyP && shift == kCtrlAlt) CloseWindow();
  if (keyCode == kKeyK && shift == kCtrl) {
    ButtonKarMon_Click();
    Selection.CtrlDown = false;
  }
  if (keyCode == kF3) CmdFind_Click();
  if (keyCode == kF3 && shift == kCtrl) CmdSearchFilter_Click();
  if (keyCode == kEsc) {
    FrameSearch->hide();
    DeselectCurrentRow();
    Selection.ShiftDown = false;
  }
}

void DataBaseW::Form_KeyUp(int16_t, int16_t shift) {
  Selection.CtrlDown = false;
  if (shift == 0) Selection.ShiftDown = false;
}

void DataBaseW::MouseWheel(int32_t, int32_t rotation, int32_t, int32_t) {
  if (rotation == 0) return;
  Utility::ScrollControlLines(DataGrid, rotation > 0 ? 0 : 1, kLinesPerTurn);
}
