// The state of the keyboard at this moment, asked outside the key events (the start-up runs
// before the event loop, the key poll between events): the real keyboard, and one that tests
// hold keys on. User-interface thread.
#pragma once

#include <QObject>
#include <cstdint>
#include <map>

namespace platform {

// A key's state as the key poll reads it: bit 15 while the key is down, bit 0 when it was
// pressed since the previous ask for that key (the ask clears it). 0: released and untouched.
inline constexpr uint16_t kKeyDownBit = 0x8000;
inline constexpr uint16_t kKeyPressedBit = 0x0001;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True while a Ctrl key is held down.
  virtual bool ControlDown() const = 0;
  // The state of a key, named by its Qt::Key code (Qt::Key_Alt for either Alt key).
  virtual uint16_t KeyState(int key) = 0;
};

// Presses and releases as the program's windows received them, whichever window had the focus.
class KeyLatches {
 public:
  void Press(int key);
  void Release(int key);
  uint16_t State(int key);

 private:
  std::map<int, uint16_t> states_;
};

// Asks the window system for the modifiers; other keys are followed through the application's
// key events from the first ask on.
class SystemKeyboard final : public Keyboard, private QObject {
 public:
  bool ControlDown() const override;
  uint16_t KeyState(int key) override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  KeyLatches latches_;
  bool watching_ = false;
};

class HeldKeys final : public Keyboard {
 public:
  bool ControlDown() const override { return control_; }
  uint16_t KeyState(int key) override { return latches_.State(key); }
  void HoldControl(bool held) { control_ = held; }
  // A key goes down (and counts as pressed) or comes up.
  void Press(int key) { latches_.Press(key); }
  void Release(int key) { latches_.Release(key); }

 private:
  bool control_ = false;
  KeyLatches latches_;
};

}  // namespace platform
