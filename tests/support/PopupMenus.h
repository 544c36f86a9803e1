// Popup menus in tests: a popup runs its own event loop until it is closed, so the test looks
// at it from a timer that fires once it is up, and closes it.
#pragma once

#include <functional>
#include <string>

// Runs `act`, which may pop a menu up; the name of the menu that came up (it is closed at once),
// or "" when none did.
std::string MenuPoppedDuring(const std::function<void()>& act);
