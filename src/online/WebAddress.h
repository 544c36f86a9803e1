// Web addresses of the online services, put together from an address of online.ini, fixed path
// segments and query values. Any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

// `base` followed by each of `segments` and then the query, in the order given. Every segment
// and every query value is percent-encoded (all but letters, digits and "-._~"), so that a
// value can add no segment and no key. Empty when `base` is empty or not an address.
std::string WebAddress(const std::string& base, const std::vector<std::string>& segments,
                       const std::vector<std::pair<std::string, std::string>>& query = {});
