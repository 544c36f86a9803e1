// Twips (1/1440 inch), in which the window's designs and several settings measure, against
// the pixels a widget is placed in, by the screen's logical resolution. User-interface thread.
#pragma once

#include <QWidget>
#include <cmath>

// The fixed factor of the designs (a 96-dpi screen), where a size is converted by 15 whatever
// the screen; the functions below use the screen's own resolution.
inline constexpr double kTwipsPerPixel = 15;

inline double TwipsPerPixelX(const QWidget& widget) { return 1440.0 / widget.logicalDpiX(); }
inline double TwipsPerPixelY(const QWidget& widget) { return 1440.0 / widget.logicalDpiY(); }

// Whole pixels for a length in twips, rounded to the nearest.
inline int PixelsX(const QWidget& widget, double twips) { return int(std::lround(twips / TwipsPerPixelX(widget))); }
inline int PixelsY(const QWidget& widget, double twips) { return int(std::lround(twips / TwipsPerPixelY(widget))); }
