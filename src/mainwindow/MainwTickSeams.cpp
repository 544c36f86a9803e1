// Where the display tick hands the song's position to engines that draw on their own: the
// timed lyrics of audio songs and the CD+G picture (the chord bar, the karaoke monitor, the
// video lyric strip and the melody bar come through Mainw::TickSeams). User-interface thread.
#include "mainwindow/Mainw.h"

#include <QLabel>
#include <QPixmap>

#include "app/App.h"
#include "app/ViewFlags.h"
#include "app/Settings.h"
#include "karaoke/mCDGFile.h"
#include "karaoke/KarEngine.h"
#include "monitor/KarMonitor.h"

// The audio song's timed syllables brought to the position (ms of song time).
void Mainw::AdvanceAudioLyricsTo(double positionMs) { app_.karEngine().AdvanceAudioLyrics(positionMs); }

// The CD+G picture brought to the position (the user's offset already taken off) and shown
// on ImageCDG, and on the monitor while it is shown.
void Mainw::AdvanceCdgTo(double positionMs) {
  app_.cdg().AdvanceCdg(positionMs);
  if (app_.settings().ModalitaKaraoke != 4) ImageCDG->setPixmap(QPixmap::fromImage(app_.cdg().Frame()));
  if (app_.viewFlags().monitorShown && app_.KarMonitorLoaded()) {
    KarMonitor& monitor = app_.karMonitor();
    monitor.CdgFrame = app_.cdg().Frame();
    if (monitor.ImageCDG.visible) monitor.update(monitor.ImageCDG.rect);
  }
}
