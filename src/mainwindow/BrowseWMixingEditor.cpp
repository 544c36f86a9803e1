// The menu window's mixing editor item. User-interface thread.
#include "mainwindow/BrowseW.h"

void BrowseW::WireMixingEditorCommand() {}
