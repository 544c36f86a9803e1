// The media explorer's place in the main window: made at its first showing, laid over the
// window's width above the bottom bar, where the song list stood. User-interface thread.
#include <QFrame>

#include "editors/mediaexplorer/MediaExplorerCtl.h"
#include "mainwindow/Mainw.h"

void Mainw::ShowMediaExplorer() {
  if (!MediaExplorer) MediaExplorer = new MediaExplorerCtl(app_, *this);
  PlaceMediaExplorer();
  MediaExplorer->raise();
  MediaExplorer->show();
}

void Mainw::PlaceMediaExplorer() {
  if (!MediaExplorer) return;
  MediaExplorerCtl& explorer = *MediaExplorer;
  explorer.setGeometry(0, std::max(0, height() - FrameBottom->height() - explorer.height()), width(), explorer.height());
}

void Mainw::HideMediaExplorer() {
  if (MediaExplorer) MediaExplorer->hide();
}
