// The mouse-wheel hook: while a grid has the keyboard focus, the wheel over it goes to its
// window's MouseWheel, which scrolls by its own rules, and the grid's own scrolling never
// sees it. One hook at a time, for the whole run. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;

class MouseAdvanced {
 public:
  // keys (the button and modifier flags below), rotation (120 a notch, positive away from the
  // user), x and y (the pointer on the screen, in pixels).
  using WheelTarget = std::function<void(int32_t keys, int32_t rotation, int32_t x, int32_t y)>;

  static constexpr int32_t kLeftButton = 1;
  static constexpr int32_t kRightButton = 2;
  static constexpr int32_t kShift = 4;
  static constexpr int32_t kControl = 8;
  static constexpr int32_t kMiddleButton = 16;

  // Any earlier hook goes first. The hook goes with the grid when the grid is destroyed.
  static void HookWheel(QWidget* grid, WheelTarget target);
  // Nothing hooked: nothing to do.
  static void UnhookWheel();
  // The grid whose wheel is hooked, or null.
  static QWidget* HookedGrid();

  // Convenience for the windows, which all name their method MouseWheel.
  template <typename Window>
  static void HookWheel(QWidget* grid, Window& window) {
    HookWheel(grid, [&window](int32_t keys, int32_t rotation, int32_t x, int32_t y) {
      window.MouseWheel(keys, rotation, x, y);
    });
  }
};
