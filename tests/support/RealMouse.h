// Mouse gestures as the user makes them: QTest's presses, releases and moves go through the
// window system's path into the widget's window, so that whatever has the mouse gets them, an
// open popup menu or a widget lying over the target. Tests include QTest only through this
// header, so that every test program sees one and the same QTest::mouseEvent.
#pragma once

#ifndef QTEST_QPA_MOUSE_HANDLING
#define QTEST_QPA_MOUSE_HANDLING
#endif
#include <QTest>
