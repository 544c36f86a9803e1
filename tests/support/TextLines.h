// The lines of a text the program writes with CR LF endings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each line without its CR LF; a text that does not end with a whole line fails the test.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  EXPECT_EQ(from, text.size()) << "the last line lacks its CR LF";
  return lines;
}
