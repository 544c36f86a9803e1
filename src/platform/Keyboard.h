// The state of the keyboard's modifier keys at this moment, asked outside the event loop
// (the start-up runs before it): the real keyboard, and one that tests hold keys on.
// User-interface thread.
#pragma once

namespace platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True while a Ctrl key is held down.
  virtual bool ControlDown() const = 0;
};

// Asks the window system.
class SystemKeyboard final : public Keyboard {
 public:
  bool ControlDown() const override;
};

class HeldKeys final : public Keyboard {
 public:
  bool ControlDown() const override { return control_; }
  void HoldControl(bool held) { control_ = held; }

 private:
  bool control_ = false;
};

}  // namespace platform
