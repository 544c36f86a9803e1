/*
 * Builds the song's bytes from delta times; one tick lasts 1 ms, so the words end at 100 + 800 =
 * 900.
 */
#include "support/WordsFirstSong.h"

#include "support/SmfBuilder.h"

std::string WordsEndFirstKar() {
  SmfBuilder smf(1, 500);
  smf.Tempo(0, 500000).Text(0, "@KMIDI KARAOKE FILE").Text(100, "/La ").Text(800, "la");
  smf.Track()
      .NoteOn(0, 1, 60, 90)
      .NoteOff(1000, 1, 60)
      .NoteOn(0, 1, 62, 90)
      .NoteOff(2000, 1, 62)
      .Controller(500, 1, 7, 100);
  return smf.Bytes();
}
