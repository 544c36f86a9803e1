// Reading the columns of a Songs row as the per-song loaders take them: a column counts only
// when it is neither null nor empty. Plain functions; user-interface thread.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/SqlDatabase.h"

namespace songrow {

// A column's text, or nothing when it is null or empty.
inline std::optional<std::string> Text(const platform::DbValue& v) {
  if (platform::DbIsNull(v)) return std::nullopt;
  std::string text = platform::DbText(v);
  if (text.empty()) return std::nullopt;
  return text;
}

inline std::optional<int64_t> Whole(const platform::DbValue& v) {
  if (!Text(v)) return std::nullopt;
  if (const double* real = std::get_if<double>(&v)) return static_cast<int64_t>(std::llround(*real));
  return platform::DbInt(v);
}

inline std::optional<double> Real(const platform::DbValue& v) {
  if (!Text(v)) return std::nullopt;
  return platform::DbReal(v);
}

// Bytes as stored; nothing for null.
inline std::optional<std::string> Bytes(const platform::DbValue& v) {
  if (platform::DbIsNull(v)) return std::nullopt;
  return platform::DbText(v);
}

inline int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// "ÿÿÿÿ" in either encoding an older file may have left.
inline bool IsUnsetKeyName(const std::string& name) { return name == "\xFF\xFF\xFF\xFF" || name == "ÿÿÿÿ"; }

inline std::string UpperType(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The last three characters of a path, upper-cased.
inline std::string UpperExtension(const std::string& path) {
  return UpperType(path.size() >= 3 ? path.substr(path.size() - 3) : path);
}

// A media file that is a song's related video.
inline bool IsVideoType(const std::string& upperExtension) {
  for (const char* t : {"MPG", "AVI", "FLV", "MP4", "WMV"})
    if (upperExtension == t) return true;
  return false;
}

// "VideoASSt" 4: related videos are never shown.
inline constexpr uint8_t kVideoAssNoRelatedVideos = 4;

}  // namespace songrow
