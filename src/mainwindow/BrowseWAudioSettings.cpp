// The menu window's audio settings item. User-interface thread.
#include "app/App.h"
#include "audio/LyravoxAudioW.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"

// The window stands over the main window; before that exists, over this hidden one.
void BrowseW::WireAudioSettingsCommand() {
  commands_[QStringLiteral("popLyravoxAudio")] = [this](int) {
    QWidget& owner = app_.MainwLoaded() ? static_cast<QWidget&>(app_.mainw()) : static_cast<QWidget&>(*this);
    LyravoxAudioW::Open(app_, owner);
  };
}
