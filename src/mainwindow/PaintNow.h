// Painting a window's change at once while the user-interface thread is busy and the event
// loop does not run (the start-up, long operations under the please-wait window).
// User-interface thread.
#pragma once

class QWidget;

// Repaints `widget` now. A window the display has not mapped yet cannot show anything, so
// this waits (briefly) for it first, taking neither input nor socket events meanwhile.
// Nothing while the widget's window is hidden.
void PaintNow(QWidget& widget);
