// The catalogue panel's keys and mouse: the grid's keys, the filter boxes' keys and focus
// colours, the font zoom, the preview-kind switch and the wheel hook. User-interface thread.
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include "app/App.h"
#include "app/ShortcutKeyTable.h"
#include "app/Utility.h"
#include "mainwindow/MouseAdvanced.h"
#include "mainwindow/Mainw.h"
#include "online/windows/ctrCatalogue.h"
#include "platform/Dialogs.h"
#include "sequencer/MidiEngine.h"

namespace {

constexpr int kTextInfo = 117;
constexpr int kTextPreviewMp3 = 614;
constexpr int kTextPreviewVideo = 615;
constexpr int16_t kCtrl = 2;
constexpr int16_t kEnter = 13, kBackspace = 8, kSpace = 32, kA = 65;
constexpr int16_t kMinus = 189, kPadMinus = 109, kPlus = 187, kPadPlus = 107;
constexpr int16_t kTab = 9, kUp = 38, kDown = 40;
constexpr double kSmallestFont = 8, kLargestFont = 20, kFontStep = 2;

}  // namespace

void ctrCatalogue::GridCat_KeyDown(int16_t KeyCode, int16_t Shift) {
  if (isVisible()) Control_restore();
  switch (KeyCode) {
    case kEnter: cmdPreview(); break;
    case kBackspace: Control_search(); break;
    case kSpace: break;
    case kA:
      if (Shift == kCtrl) CmdFiltRemove_Click();
      break;
    case kMinus:
    case kPadMinus:
      if (Shift == 0) app_.midi().TransposeDown();
      else if (Shift == kCtrl) cmd_Font_Click(0);
      break;
    case kPlus:
    case kPadPlus:
      if (Shift == 0) app_.midi().TransposeUp();
      else if (Shift == kCtrl) cmd_Font_Click(1);
      break;
    default: break;
  }
}

void ctrCatalogue::FilterBox_KeyDown(int16_t KeyCode) {
  if (KeyCode != kEnter && KeyCode != kUp && KeyCode != kDown && KeyCode != kTab) return;
  Control_restore();
  FocusGridIfShown();
}

void ctrCatalogue::cmd_Font_Click(int index) {
  QFont font = GridCat->font();
  const double size = font.pointSizeF();
  if (index == 0 && size > kSmallestFont) font.setPointSizeF(size - kFontStep);
  if (index == 1 && size < kLargestFont) font.setPointSizeF(size + kFontStep);
  GridCat->setFont(font);
  GridCat->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
  Control_restore();
}

void ctrCatalogue::ButtonType_Click() {
  PreviewVideo = !PreviewVideo;
  SetPreviewKindLook();
  app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(PreviewVideo ? kTextPreviewVideo : kTextPreviewMp3),
                         platform::MsgIcon::None, platform::MsgButtons::Ok);
  FocusGridIfShown();
}

// The keys of the grid and the boxes as their handlers take them, the boxes' focus colours, the
// kind switch's click and the grid's wheel hook. The keys still go on to the control.
bool ctrCatalogue::KeysAndFocus(QObject* watched, QEvent* event) {
  const auto code = [&](const QKeyEvent& key) { return app_.utility().keyTable().CodeOf(shortcutkeys::PressOf(key)); };
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto& key = *static_cast<QKeyEvent*>(event);
      if (watched == GridCat) GridCat_KeyDown(code(key), shortcutkeys::ModifierState(key.modifiers()));
      if (watched == TextSong || watched == TextArtist) {
        const int16_t c = key.key() == Qt::Key_Tab ? kTab : code(key);
        FilterBox_KeyDown(c);
        return c == kTab;  // Tab goes to the grid, not along the focus chain
      }
      return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const bool in = event->type() == QEvent::FocusIn;
      if (watched == TextSong || watched == TextArtist)
        static_cast<QLineEdit*>(watched)->setStyleSheet(
            in ? QStringLiteral("color: white; background: black; border: none;")
               : QStringLiteral("color: white; background: rgb(128, 128, 128); border: none;"));
      // The wheel over the grid scrolls it by the main window's rule while it has the focus.
      if (watched == GridCat) {
        if (in) MouseAdvanced::HookWheel(GridCat, mainw_);
        else if (MouseAdvanced::HookedGrid() == GridCat) MouseAdvanced::UnhookWheel();
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      // A click: the button let go over the switch.
      if (watched == ButtonType && ButtonType->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        ButtonType_Click();
      return false;
    default: return false;
  }
}
