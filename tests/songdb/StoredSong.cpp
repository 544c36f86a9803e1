/*
 * Starts the program for the stored-song tests and loads songs into it, tying a song file to a
 * database row through the current song's ID.
 */
#include "StoredSong.h"

#include "app/Settings.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "support/SmfBuilder.h"

StoredSong::StoredSong(LayerChange change) : SongFixture(std::move(change)) {
  S().Autostart = 0;
  app().mainw();
  rows_ = std::make_unique<SongRows>(app());
  ClearSent();
}

Mainw& StoredSong::W() { return app().mainw(); }

void StoredSong::LoadSong(int32_t id, const std::string& path) {
  // OpenSong is given only the path, so the ID has to be in the current song before the call for
  // the settings to be found.
  KindedSong& current = app().playlist().CurrentSong;
  current.cell = SongCell{"Song", path, "MID", id, 0, ""};
  M().OpenSong(path, false, false);
}

std::string StoredSong::TwoChannelSong() {
  // With 500 ticks to a quarter of 500,000 microseconds, one tick is one millisecond.
  SmfBuilder smf(0, 500);
  smf.Tempo(0, 500000)
      .Controller(10, 1, 7, 100)
      .NoteOn(490, 1, 60, 100)
      .NoteOn(0, 3, 64, 100)
      .NoteOff(250, 1, 60)
      .NoteOff(0, 3, 64)
      .NoteOn(250, 1, 62, 100)
      .NoteOff(250, 1, 62);
  return Song("two.mid", smf.Bytes());
}
