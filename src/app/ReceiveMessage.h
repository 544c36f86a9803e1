// The single-instance hand-off: the start-up either hands its command line to the running
// instance or becomes the instance that serves later starts for the whole run; the main
// window opens what it is handed. User-interface thread.
#pragma once

#include <string>

class App;
class Mainw;

class ReceiveMessage {
 public:
  explicit ReceiveMessage(App& app) : app_(app) {}

  // True when another instance runs: `commandText` has then been handed to it (or could not
  // be, which ends this start all the same). Otherwise this process now serves hand-offs.
  bool HandOffToRunningInstance(const std::string& commandText);

  // From the main window's load to its unload, hand-offs open songs in it.
  void HookMainWindow(Mainw& window);
  void UnhookMainWindow();
  bool Hooked() const { return window_ != nullptr; }

  // A command line handed over by a later start; ignored while no main window is hooked.
  void ReadHandOff(const std::string& text);

  // Opens a handed-off MIDI, audio or video song, after resetting the booking; any other
  // text is ignored. The text is only ever a path: nothing in it is run.
  void OpenHandedOffFile(const std::string& text);

 private:
  App& app_;
  Mainw* window_ = nullptr;
};
