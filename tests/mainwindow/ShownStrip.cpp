/*
 * The constructor stops the strip's two timers before it shows the window, opens the mixer and
 * then waits for the window to become active; Hex picks the sent messages whose status falls in a
 * range.
 */
#include "ShownStrip.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "instruments/windows/ChannelDetailInterface.h"
#include "mainwindow/Mainw.h"
#include "support/EventLoop.h"
#include "support/MidiDoubles.h"

ShownStrip::ShownStrip() {
  S().CheckTimer->stop();
  S().CheckTimer2->stop();
  W().show();
  W().CheckMixer->click();  // the strip stands beside the mixer
  QApplication::setActiveWindow(&W());
  // Activation arrives through the event loop, so the wait has to follow the request.
  EXPECT_TRUE(ProcessEventsUntil([this] { return W().isActiveWindow(); }));
}

ChannelDetailInterface& ShownStrip::S() { return *W().ChannelDetailInterface; }

std::vector<std::string> ShownStrip::Hex(int from, int to) {
  std::vector<std::string> out;
  for (const Sent& s : SentSince(from, to)) out.push_back(s.hex);
  return out;
}
