/*
 * Runs the program with sound that moves only when a test pulls it. The constructor supplies the
 * null device, installs the folders and sets default options before Prepare; RestartShown loads
 * the saved options instead and then runs Prepare again. Tests write their files with Song or
 * Constant, move the sound with Pull and read a player's state with Plays.
 */
#include "PanelsOnWindow.h"

#include <QCoreApplication>
#include <QTimer>
#include <vector>

#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "mainwindow/Mainw.h"
#include "platform/NullAudioDevice.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/newMIDI.h"
#include "support/AudioFiles.h"

// Two outputs, so that the pre-listening player has a device of its own to go to.
PanelsOnWindow::PanelsOnWindow()
    : AppFixture([](PlatformLayers& layers) {
        layers.audio = std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Pacing::Manual,
                                                                   std::vector<std::string>{"Main", "Cue"});
      }) {
  InstallProgramFolders();
  app().options().SetDefaultOptions();
  Prepare();
}

// Needs the options in place already, because it overrides some of them after a first start and a
// restart alike.
void PanelsOnWindow::Prepare() {
  Settings& s = S();
  s.SoundFonts = false;  // the MIDI outputs play, not the synthesizer
  s.Autostart = 0;
  s.AudioVol = 100;
  app().options().ResetChannelState();
  app().newMidi().CountMidiOutputs();
  app().midi().ListMidiOutputs();
  app().midi().OpenMidiOutputs();
  // Never 0, which a load takes as no load time.
  clock().set(1000);
  // Stopped before the window shows, so that tests can call the ticks themselves.
  W().TimerKey->stop();
  W().TimerLed->stop();
  W().show();
}

void PanelsOnWindow::RestartShown() {
  Restart();
  app().options().LoadOptions();
  Prepare();
}

Mainw& PanelsOnWindow::W() { return app().mainw(); }

MidiEngine& PanelsOnWindow::M() { return app().midi(); }

std::string PanelsOnWindow::Song(const std::string& name, const std::string& bytes) {
  const std::string path = songs.file(name);
  WriteFileBytes(path, bytes);
  return path;
}

std::string PanelsOnWindow::Constant(const std::string& name, float value, int ms) {
  const std::string path = songs.file(name);
  // Widened before multiplying, as an int would overflow from about 48.7 seconds on; 2000 ms gives
  // 88200 frames.
  WriteConstantWav(path, int64_t(kRate) * ms / 1000, value);
  return path;
}

float PanelsOnWindow::Pull(int ms) {
  float level = 0;
  // Only whole blocks of 441 frames are pulled, so 15 ms moves the sound by 20.
  for (int t = 0; t < ms; t += kBlockMs) {
    const std::vector<float> out = audio().pull(kRate * kBlockMs / 1000);
    level = out.empty() ? 0.0f : out[0];
    QCoreApplication::sendPostedEvents();
  }
  return level;
}

bool PanelsOnWindow::Plays(int player) {
  return app().audioComponent().State(int16_t(player)) == audio::AudioPlayerState::Playing;
}
