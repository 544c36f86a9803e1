// The main window's keys and wheel: every key press of the window and its controls is seen
// here before the focused control handles it, and handed to the shortcut dispatcher; the
// wheel over the song grid, which the wheel hook brings here while the grid has the focus,
// scrolls it by the list's layout. User-interface thread.
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "mainwindow/Mainw.h"
#include "app/ShortcutKeyTable.h"
#include "mainwindow/SongGridView.h"
#include "audio/CrossfadeState.h"

namespace {

constexpr int32_t kLinesPerNotch = 5;

// Watches the application's events for the window's key presses.
class KeyHook final : public QObject {
 public:
  KeyHook(App& app, Mainw& w) : QObject(&w), app_(app), w_(w) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      Preview(watched, key);
      if (watched == w_.MSfilesGrid) {
        // The grid's own handling of the key comes after its key-down, as its character does.
        const int16_t code = app_.utility().keyTable().CodeOf(shortcutkeys::PressOf(key));
        if (w_.MSfilesGrid_KeyDown(code, shortcutkeys::ModifierState(key.modifiers()))) return true;
        GridCharacter(key);
      }
    }
    return false;
  }

  // A key press travels from the focused control up to the window: it is taken once, where
  // it starts, and still goes on to the control.
  void Preview(QObject* watched, const QKeyEvent& key) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &w_) return;
    QWidget* focus = QApplication::focusWidget();
    QWidget* first = focus && focus->window() == &w_ ? focus : &w_;
    if (widget != first) return;
    Utility& utility = app_.utility();
    w_.Form_KeyDown(utility.keyTable().CodeOf(shortcutkeys::PressOf(key)),
                    shortcutkeys::ModifierState(key.modifiers()));
  }

  // Keys that type a character; Enter types a carriage return whatever the toolkit gives.
  void GridCharacter(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
      w_.MSfilesGrid_KeyPress(shortcutkeys::kEnter);
      return;
    }
    const QString text = key.text();
    if (text.isEmpty() || key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) return;
    const char16_t character = text.at(0).unicode();
    if (character < 0x8000) w_.MSfilesGrid_KeyPress(int16_t(character));
  }

  App& app_;
  Mainw& w_;
};

}  // namespace

PanelFlags WithViewFlags(PanelFlags panels, const ViewFlags& view) {
  panels.EditView = panels.EditView || view.editView;
  panels.MediaExplorerShown = panels.MediaExplorerShown || view.explorerShown;
  panels.CatalogueShown = panels.CatalogueShown || view.catalogueShown;
  panels.DrummerShown = panels.DrummerShown || view.drummerShown;
  return panels;
}

void Mainw::InstallKeyHandlers() { new KeyHook(app_, *this); }

void Mainw::Form_KeyDown(int16_t keyCode, int16_t shift) {
  if (keyCode == 0 || !shortcutkeys::PassesModifierFilter(keyCode, shift)) return;
  app_.utility().DispatchShortcutKey(keyCode, shift);
}

// keys, x and y are not used.
void Mainw::MouseWheel(int32_t, int32_t rotation, int32_t, int32_t) {
  const PanelFlags panels = WithViewFlags(Panels, app_.viewFlags());
  if (panels.MediaExplorerShown) return;
  if (panels.CatalogueShown) {
    if (const auto& wheel = app_.utility().shortcutSeams().CatalogueWheel) wheel(rotation);
    return;
  }
  if (!MSfilesGrid->isVisibleTo(this) || rotation == 0) return;
  const uint8_t layout = app_.settings().PosSlist;
  // A turn away from the user (a positive rotation) goes up, or left in the column layout.
  const int32_t request = rotation > 0 ? 0 : 1;
  if (layout == 0 || layout == 2) Utility::ScrollControlLines(MSfilesGrid, request, kLinesPerNotch);
  else if (layout == 1) Utility::ScrollControlColumns(MSfilesGrid, request, 1);
}
