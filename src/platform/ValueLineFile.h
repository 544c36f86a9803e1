// The line format of the program's small text files (the lock files, the locator-picture
// files): the values of a line separated by commas, numbers in decimal with a leading "-",
// text in double quotes, Booleans as #TRUE# and #FALSE#, lines ending with CR LF (a bare LF
// reads as well). Any thread; no state beyond the object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads a file's lines one at a time and each line's values in order. A value that is not in
// the form asked for gives nothing; the caller decides whether the line is lost.
class ValueLineReader {
 public:
  explicit ValueLineReader(std::string bytes) : bytes_(std::move(bytes)) {}
  // The whole file; nothing when it cannot be read.
  static std::optional<ValueLineReader> FromFile(const std::string& path);

  // Moves to the next line; false past the last one.
  bool NextLine();
  // The next value of the line: a quoted text without its quotes, or a bare value as written
  // without the spaces around it. Nothing when the line has no more values.
  std::optional<std::string> Value();
  // A bare whole number: digits with an optional leading "-".
  std::optional<int64_t> Number();
  // #TRUE# or #FALSE#.
  std::optional<bool> Flag();

 private:
  std::optional<std::string> Next(bool& quoted);

  std::string bytes_;
  size_t next_ = 0;  // where the next line starts
  std::string_view line_;  // what is left of the current line
};

// Builds a file in the same format; the caller writes the bytes.
class ValueLineWriter {
 public:
  // Text is written in Windows-1252 where it can be; quotes and line ends cannot stand in a
  // quoted value and are left out.
  ValueLineWriter& Text(std::string_view utf8);
  ValueLineWriter& Number(int64_t value);
  ValueLineWriter& Flag(bool value);
  // Ends the line with CR LF.
  ValueLineWriter& EndLine();
  const std::string& bytes() const { return bytes_; }

 private:
  void Separate();

  std::string bytes_;
  bool lineStarted_ = false;
};

}  // namespace platform
