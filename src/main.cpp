// Program entry: resolves the program folder, builds the App and runs the start-up.
#include <QApplication>
#include <QWidget>
#include <clocale>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"
#include "sequencer/newMIDI.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  // Numbers in our files and in the video layer are written with '.', whatever the locale.
  std::setlocale(LC_NUMERIC, "C");

  std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine cl = ParseCommandLine(args);
  const std::string folder = ResolveProgramFolder(cl.home);
  EnsureFolder(folder);

  App app(folder, PlatformLayers::Real());
  app.options().LoadOptions();
  app.newMidi().CountMidiOutputs();
  app.midi().ListMidiOutputs();
  app.midi().OpenMidiOutputs();
  if (app.settings().MTTaskMidiEngine == 4) app.timer().CheckThreadTimer();

  QWidget window;
  window.setWindowTitle("Lyravox");
  window.resize(1024, 600);
  window.show();
  const int result = qapp.exec();
  // The timer stops before the ports close.
  app.timer().StopSequencerTimer();
  app.midi().CloseMidiOutputs();
  return result;
}
