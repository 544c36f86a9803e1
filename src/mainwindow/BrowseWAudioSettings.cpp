// The menu window's audio settings item. User-interface thread.
#include "mainwindow/BrowseW.h"

void BrowseW::WireAudioSettingsCommand() {}
