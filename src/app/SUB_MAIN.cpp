// The program's entry: the program folder, the App, the start-up, the event loop.
// User-interface thread.
#include "app/SUB_MAIN.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"
#include "mainwindow/FormLoading.h"
#include "app/ProgramFolder.h"
#include "mainwindow/Mainw.h"
#include "platform/EndRequests.h"
#include "platform/FileManager.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace

int SUB_MAIN::Main(int argc, char** argv) {
  // Before any thread starts, so that a request to end reaches the handler whenever it comes.
  platform::CatchEndRequests();
  // The help needs no display: it is answered before the window system is reached.
  if (ParseCommandLine(Arguments(argc, argv)).help) {
    std::fputs(CommandLineHelp().c_str(), stdout);
    return 0;
  }
  // A peer that goes away (a JACK server shut down during a show, a closed socket) must not end
  // the program: its writes fail with an error that the caller handles.
  std::signal(SIGPIPE, SIG_IGN);
  // Our JACK clients (audio and MIDI outputs, the synthesizer) join a server the user started;
  // none of them may start one.
  setenv("JACK_NO_START_SERVER", "1", 1);
  platform::KeepSessionBusFromStarting();
  // It takes the window system's own options (-platform, -display ...) out of the arguments.
  QApplication qapp(argc, argv);
  // Numbers in our files and in the video layer are written with '.', whatever the locale.
  std::setlocale(LC_NUMERIC, "C");

  const CommandLine cl = ParseCommandLine(Arguments(argc, argv));
  if (!cl.error.empty()) {
    std::fprintf(stderr, "lyravox: %s\nlyravox --help lists the arguments it takes.\n", cl.error.c_str());
    return 2;
  }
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
  // A request to end leaves the loop, and with it any dialog or wait under way, and the main
  // window then closes as the window manager closes it: the exit's steps run from here, where
  // no window is still in the middle of something.
  bool endRequested = false;
  const platform::EndRequestListener endRequests([&endRequested] {
    endRequested = true;
    QCoreApplication::exit(0);
  });
  const int code = qapp.exec();
  if (endRequested) app.mainw().close();
  return code;
}

bool SUB_MAIN::StartUp(App& app) {
  const bool handedOff = app.formLoading().HandedOff();
  app.UnloadFormLoading();
  return !handedOff;
}
