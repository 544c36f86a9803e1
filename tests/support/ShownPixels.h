// A window's pixels as the screen shows them: what the last paints left in its backing store.
// (QWidget::grab would paint the window afresh and show what the screen may not.)
#pragma once

#include <QImage>

class QWidget;

// Empty while the window has no backing store of pixels yet.
QImage ShownPixels(QWidget& window);
