// Styled popup menus. User-interface thread.
#include "platform/MenuStyle.h"

#include <QWidget>

namespace platform {

namespace {
// A style sheet cascades to the popup menus that the window owns.
constexpr char kMenuStyle[] =
    "QMenu { background: #20242a; color: #e0e0e0; border: 1px solid #55a0b7; padding: 2px; }"
    "QMenu::item { padding: 4px 22px 4px 22px; }"
    "QMenu::item:selected { background: #55a0b7; color: black; }"
    "QMenu::item:disabled { color: #707070; }"
    "QMenu::separator { height: 1px; background: #55a0b7; margin: 3px 6px; }";
}  // namespace

void Init_vcl_sty(QWidget& menuOwner) { menuOwner.setStyleSheet(QString::fromLatin1(kMenuStyle)); }

void Free_vcl_sty(QWidget& menuOwner) { menuOwner.setStyleSheet(QString()); }

}  // namespace platform
