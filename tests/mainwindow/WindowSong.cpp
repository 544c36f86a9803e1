/*
 * Asks for the main window once at construction, with automatic start off, and empties the sent
 * record there and after each load.
 */
#include "WindowSong.h"

#include <utility>

#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"

WindowSong::WindowSong(LayerChange change) : SongFixture(std::move(change)) {
  S().Autostart = 0;
  app().mainw();
  ClearSent();
}

Mainw& WindowSong::W() { return app().mainw(); }

void WindowSong::Open(const std::string& path) {
  M().OpenSong(path, false, false);
  ClearSent();
}
