// What the version and notification services are sent and what their replies mean. Any
// thread; no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct OnlineSettings;

namespace online {

// This release, as four digits; the notification query sends its first two.
constexpr int kVersionNumber = 7000;
// A fetch made while the program starts gives up after this long: a set server that does not
// answer must not hold the start.
constexpr long kStartUpGiveUpSeconds = 5;

// The identity values at the widths the services read: SN 16 characters, PA 8, filled with
// blanks or cut.
std::string PaddedSN(const OnlineSettings& online);
std::string PaddedPA(const OnlineSettings& online);

// The newest release a version reply names: characters 9 to 12 read leniently (blanks
// skipped, reading ends at the first character that is no digit); 0 when there is no number.
int ReleaseNumberOf(std::string_view reply);

// A reply or a notify.nfy line cut at every "|".
std::vector<std::string> SplitFields(std::string_view text);

}  // namespace online
