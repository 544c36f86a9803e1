// Letting queued events (socket data, window activation) arrive in tests.
#pragma once

#include <functional>

// Processes events until `done` holds or `limitMs` of waiting for events has passed; true
// when `done` held. It returns as soon as the awaited event has been handled.
bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 5000);
