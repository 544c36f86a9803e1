// Builds a long text piece by piece, copying the whole text only when its buffer grows.
// Each user holds its own; any thread, one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class StringConcat {
 public:
  // Characters the growth steps of ADD added to the buffer since the last CLEAR.
  int32_t lngAllocated = 0;
  // Characters of the buffer that hold text: the text built so far is the buffer's start.
  int32_t lngUsed = 0;
  // Growth step in characters.
  int32_t lngAllocSize = kDefaultAllocSize;

  void ADD(std::string_view strAddString);
  void CLEAR();
  std::string GetStr() const;

 private:
  static constexpr int32_t kDefaultAllocSize = 1000;

  std::string strBuffer;  // the text built so far, then blanks
};
