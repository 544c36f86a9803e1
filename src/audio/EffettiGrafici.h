// The audio component's set-up for the run: the output system, the players' devices, step
// lengths, volumes, gain stages, equaliser and effects, and the metronome samples. Run at the
// start and again when the options change the audio devices. Beside it, the main window's
// graphic helpers (src/mainwindow/EffettiGraficiWindow.cpp). User-interface thread.
#pragma once

#include <cstdint>

class App;
class QImage;
class QWidget;

class EffettiGrafici {
 public:
  explicit EffettiGrafici(App& app) : app_(app) {}

  void SetUpAudioPlayers();
  // Opens the outputs that waited for the main window, with what SetUpAudioPlayers left to
  // them: the low-latency check and the JACK output's routes. Nothing when they are open.
  void StartOutputs();
  // Releases the devices and sets the players up again under the waiting window; the players
  // keep what they hold, and a playing deck goes on where it was.
  void RestartAudioPlayers();
  // When the main output plays through JACK: the decks and the synthesizer stream on it.
  void OpenAsioOutput();

  // The main window's graphic helpers
  // The options and the video start call these around the window's double buffering; the
  // window carries no style they would reset here.
  void ClearLayeredStyle();
  void ApplyTransparency();
  // Draws the picture upright into target with its top left at (x, y): its own width, its
  // height times scale, rounded. refresh, when given, is the widget showing target: it is
  // repainted. A null picture or target draws nothing.
  static void PaintPictureAt(const QImage& picture, QImage& target, int32_t x, int32_t y, QWidget* refresh,
                             float scale);

  // The lock files in the program folder (src/mainwindow/EffettiGraficiLocks.cpp): mdevices.ini
  // keeps the 16 channels' output ports, othlock.ini the other locks with the volume and EQ
  // sliders. The writers replace a file whole and report nothing; the readers restore what
  // the files hold at start-up and when the options are applied. A file that cannot be read
  // to its end keeps what was read before the bad line and stays where it is.
  void SaveDeviceLocks();
  void ReadDeviceLocks();
  void SaveOtherLocks();
  void ReadOtherLocks();

 private:
  void ChooseOutputSystem();
  void ApplySmoothingSettings();
  void RoutePlayers();

  App& app_;
};
