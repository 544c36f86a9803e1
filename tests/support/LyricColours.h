// The lyric colours of the factory settings, as tests look for them in drawn pictures, and a
// Windows colour value as a pixel.
#pragma once

#include <QColor>
#include <cstdint>

inline constexpr int32_t kBack = 0xFFD2D2;     // "BackText"
inline constexpr int32_t kBackAlt = 0x80FFFF;  // "BackTextAlt"
inline constexpr int32_t kSung = 0x0909FF;     // "ColoreKaraoke"
inline constexpr int32_t kSungAlt = 0x0160FE;  // "ColoreKaraokeAlt"
inline constexpr int32_t kShadow = 0xC08000;   // "Out color/ Shadow"
inline constexpr int32_t kPreview = 0xB4B4C7;  // "ScLineCol"

inline QRgb Rgb(int32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
