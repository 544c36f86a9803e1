// Where the program reaches the melody and chord bar: the song loaders' and players' hooks,
// the key E with its menu item and quick button, and the display tick's scroll and audio chord
// step. Set once the main window has loaded; each reaches the window only while it stands.
// User-interface thread.
#include "app/App.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "app/ShortcutSeams.h"
#include "monitor/KarMonitor.h"
#include "monitor/MelodyBar.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"

void WireMelodyBar(App& app) {
  SongHooks& hooks = app.midi().hooks();
  // A bar that no screen shows is built when it is shown.
  hooks.BuildMelodyBar = [&app] {
    MelodyBarE_accordi& bar = app.melodyChordBar();
    if (bar.AnyBarShown()) bar.BuildMelodyBar();
  };
  hooks.ClearChordGrid = [&app] { app.melodyChordBar().ClearChordGrid(); };
  hooks.ConvertChordNotation = [&app](bool) { app.melodyChordBar().ConvertChordNotation(); };
  app.utility().shortcutSeams().ToggleMelodyBar = [&app] { app.melodyChordBar().ToggleMelodyBar(); };
  Mainw::DisplayTickSeams& tick = app.mainw().TickSeams;
  tick.ScrollMelodyBar = [&app] { app.melodyChordBar().ScrollMelodyBar(); };
  tick.AdvanceChord = [&app](double positionMs) { app.melodyChordBar().AdvanceChordTo(positionMs); };
  app.melodyChordBar().ShowStaffView = [&app] { app.karMonitor().MidiSheetCtl1->show(); };
}
