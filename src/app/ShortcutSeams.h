// Where the keyboard shortcuts and the mouse wheel reach panels that live outside the main
// window's shell: each panel sets its entry when it is built; an entry left empty makes its
// key do nothing. User-interface thread.
#pragma once

#include <cstdint>
#include <functional>

class QAbstractScrollArea;

struct ShortcutSeams {
  // The online catalogue: a key while it is shown, and a wheel turn over it.
  std::function<void(int16_t keyCode, int16_t shift)> CatalogueKey;
  std::function<void(int32_t rotation)> CatalogueWheel;
  // The karaoke monitor's text stand while it is shown, else null.
  std::function<QAbstractScrollArea*()> MonitorTextStand;
  // The melody bar shown or hidden.
  std::function<void()> ToggleMelodyBar;
  // The debug console loaded and shown.
  std::function<void()> ShowDebugConsole;
};
