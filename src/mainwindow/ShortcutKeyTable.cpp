// The key table of the shortcut dispatcher: Qt's keys and the X keyboard's key positions to
// the key codes the dispatcher is written in. User-interface thread.
#include "app/ShortcutKeyTable.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace shortcutkeys {

namespace {

// X key codes are the kernel's key numbers plus 8.
constexpr uint32_t Position(uint32_t evdevCode) { return evdevCode + 8; }

}  // namespace

KeyTable::KeyTable() {
  const std::pair<int, int16_t> named[] = {
      {Qt::Key_Backspace, kBackspace}, {Qt::Key_Tab, 9},           {Qt::Key_Return, kEnter},
      {Qt::Key_Enter, kEnter},         {Qt::Key_Shift, kShiftKey}, {Qt::Key_Control, kCtrlKey},
      {Qt::Key_Alt, kAltKey},          {Qt::Key_Pause, kPause},    {Qt::Key_Escape, kEsc},
      {Qt::Key_Space, kSpace},         {Qt::Key_PageUp, kPageUp},  {Qt::Key_PageDown, kPageDown},
      {Qt::Key_End, kEnd},             {Qt::Key_Home, 36},         {Qt::Key_Left, kLeft},
      {Qt::Key_Up, 38},                {Qt::Key_Right, 39},        {Qt::Key_Down, kDown},
      {Qt::Key_Insert, kInsert},       {Qt::Key_Delete, kDelete},
      // The symbols of the layout-dependent keys, plain and shifted, as a US keyboard has them.
      {Qt::Key_Equal, kPlus},          {Qt::Key_Plus, kPlus},      {Qt::Key_Minus, kMinus},
      {Qt::Key_Underscore, kMinus},    {Qt::Key_Comma, kComma},    {Qt::Key_Less, kComma},
      {Qt::Key_Period, kFullStop},     {Qt::Key_Greater, kFullStop}, {Qt::Key_Apostrophe, kOem7},
      {Qt::Key_QuoteDbl, kOem7},       {Qt::Key_Backslash, kOem5}, {Qt::Key_Bar, kOem5},
      // Shift and a digit give these symbols on a US keyboard; the key is still the digit.
      {Qt::Key_ParenRight, 48},        {Qt::Key_Exclam, 49},       {Qt::Key_At, 50},
      {Qt::Key_NumberSign, 51},        {Qt::Key_Dollar, 52},       {Qt::Key_Percent, 53},
      {Qt::Key_AsciiCircum, 54},       {Qt::Key_Ampersand, 55},    {Qt::Key_Asterisk, 56},
      {Qt::Key_ParenLeft, 57},
  };
  for (const auto& [key, code] : named) symbols_[key] = code;
  for (int n = 0; n <= 9; ++n) {
    symbols_[Qt::Key_0 + n] = static_cast<int16_t>(kDigit0 + n);
    keypadSymbols_[Qt::Key_0 + n] = static_cast<int16_t>(96 + n);
  }
  for (char c = 'A'; c <= 'Z'; ++c) symbols_[Qt::Key_A + (c - 'A')] = Letter(c);
  for (int n = 0; n < 12; ++n) symbols_[Qt::Key_F1 + n] = static_cast<int16_t>(kF1 + n);
  keypadSymbols_[Qt::Key_Plus] = kPadPlus;
  keypadSymbols_[Qt::Key_Minus] = kPadMinus;
  keypadSymbols_[Qt::Key_Asterisk] = 106;
  keypadSymbols_[Qt::Key_Period] = 110;
  keypadSymbols_[Qt::Key_Slash] = 111;
  keypadSymbols_[Qt::Key_Enter] = kEnter;

  // The keys whose symbol moves with the layout, where a US keyboard has them; the digit row
  // too, whose shifted symbols differ from layout to layout.
  const std::pair<uint32_t, int16_t> placed[] = {
      {Position(12), kMinus},    {Position(13), kPlus},     {Position(40), kOem7},
      {Position(43), kOem5},     {Position(51), kComma},    {Position(52), kFullStop},
      {Position(86), kOem102},   {Position(74), kPadMinus}, {Position(78), kPadPlus},
  };
  for (const auto& [position, code] : placed) positions_[position] = code;
  for (uint32_t n = 1; n <= 9; ++n) positions_[Position(n + 1)] = static_cast<int16_t>(kDigit0 + n);
  positions_[Position(11)] = kDigit0;
}

int16_t KeyTable::CodeOf(const KeyPress& press) const {
  if (press.scanCode != 0) {
    if (const auto at = positions_.find(press.scanCode); at != positions_.end()) return at->second;
  }
  if (press.keypad) {
    if (const auto at = keypadSymbols_.find(press.qtKey); at != keypadSymbols_.end()) return at->second;
  }
  const auto at = symbols_.find(press.qtKey);
  return at == symbols_.end() ? int16_t{0} : at->second;
}

void KeyTable::SetSymbol(int qtKey, int16_t code) {
  if (code == 0) symbols_.erase(qtKey);
  else symbols_[qtKey] = code;
}

void KeyTable::SetPosition(uint32_t scanCode, int16_t code) {
  if (code == 0) positions_.erase(scanCode);
  else positions_[scanCode] = code;
}

int16_t ModifierState(int qtModifiers) {
  int16_t state = 0;
  if (qtModifiers & Qt::ShiftModifier) state |= kShift;
  if (qtModifiers & Qt::ControlModifier) state |= kCtrl;
  if (qtModifiers & Qt::AltModifier) state |= kAlt;
  return state;
}

KeyPress PressOf(const QKeyEvent& event) {
  KeyPress press;
  press.qtKey = event.key();
  press.keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
    press.scanCode = event.nativeScanCode();
  return press;
}

bool PassesModifierFilter(int16_t keyCode, int16_t shift) {
  const bool shiftKey = keyCode == kShiftKey, ctrlKey = keyCode == kCtrlKey, altKey = keyCode == kAltKey;
  switch (shift) {
    case 0: return true;
    case kShift: return !shiftKey;
    case kCtrl: return !ctrlKey;
    case kShift | kCtrl: return !shiftKey && !ctrlKey;
    case kAlt: return !altKey;
    case kCtrl | kAlt: return !shiftKey && !ctrlKey && !altKey;
    default: return false;
  }
}

}  // namespace shortcutkeys
