// The main window shown with its mixer and so the channel strip's place, the window active for
// the keyboard, the strip's refresh timers stopped so that a test fires them by hand; what the
// outputs received as hex.
#pragma once

#include <string>
#include <vector>

#include "WindowSong.h"

class ChannelDetailInterface;

class ShownStrip : public WindowSong {
 protected:
  ShownStrip();

  ChannelDetailInterface& S();
  // Every message sent since the last ClearSent whose status lies in [from, to], as hex.
  std::vector<std::string> Hex(int from = 0x00, int to = 0xFF);
};
