// The styled popup menus, switched on by the "Styledmenu" setting: a look of our own given to
// every popup menu of the window that owns them. User-interface thread.
#pragma once

class QWidget;

namespace platform {

void Init_vcl_sty(QWidget& menuOwner);
void Free_vcl_sty(QWidget& menuOwner);

}  // namespace platform
