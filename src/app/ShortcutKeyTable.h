// How a key press of the window system becomes the key code and modifier state that the
// shortcut dispatcher reads: the Windows virtual-key codes its table is written in, and the
// modifiers as one value (1 Shift, 2 Ctrl, 4 Alt). One table, which a keyboard layout can
// adjust, holds both ways of finding a key: by the symbol the window system reports and, for
// the keys whose symbol moves with the layout, by where the key sits. User-interface thread.
#pragma once

#include <cstdint>
#include <map>

class QKeyEvent;

namespace shortcutkeys {

// Key codes the dispatcher and its callers name.
inline constexpr int16_t kBackspace = 8;
inline constexpr int16_t kEnter = 13;
inline constexpr int16_t kShiftKey = 16;
inline constexpr int16_t kCtrlKey = 17;
inline constexpr int16_t kAltKey = 18;
inline constexpr int16_t kPause = 19;
inline constexpr int16_t kEsc = 27;
inline constexpr int16_t kSpace = 32;
inline constexpr int16_t kPageUp = 33;
inline constexpr int16_t kPageDown = 34;
inline constexpr int16_t kEnd = 35;
inline constexpr int16_t kLeft = 37;
inline constexpr int16_t kUp = 38;
inline constexpr int16_t kDown = 40;
inline constexpr int16_t kInsert = 45;
inline constexpr int16_t kDelete = 46;
inline constexpr int16_t kDigit0 = 48;
inline constexpr int16_t kDigit9 = 57;
inline constexpr int16_t kPadPlus = 107;
inline constexpr int16_t kPadMinus = 109;
inline constexpr int16_t kF1 = 112;
inline constexpr int16_t kF4 = 115;
inline constexpr int16_t kF10 = 121;
inline constexpr int16_t kF11 = 122;
inline constexpr int16_t kF12 = 123;
inline constexpr int16_t kPlus = 187;
inline constexpr int16_t kComma = 188;
inline constexpr int16_t kMinus = 189;
inline constexpr int16_t kFullStop = 190;
inline constexpr int16_t kOem5 = 220;   // backslash on US keyboards
inline constexpr int16_t kOem7 = 222;   // quote on US keyboards
inline constexpr int16_t kOem102 = 226; // the extra key beside the left Shift
// The letters' codes are their capitals.
constexpr int16_t Letter(char capital) { return static_cast<int16_t>(capital); }

// Modifier state bits.
inline constexpr int16_t kShift = 1;
inline constexpr int16_t kCtrl = 2;
inline constexpr int16_t kAlt = 4;

// One key press as the window system reports it. `scanCode` is the X keyboard's key code
// (the evdev code + 8, as xcb and Wayland report it) or 0 when the platform gives none.
struct KeyPress {
  int qtKey = 0;
  bool keypad = false;
  uint32_t scanCode = 0;
};

class KeyTable {
 public:
  // The US layout: the symbols of the keys and the positions of the layout-dependent ones.
  KeyTable();
  // The key code of a press; 0 for a key the table does not hold. A key found by its
  // position wins over its symbol, so "+" is the key right of "0" whatever it prints.
  int16_t CodeOf(const KeyPress& press) const;
  // What a layout changes: a symbol or a key position given another code (0 forgets it).
  void SetSymbol(int qtKey, int16_t code);
  void SetPosition(uint32_t scanCode, int16_t code);

 private:
  std::map<int, int16_t> symbols_;
  std::map<int, int16_t> keypadSymbols_;
  std::map<uint32_t, int16_t> positions_;
};

// The modifier state of Qt's modifier flags.
int16_t ModifierState(int qtModifiers);
// The press of a Qt key event; the scan code only where the platform's is an X key code.
KeyPress PressOf(const QKeyEvent& event);
// Whether the main window hands a key with this modifier state on to the dispatcher: never
// Shift+Alt nor Shift+Ctrl+Alt, and a modifier key never with its own bit.
bool PassesModifierFilter(int16_t keyCode, int16_t shift);

}  // namespace shortcutkeys
