// The installed program of SongFixture with its main window, the karaoke monitor shown by its
// menu command, demo songs opened and played as the user does with the ticks moved by hand,
// and the monitor's screen read from its backing store (what the screen is drawn from; grab()
// would paint the window afresh): for tests of what the monitor shows during a song and after.
#pragma once

#include <QImage>
#include <QRegion>
#include <functional>
#include <string>
#include <vector>

#include "support/SongFixture.h"

class KarMonitor;
class Mainw;
class QWidget;

class MonitorPlay : public SongFixture {
 protected:
  MonitorPlay();

  KarMonitor& Mon();
  Mainw& W();
  // The main window shown and laid out on its screen, the View menu's command, then the
  // monitor's timer, so the program counts it shown; true once the monitor's first paint is in
  // its backing store.
  bool ShowMonitor();
  // Opened from the main window and started with its Play button.
  void PlayDemo(const std::string& name);
  // The sequencer on by `ms`, one display tick, the monitor's timer and the queued paints.
  void PlayOn(int ms);
  // The same up to the song time `ms` (a song starts at its first note).
  void PlayTo(double ms);

  // A display tick, the monitor's timer and the queued paints.
  void ShowTick();

  // The ways a song stops, each followed by a display tick and the monitor's timer.
  struct SongStop {
    const char* how;
    std::function<void(MonitorPlay&)> stop;
  };
  static std::vector<SongStop> Stops();

  // The monitor's pixels as the screen shows them.
  QImage Screen();
  // A window's pixels as the screen shows them.
  static QImage ScreenOf(QWidget& window);
  // The window less the controls on it: where its own painting can be seen.
  QRegion Uncovered();
  // What the window shows there with nothing drawn: its picture, else its colour.
  QRgb Background(int x, int y);

  struct Seen {
    int drawn = 0;  // pixels that are not the background
    int stale = 0;  // pixels of the layouts' back buffer that the screen does not show
  };
  Seen Look();
  // Pixels the layouts' back buffer holds.
  int BackBufferPixels();
};
