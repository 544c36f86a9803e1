// The program's entry: the program folder, the App, the start-up, the event loop.
// User-interface thread.
#include "app/SUB_MAIN.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <csignal>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"
#include "mainwindow/FormLoading.h"
#include "app/ProgramFolder.h"

namespace {

// The arguments after the program's own options, as one text: a path with blanks arrives
// as one argument and stays whole.
std::string CommandTextOf(const std::vector<std::string>& rest) {
  std::string text;
  for (const std::string& arg : rest) {
    if (!text.empty()) text += ' ';
    text += arg;
  }
  return text;
}

}  // namespace

int SUB_MAIN::Main(int argc, char** argv) {
  // A peer that goes away (a JACK server shut down during a show, a closed socket) must not end
  // the program: its writes fail with an error that the caller handles.
  std::signal(SIGPIPE, SIG_IGN);
  // Our JACK clients (audio and MIDI outputs, the synthesizer) join a server the user started;
  // none of them may start one.
  setenv("JACK_NO_START_SERVER", "1", 1);
  QApplication qapp(argc, argv);
  // Numbers in our files and in the video layer are written with '.', whatever the locale.
  std::setlocale(LC_NUMERIC, "C");

  const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  const ProgramFolders folders(ResolveProgramFolder(cl.home));
  folders.Prepare();

  App app(folders.Root(), PlatformLayers::Real());
  app.SetCommandText(CommandTextOf(cl.rest));
  // A run ended during the start (a device the user would not go on without) has no loop.
  if (!StartUp(app) || app.RunEnded()) return 0;
#if defined(__GLIBC__)
  // The start decodes and scales its pictures at full size and fills its windows once; the
  // memory it has freed goes back to the system instead of staying in the heap at rest.
  malloc_trim(0);
#endif
  return qapp.exec();
}

bool SUB_MAIN::StartUp(App& app) {
  const bool handedOff = app.formLoading().HandedOff();
  app.UnloadFormLoading();
  return !handedOff;
}
