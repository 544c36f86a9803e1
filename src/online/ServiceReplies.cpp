// The services' values and replies. Any thread.
#include "online/ServiceReplies.h"

#include "karaoke/LyricText.h"
#include "online/OnlineSettings.h"

namespace online {

namespace {

std::string Padded(std::string value, size_t width) {
  // resize cuts as well as fills, and counts bytes: "AB" at width 4 becomes "AB" and two blanks.
  value.resize(width, ' ');
  return value;
}

}  // namespace

std::string PaddedSN(const OnlineSettings& online) { return Padded(online.SN, 16); }
std::string PaddedPA(const OnlineSettings& online) { return Padded(online.PA, 8); }

int ReleaseNumberOf(std::string_view reply) {
  // Nine bytes are the least that put a character at offset 8.
  if (reply.size() < 9) return 0;
  const std::string_view digits = reply.substr(8, 4);
  int number = 0;
  for (const char c : digits) {
    // A blank is passed over, not taken as an end: the four characters " 7 1" give 71. With four
    // at most, the number cannot overflow.
    if (c == ' ' || c == '\t') continue;
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::vector<std::string> SplitFields(std::string_view text) { return lyrictext::Split(text, "|"); }

}  // namespace online
