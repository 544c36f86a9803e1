// Colours as the settings hold them: 0x00BBGGRR. Any thread.
#pragma once

#include <QColor>
#include <cstdint>

inline QColor ColourOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
