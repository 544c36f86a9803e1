// The program's entry. User-interface thread.
#pragma once

class App;

class SUB_MAIN {
 public:
  // Runs the program with the process's arguments; returns its exit code.
  static int Main(int argc, char** argv);

  // Loads the start-up window, whose load handler runs the start-up, and unloads it again.
  // False when the command line went to the running instance and this process ends.
  static bool StartUp(App& app);
};
