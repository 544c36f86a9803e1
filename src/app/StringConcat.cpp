// The piecewise text builder. Any thread, one at a time.
#include "app/StringConcat.h"

#include <algorithm>

void StringConcat::ADD(std::string_view strAddString) {
  if (strAddString.empty()) return;
  // The fields are open to their user: a step below 1 or a count outside the buffer must not
  // divide by zero or write outside it.
  const int64_t step = std::max<int64_t>(lngAllocSize, 1);
  const int64_t used = std::clamp<int64_t>(lngUsed, 0, int64_t(strBuffer.size()));
  const int64_t length = int64_t(strAddString.size());
  if (used + length > lngAllocated) {
    const int64_t grow = ((used + length - lngAllocated) / step + 1) * step;
    strBuffer.append(size_t(grow), ' ');
    lngAllocated = int32_t(lngAllocated + grow);
  }
  if (used + length > int64_t(strBuffer.size())) strBuffer.resize(size_t(used + length), ' ');
  strBuffer.replace(size_t(used), size_t(length), strAddString);
  lngUsed = int32_t(used + length);
}

void StringConcat::CLEAR() {
  lngUsed = 0;
  lngAllocated = 0;
  lngAllocSize = kDefaultAllocSize;
  strBuffer.assign(size_t(kDefaultAllocSize), ' ');
}

std::string StringConcat::GetStr() const {
  return strBuffer.substr(0, size_t(std::clamp<int64_t>(lngUsed, 0, int64_t(strBuffer.size()))));
}
