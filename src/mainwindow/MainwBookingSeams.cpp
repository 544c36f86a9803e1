// Where loading a song meets the booking of the song after it. The choice of the cell after the
// loaded one comes with the booking code, which replaces this file; until then nothing is
// chosen and the callers show "STOP". User-interface thread.
#include <QLabel>

#include "app/App.h"
#include "app/SongLoaders.h"
#include "mainwindow/Mainw.h"
#include "playlist/SongCell.h"

void Mainw::ChooseNextSong() {}

void Mainw::ShowBooking() {
  KindedSong& next = app_.playlist().NextSong;
  if (next.cell.title.empty()) next.cell.title = "STOP";
  // A type the table does not name leaves the kind as it was.
  if (const uint8_t kind = SongLoaders::SongKindOf(next.cell.type)) next.kind = kind;
  labelTitleNext->setText(QString::fromStdString(next.cell.title));
}
