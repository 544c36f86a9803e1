// Where the rest of the program reaches the karaoke monitor: the song hooks of its text stand,
// logo, background and lyric area, its idle look, the menus' seams, the scrolling keys' text
// stand and the display tick's lyric drawing. A hook touches the monitor, so its first use
// makes the window, hidden. User-interface thread.
#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "karaoke/KarEngine.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "app/ShortcutSeams.h"
#include "monitor/KarExtMonitor.h"
#include "monitor/KarMonitor.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongDisplay.h"
#include "sequencer/SongHooks.h"

namespace {

void ShowIdleLook(KarMonitor& m, const IdleLook& look) {
  if (look.showLogo) {
    m.PictureVideo->hide();
    // The stopped song's lyrics go with it, also where the monitor keeps its picture.
    m.renderer().ClearLyrics();
    if (!look.fixedMonitor) {
      m.ImageLogo->show();
      m.Logo2->hide();
      if (!look.keepBackground) m.Picture = QImage();
    }
  }
  if (look.clearCdg) m.CdgFrame = QImage();
  if (look.hideBall) m.circleText.visible = false;
  m.update();
}

}  // namespace

void WireKarMonitor(App& app) {
  SongHooks& hooks = app.midi().hooks();
  hooks.HideMonitorTextStand = [&app] { app.karMonitor().LeggioRTF->hide(); };
  hooks.HideMonitorLogo = [&app] { app.karMonitor().ImageLogo->hide(); };
  hooks.LoadMonitorBackground = [&app] { app.karMonitor().renderer().LoadMonitorBackground(); };
  hooks.ShowMonitorTextStand = [&app](const std::string& path) {
    QTextBrowser& stand = *app.karMonitor().LeggioRTF;
    Utility::FillTextStand(stand, path, app.settings());
    stand.show();
    stand.raise();
  };
  hooks.ShowMonitorIdleScreen = [&app](const IdleLook& look) { ShowIdleLook(app.karMonitor(), look); };
  hooks.LayoutMonitorLyricBox = [&app] { app.karMonitor().renderer().LayoutMonitorLyricBox(); };
  // The staff view lives on the monitor: with no monitor built yet there is no view to fill.
  hooks.TakeStaffNotes = [&app] {
    if (app.KarMonitorLoaded()) app.karMonitor().MidiSheetCtl1->SongStarted();
  };
  KarEngine::VideoStripTarget& strip = app.karEngine().MonitorStrip;
  strip.innerWidth = [&app] { return int32_t(app.karMonitor().width()); };
  strip.textWidth = [&app](const std::string& text) { return app.karMonitor().StripTextWidth(text); };
  app.utility().shortcutSeams().MonitorTextStand = [&app]() -> QAbstractScrollArea* {
    return app.KarMonitorLoaded() ? app.karMonitor().LeggioRTF : nullptr;
  };
  // The layout of the mode draws into the back buffer; the window shows what changed at once.
  app.mainw().TickSeams.RenderMonitor = [&app](uint8_t mode) {
    KarMonitor& m = app.karMonitor();
    m.renderer().RenderMonitor(mode);
    m.ShowChanges();
  };
  BrowseW::KaraokeMonitorSeams& seams = app.browseW().MonitorSeams;
  seams.ResizeMonitor = [&app] { app.karMonitor().Form_Resize(); };
  seams.HideMonitorBall = [&app] {
    KarMonitor& m = app.karMonitor();
    m.circleText.visible = false;
    m.update(m.circleText.rect);
  };
  seams.ToggleChordGrid = [&app] {
    QTableWidget* grid = app.karMonitor().ChordFlex;
    grid->setVisible(grid->isHidden());
  };
  seams.SetMonitorFont = [&app](const std::string& name) {
    KarMonitor& m = app.karMonitor();
    QFont font = m.font();
    font.setFamily(QString::fromStdString(name));
    m.setFont(font);
  };
}

void UnwireKarMonitor(App& app) {
  SongHooks& hooks = app.midi().hooks();
  hooks.HideMonitorTextStand = nullptr;
  hooks.HideMonitorLogo = nullptr;
  hooks.LoadMonitorBackground = nullptr;
  hooks.ShowMonitorTextStand = nullptr;
  hooks.ShowMonitorIdleScreen = nullptr;
  hooks.LayoutMonitorLyricBox = nullptr;
  hooks.TakeStaffNotes = nullptr;
  app.utility().shortcutSeams().MonitorTextStand = nullptr;
  app.karEngine().MonitorStrip.innerWidth = nullptr;
  app.karEngine().MonitorStrip.textWidth = nullptr;
  if (app.BrowseWLoaded()) app.browseW().MonitorSeams = {};
}
