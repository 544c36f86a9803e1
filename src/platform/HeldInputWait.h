// Waits that keep the windows painted and answering while the user's input is held back: the
// pauses before a song starts. The time comes from the clock given, so a hand-moved clock
// makes every wait instant. User-interface thread.
#pragma once

#include <atomic>
#include <functional>

namespace platform {

class Clock;

class HeldInputWait {
 public:
  enum class Esc { Held, Ends };

  // Runs the event loop until `clock` reads `untilMs`. Keys, mouse buttons, the wheel and
  // window closing are swallowed, and socket notices wait for the end, so that nothing the user
  // or a later start does can run in the middle. With Esc::Ends an Esc key press ends the wait
  // early and the result is false. `eachPass` runs before every slice with the ms left.
  static bool Until(Clock& clock, double untilMs, Esc esc = Esc::Held,
                    const std::function<void(double leftMs)>& eachPass = {});
  static bool For(Clock& clock, double ms, Esc esc = Esc::Held);
  // Runs the event loop, input held as above, while `busy` says so (work on another thread).
  // With Esc::Ends an Esc key press ends the wait early and the result is false.
  static bool While(const std::function<bool()>& busy, Esc esc = Esc::Held);
  // Runs `work` on a thread of its own while the event loop runs as in While; an Esc key press
  // sets the flag `work` is handed and the result is false. `eachPass` runs on this thread at
  // every pass. Returns once `work` has returned.
  static bool OnWorker(const std::function<void(const std::atomic<bool>& cancel)>& work,
                       const std::function<void()>& eachPass = {});

  // The longest single sleep, so that painting and Esc are never left waiting longer.
  static constexpr double kSliceMs = 5;
};

}  // namespace platform
